// Constant tables of the demodulator driver: the fixed register set of a tuning, the tuner's
// PLL bands, the master clock candidates and the signal-strength tables.
#pragma once

#include <array>
#include <cstdint>

namespace unitlink::demod {

struct RegisterValue {
  uint8_t reg;
  uint8_t value;
};

// Written in this order during every tuning (0x08 and 0xFA twice on purpose).
inline constexpr std::array<RegisterValue, 28> kTuningRegisterTable{{
    {0x04, 0x00}, {0x8A, 0x01}, {0x16, 0xA7}, {0x30, 0x88}, {0x4A, 0x80}, {0x4D, 0x91}, {0xAE, 0x89},
    {0x22, 0x01}, {0x23, 0x00}, {0x24, 0x00}, {0x27, 0x07}, {0x9C, 0x31}, {0x9D, 0xC1}, {0xCB, 0xF4},
    {0xCA, 0x02}, {0x7F, 0x04}, {0x78, 0x0C}, {0x85, 0x08}, {0x08, 0x47}, {0xF0, 0x03}, {0xFA, 0x01},
    {0xF2, 0x00}, {0xFA, 0x00}, {0x08, 0x43}, {0xE0, 0xF8}, {0x00, 0x00}, {0xBD, 0x83}, {0xBE, 0xA1},
}};

// Tuner section set-up written at initialisation after the second start block.
inline constexpr std::array<RegisterValue, 9> kTunerSetupTable{{
    {0x24, 0x44}, {0x6E, 0x39}, {0x83, 0x01}, {0x70, 0x90}, {0x71, 0xF0}, {0x72, 0xB6}, {0x73, 0xEB},
    {0x74, 0x6F}, {0x75, 0xFC},
}};

// One row of the tuner's PLL band table. P and Q are the bases of tuner registers 0x27 and 0x29,
// highBand sets bit 7 of tuner register 0x3D, D1/D2 go to registers 0x36/0x39, M1/M2 multiply.
struct PllBand {
  uint16_t fromMHz;  // first frequency of the band
  uint8_t p;
  uint8_t q;
  bool highBand;
  uint8_t d1;
  uint8_t d2;
  uint32_t m1;
  uint32_t m2;
};

// Highest band first; the first row whose lower limit is reached applies.
inline constexpr std::array<PllBand, 8> kPllBands{{
    {1550, 0x00, 0x00, false, 0x13, 0x13, 1000, 1000},
    {1380, 0x10, 0x00, false, 0x0A, 0x13, 1500, 1000},
    {1070, 0x10, 0x10, false, 0x0A, 0x0A, 1500, 1500},
    {775, 0x40, 0x40, false, 0x13, 0x13, 2000, 2000},
    {700, 0x30, 0x40, false, 0x0A, 0x13, 3000, 2000},
    {520, 0x30, 0x30, false, 0x0A, 0x0A, 3000, 3000},
    {375, 0x60, 0x60, false, 0x13, 0x13, 4000, 4000},
    {0, 0x50, 0x50, true, 0x13, 0x13, 6000, 6000},
}};

inline constexpr uint32_t kTunerReferenceKHz = 27000;

// Master clock candidates in the order they are tried, with the tuner register 0x16 value that
// selects each and the demodulator register 0xA0 value that tells the demodulator about it.
struct MasterClock {
  uint32_t mhz;
  uint8_t tunerSelect;
  uint8_t demodClockCode;
};

inline constexpr std::array<MasterClock, 3> kMasterClocks{{
    {96, 0x60, 0x44},
    {93, 0x5C, 0x42},
    {99, 0x64, 0x46},
}};

// Entry n (tuner register 0x96) is 2000 * log10(n) - 4999 rounded, within one unit; entry 0 is
// the floor. Row 3 is -4044 as in the chip's reference table.
inline constexpr std::array<int16_t, 256> kLevelLogTable{{
    -5000, -4999, -4397, -4044, -3795, -3601, -3443, -3309, -3193, -3091, -2999, -2916,
    -2841, -2771, -2707, -2647, -2591, -2538, -2488, -2441, -2397, -2355, -2314, -2276,
    -2239, -2203, -2169, -2136, -2105, -2074, -2045, -2016, -1989, -1962, -1936, -1911,
    -1886, -1863, -1839, -1817, -1795, -1773, -1753, -1732, -1712, -1693, -1673, -1655,
    -1637, -1619, -1601, -1584, -1567, -1550, -1534, -1518, -1503, -1487, -1472, -1457,
    -1443, -1428, -1414, -1400, -1387, -1373, -1360, -1347, -1334, -1321, -1309, -1296,
    -1284, -1272, -1261, -1249, -1237, -1226, -1215, -1204, -1193, -1182, -1171, -1161,
    -1150, -1140, -1130, -1120, -1110, -1100, -1091, -1081, -1071, -1062, -1053, -1044,
    -1034, -1025, -1017, -1008, -999, -990, -982, -973, -965, -957, -948, -940,
    -932, -924, -916, -908, -901, -893, -885, -878, -870, -863, -855, -848,
    -841, -833, -826, -819, -812, -805, -798, -791, -785, -778, -771, -764,
    -758, -751, -745, -738, -732, -726, -719, -713, -707, -701, -694, -688,
    -682, -676, -670, -664, -658, -653, -647, -641, -635, -630, -624, -618,
    -613, -607, -602, -596, -591, -585, -580, -575, -569, -564, -559, -554,
    -548, -543, -538, -533, -528, -523, -518, -513, -508, -503, -498, -493,
    -488, -484, -479, -474, -469, -465, -460, -455, -451, -446, -441, -437,
    -432, -428, -423, -419, -414, -410, -406, -401, -397, -393, -388, -384,
    -380, -375, -371, -367, -363, -359, -355, -350, -346, -342, -338, -334,
    -330, -326, -322, -318, -314, -310, -306, -302, -299, -295, -291, -287,
    -283, -279, -276, -272, -268, -264, -261, -257, -253, -250, -246, -242,
    -239, -235, -231, -228, -224, -221, -217, -214, -210, -207, -203, -200,
    -196, -193, -189, -186,
}};

// Gain steps of the tuner's amplifier stages (hundredths of a dB). A and B are the defaults that
// each measurement starts from; C never changes.
inline constexpr std::array<int16_t, 10> kGainStepsA{{232, 268, 266, 289, 295, 290, 291, 298, 304, 304}};
inline constexpr std::array<int16_t, 12> kGainStepsB{{276, 278, 283, 272, 294, 296, 292, 292, 299, 305, 292, 300}};
inline constexpr std::array<int16_t, 12> kGainStepsC{{296, 297, 295, 298, 302, 293, 292, 286, 294, 278, 298, 267}};

static_assert(kLevelLogTable[1] == -4999 && kLevelLogTable[2] == -4397 && kLevelLogTable[3] == -4044);
static_assert(kLevelLogTable[10] == -2999 && kLevelLogTable[100] == -999);
static_assert(kLevelLogTable[200] == -397 && kLevelLogTable[255] == -186);

}  // namespace unitlink::demod
