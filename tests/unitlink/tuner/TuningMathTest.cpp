// The driver's tables and arithmetic on their own: signal-strength tables, the figures of a tuning.
#include <gtest/gtest.h>

#include <cmath>

#include "unitlink/tuner/TuningMath.h"

namespace {

using namespace unitlink::demod;

TEST(LevelLogTable, EveryEntryWithinOneUnitOfTheCurve) {
  EXPECT_EQ(kLevelLogTable[0], -5000);
  for (int n = 1; n < 256; ++n)
    EXPECT_LE(std::fabs(kLevelLogTable[n] - (2000 * std::log10(n) - 4999)), 1.0) << n;
  for (int n = 2; n < 256; ++n) EXPECT_GT(kLevelLogTable[n], kLevelLogTable[n - 1]) << n;
}

TEST(GainTables, Defaults) {
  EXPECT_EQ(kGainStepsA, (std::array<int16_t, 10>{232, 268, 266, 289, 295, 290, 291, 298, 304, 304}));
  EXPECT_EQ(kGainStepsB, (std::array<int16_t, 12>{276, 278, 283, 272, 294, 296, 292, 292, 299, 305, 292, 300}));
  EXPECT_EQ(kGainStepsC, (std::array<int16_t, 12>{296, 297, 295, 298, 302, 293, 292, 286, 294, 278, 298, 267}));
}

struct LevelCase {
  const char* name;
  AgcReadings readings;
  uint16_t tunerMHz;
  int16_t tenths;
};

class SignalLevelMath : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SignalLevelMath, Formula) {
  EXPECT_EQ(signalLevelTenths(GetParam().readings, GetParam().tunerMHz), GetParam().tenths);
}

// (L[0x96] + K - G) / 10 truncated, G from the stage fields with the band's tables.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignalLevelMath,
    ::testing::Values(
        // Nothing switched on: (-999 + 1000 - 0) / 10 = 0.
        LevelCase{"Idle", {0, 0, 0, 0, 0, 100}, 1200, 0},
        // e = 0x07: 3 * 290 + 1 * 46 = 916; (-2999 + 1000 - 916) / 10 = -291.
        LevelCase{"StageE", {0, 0, 0, 0, 0x07, 10}, 1200, -291},
        // b = 2: one step of A (270 below 1350 MHz); c = 1: -290. G = -20: (-999 + 1000 + 20) / 10 = 2.
        LevelCase{"StageBAndC", {0, 2, 0x10, 0, 0, 100}, 1000, 2},
        // b = 1 adds nothing; a = 2: 310 + 293 below 1350. (-999 + 1000 - 603) / 10 = -60.
        LevelCase{"StageA", {2, 1, 0, 0, 0, 100}, 1349, -60},
        // Same a = 2 at 1350: 276 + 278, K = 900: (-999 + 900 - 554) / 10 = -65.
        LevelCase{"StageAMidBand", {2, 1, 0, 0, 0, 100}, 1350, -65},
        // a = 12 at 1749 uses B[11] = 285: sum 3464; (-999 + 900 - 3464) / 10 = -356.
        LevelCase{"LastStepMidBand", {12, 0, 0, 0, 0, 100}, 1749, -356},
        // a = 2 at 1750: 240 + 260, K = 800: (-999 + 800 - 500) / 10 = -69.
        LevelCase{"StageAHighBand", {2, 0, 0, 0, 0, 100}, 1750, -69},
        // d = 3: 296 + 297 + 295 = 888; (-186 + 1000 - 888) / 10 = -7.
        LevelCase{"StageD", {0, 0, 0, 0x30, 0, 255}, 1200, -7},
        // Fields past the tables (b - 1 = 14, a = 15, d = 15) count each whole table once:
        // G = 2927 + 3528 + 3496 = 9951 below 1350, 2771 + 3425 + 3496 = 9692 from 1750.
        LevelCase{"PastTheTablesLowBand", {15, 15, 0, 0xF0, 0, 100}, 1200, -995},
        LevelCase{"PastTheTablesHighBand", {15, 15, 0, 0xF0, 0, 100}, 1800, -989}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields that count past a table are clamped to the whole table.
TEST(SignalLevelMathClamp, FieldsBeyondTheTablesCountTheWholeTable) {
  AgcReadings full{12, 11, 0, 0xC0, 0, 100};
  AgcReadings over{15, 15, 0, 0xF0, 0, 100};
  EXPECT_EQ(signalLevelTenths(over, 1200), signalLevelTenths(full, 1200));
  EXPECT_EQ(signalLevelTenths(over, 1800), signalLevelTenths(full, 1800));
}

TEST(SignalLevelMathClamp, HighBitsOfTheFieldsAreMasked) {
  AgcReadings noisy{0xF0, 0xF0, 0x8F, 0x0F, 0xC0, 100};
  EXPECT_EQ(signalLevelTenths(noisy, 1200), 0);
}

TEST(TuningMath, TypicalTransponder) {
  EXPECT_EQ(symbolRateWord(27500, 96000), 18773);
  EXPECT_EQ(carrierOffsetWord(0, 96000), 0);
  EXPECT_EQ(carrierOffsetWord(3000, 96000), 2048);
  EXPECT_EQ(lowPassFilterMHz(27500, 0), 19);
  EXPECT_EQ(carrierOffsetWord(-3000, 96000), 65536 - 2047);  // rounds toward zero, then two's complement
}

TEST(TuningMath, FilterLimits) {
  EXPECT_EQ(lowPassFilterMHz(0, 0), 6);
  EXPECT_EQ(lowPassFilterMHz(60000, 0), 40);
  EXPECT_EQ(lowPassFilterMHz(65535, 3000), 43);
}

struct ClockCase {
  uint32_t tunerMHz;
  uint32_t mhz;
};

class MasterClockChoice : public ::testing::TestWithParam<ClockCase> {};

TEST_P(MasterClockChoice, FarthestHarmonicWinsTiesKeepTheEarlier) {
  EXPECT_EQ(chooseMasterClock(GetParam().tunerMHz).mhz, GetParam().mhz);
}

INSTANTIATE_TEST_SUITE_P(Cases, MasterClockChoice,
                         ::testing::Values(ClockCase{960, 93},    // distances 0, 30, 30
                                           ClockCase{1200, 96},   // 48, 9, 12
                                           ClockCase{0, 96},      // 0, 0, 0
                                           ClockCase{1039, 99}));  // 17, 16, 49

TEST(TuningMath, PllBandBoundaries) {
  EXPECT_EQ(pllBandFor(1550).d1, 0x13);
  EXPECT_EQ(pllBandFor(1549).p, 0x10);
  EXPECT_EQ(pllBandFor(1549).q, 0x00);
  EXPECT_TRUE(pllBandFor(374).highBand);
  EXPECT_FALSE(pllBandFor(375).highBand);
  EXPECT_EQ(pllDivider(1200, 0x0A, 1500), 688u);
}

}  // namespace
