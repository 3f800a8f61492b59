// The arithmetic of a tuning and of a signal-strength reading, free of any register access, so
// that each figure the driver writes can be checked on its own.
#pragma once

#include <algorithm>
#include <cstdint>

#include "unitlink/tuner/DemodTables.h"

namespace unitlink::demod {

// Low symbol rates are tuned 3 MHz high and the demodulator looks 3000 kHz away, off the
// tuner's DC notch.
inline constexpr uint32_t carrierOffsetKHz(uint32_t symbolRate) { return symbolRate < 5000 ? 3000 : 0; }

// The candidate whose harmonics lie farthest from the tuner frequency; ties keep the earlier one.
inline constexpr MasterClock chooseMasterClock(uint32_t tunerMHz) {
  MasterClock choice = kMasterClocks[0];
  uint32_t best = 0;
  for (const MasterClock& c : kMasterClocks) {
    uint32_t r = tunerMHz % c.mhz;
    uint32_t distance = std::min(r, c.mhz - r);
    if (distance > best) {
      best = distance;
      choice = c;
    }
  }
  return choice;
}

// Demodulator register 0xA0 value for a master clock (96 MHz when the clock is none of the three).
inline constexpr uint8_t demodClockCode(uint32_t mclkKHz) {
  for (const MasterClock& c : kMasterClocks)
    if (c.mhz * 1000 == mclkKHz) return c.demodClockCode;
  return kMasterClocks[0].demodClockCode;
}

// Tuner low-pass filter (register 0x40) in MHz: 9/14 of the symbol rate plus the offset and 2 MHz.
inline constexpr uint8_t lowPassFilterMHz(uint32_t symbolRate, uint32_t offsetKHz) {
  uint32_t bandwidthKHz = std::clamp<uint32_t>(symbolRate * 9 / 14 + offsetKHz + 2000, 6000, 43000);
  return static_cast<uint8_t>(bandwidthKHz / 1000);
}

// Demodulator register 0xC8 by symbol rate.
inline constexpr uint8_t symbolRateRangeCode(uint32_t symbolRate) {
  if (symbolRate <= 3000) return 0x20;
  if (symbolRate <= 10000) return 0x10;
  return 0x06;
}

// Symbol-rate word of registers 0x61/0x62: sr / (mclk / 2) in units of 2^-15, rounded.
inline constexpr uint16_t symbolRateWord(uint32_t symbolRate, uint32_t mclkKHz) {
  uint64_t w = (uint64_t(symbolRate) * 32768 + mclkKHz / 4) / (mclkKHz / 2);
  return static_cast<uint16_t>(w);
}

// Carrier-offset word of registers 0x5E/0x5F: offset / mclk in units of 2^-16, two's complement.
inline constexpr uint16_t carrierOffsetWord(int32_t offsetKHz, uint32_t mclkKHz) {
  int64_t o = (int64_t(offsetKHz) * 131072 + mclkKHz) / (2 * int64_t(mclkKHz));
  if (o < 0) o += 65536;
  return static_cast<uint16_t>(o);
}

inline constexpr const PllBand& pllBandFor(uint32_t tunerMHz) {
  for (const PllBand& band : kPllBands)
    if (tunerMHz >= band.fromMHz) return band;
  return kPllBands.back();
}

// N = f * (D + 8) * M / 27000 - 512, unsigned 32-bit as the tuner expects it.
inline constexpr uint32_t pllDivider(uint32_t tunerMHz, uint8_t d, uint32_t m) {
  return tunerMHz * (uint32_t(d) + 8) * m / kTunerReferenceKHz - 512;
}

// Tuner readings behind a signal-strength figure.
struct AgcReadings {
  uint8_t reg5A = 0;  // a: low nibble
  uint8_t reg5F = 0;  // b: low nibble
  uint8_t reg3F = 0;  // c: bits 4..6
  uint8_t reg77 = 0;  // d: high nibble
  uint8_t reg76 = 0;  // e: bits 0..5
  uint8_t reg96 = 0;  // index into kLevelLogTable
};

// Signal level in tenths of dBm. The band adjustment applies to this measurement only, so it
// works on copies of the default tables. Register fields that would count past the end of a
// table are clamped to the table.
inline int16_t signalLevelTenths(const AgcReadings& r, uint16_t tunerFreqMHz) {
  auto stepsA = kGainStepsA;
  auto stepsB = kGainStepsB;
  const auto& stepsC = kGainStepsC;

  unsigned a = r.reg5A & 0x0F;
  unsigned b = r.reg5F & 0x0F;
  unsigned c = (r.reg3F >> 4) & 0x07;
  unsigned d = r.reg77 >> 4;
  unsigned e = r.reg76 & 0x3F;

  int16_t k;
  if (tunerFreqMHz >= 1750) {
    k = 800;
    stepsA[0] = 200, stepsA[1] = 245, stepsA[2] = 255;
    stepsB[0] = 240, stepsB[1] = 260;
  } else if (tunerFreqMHz >= 1350) {
    k = 900;
    stepsB[11] = 285;
  } else {
    k = 1000;
    stepsA[0] = 270, stepsA[1] = 290, stepsA[2] = 280, stepsA[9] = 320;
    stepsB[0] = 310, stepsB[1] = 293;
  }

  int16_t gain = static_cast<int16_t>((e & 3) * 290 + (e >> 2) * 46);
  unsigned countA = std::min<unsigned>(b > 1 ? b - 1 : 0, stepsA.size());
  unsigned countB = std::min<unsigned>(a, stepsB.size());
  unsigned countC = std::min<unsigned>(d, stepsC.size());
  for (unsigned i = 0; i < countA; ++i) gain = static_cast<int16_t>(gain + stepsA[i]);
  for (unsigned i = 0; i < countB; ++i) gain = static_cast<int16_t>(gain + stepsB[i]);
  for (unsigned i = 0; i < countC; ++i) gain = static_cast<int16_t>(gain + stepsC[i]);
  gain = static_cast<int16_t>(gain - c * 290);

  return static_cast<int16_t>((kLevelLogTable[r.reg96] + k - gain) / 10);
}

}  // namespace unitlink::demod
