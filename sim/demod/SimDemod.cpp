/*
 * Simulates a demodulator and its tuner on the I2C bridge. handle splits writes and reads by bus
 * address; writeDemod and readDemod work on a 256-byte demodulator register file, and readTuner
 * works on a separate tuner file. Tuner accesses pass only while the repeater register has opened
 * them, and every tuner access closes it again. Microcode bytes collect while the processor hold
 * bit is set and are judged when that bit is cleared, which also starts the lock timer. Status,
 * lock and AGC readings are worked out afresh on each read from the written registers, the sky and
 * the dish offset.
 */
#include "sim/demod/SimDemod.h"

#include <algorithm>
#include <cmath>

#include "unitlink/tuner/PlaceholderMicrocode.h"

namespace sim {

using namespace unitlink;

namespace {

// A complete download is exactly 384 writes of 32 bytes each to the microcode port; finishDownload
// checks both counts.
constexpr std::size_t kMicrocodeWrites = 384;
constexpr std::size_t kMicrocodeWriteSize = 32;
constexpr uint8_t kRegRepeater = 0x03;
constexpr uint8_t kRegStatus = 0x0D;
constexpr uint8_t kRegMicrocodePort = 0xB0;
constexpr uint8_t kRegProcessorHold = 0xB2;
constexpr uint8_t kRegLockCheck = 0xBE;

// Power-up identity registers per chip model. Dead reports all zeros, and setChip also marks that
// bus as dead.
DemodIdentity identityOf(DemodChip chip) {
  switch (chip) {
    case DemodChip::RS6000B: return {0xE2, 0xC0, 0x00, 0x00};
    case DemodChip::RS6000: return {0xE8, 0xA0, 0x00, 0xC0};
    case DemodChip::Unknown: return {0xD0, 0x02, 0x00, 0x00};
    case DemodChip::Dead: return {0x00, 0x00, 0x00, 0x00};
  }
  return {};
}

// Tuner register 0x16 selects the master clock; demodulator register 0xA0 must agree.
struct ClockChoice {
  uint8_t tunerSelect;
  uint32_t kHz;
  uint8_t demodCode;
};
// Each row pairs a tuner select value in register 0x16 with its clock and the code that
// demodulator register 0xA0 must hold for a lock. masterClockKHz falls back to 96000 kHz, which is
// also a row, so a search by the current clock always finds an entry.
constexpr std::array<ClockChoice, 3> kClocks{{{0x60, 96000, 0x44}, {0x5C, 93000, 0x42}, {0x64, 99000, 0x46}}};

// Post-divider of the tuner's PLL by band code (high nibble of tuner register 0x27).
std::optional<uint32_t> pllMultiplier(uint8_t bandCode) {
  // Band codes outside the table give no PLL frequency, so no transponder is in reach and nothing
  // locks.
  switch (bandCode) {
    case 0x00: return 1000;
    case 0x10: return 1500;
    case 0x40: return 2000;
    case 0x30: return 3000;
    case 0x60: return 4000;
    case 0x50: return 6000;
  }
  return std::nullopt;
}

}  // namespace

// A fresh model expects the placeholder image and sees the default transponder, so it locks only
// after the driver downloads that image.
SimDemod::SimDemod(DemodChip chip) {
  auto image = demod::placeholderMicrocode();
  m_expectedMicrocode.assign(image.begin(), image.end());
  m_sky.push_back(SkyTransponder{});
  setChip(chip);
}

void SimDemod::setChip(DemodChip chip) {
  m_faults.dead = chip == DemodChip::Dead;
  setIdentity(identityOf(chip));
}

void SimDemod::setIdentity(const DemodIdentity& identity) {
  m_identity = identity;
  // The identity's B2 byte also seeds the hold register, so whether the processor starts out
  // running depends on the identity chosen.
  m_demod[0xB2] = identity.regB2;
}

bool SimDemod::accepts(uint8_t command) const { return command == CmdI2cWrite || command == CmdI2cRead; }

void SimDemod::handle(const Request& request, SimUnit& unit) {
  if (request[kReqCommand] == CmdI2cWrite) {
    // A dead bus drops every write. A size of zero carries not even the register byte and is
    // ignored.
    if (m_faults.dead || request[kReqSize] == 0) return;
    // The size counts the register byte, so a write of size 5 carries 4 data bytes; the length is
    // capped to the data area after that byte.
    std::size_t length = std::min<std::size_t>(request[kReqSize] - 1, kDataAreaSize - 1);
    uint8_t address = request[kReqValue];
    uint8_t reg = request[kReqData];
    const uint8_t* data = &request[kReqData + 1];
    if (address == kDemodAddress) {
      writeDemod(reg, data, length, unit.clock().nowMicros());
    } else if (address == kTunerAddress) {
      // Tuner writes wrap within 256 registers. Without an open-for-write repeater they are
      // counted as refused and lost, and either way the repeater closes, so each tuner access
      // needs its own opening write to 0x03.
      if (m_repeater == Repeater::OpenWrite) {
        for (std::size_t i = 0; i < length; ++i) m_tuner[uint8_t(reg + i)] = data[i];
      } else {
        ++m_refusedTunerAccesses;
      }
      m_repeater = Repeater::Closed;
    }
  } else {
    i2cRead(request, unit);
  }
}

// Reply: [0] 0x21 | [1] address | [5] count | [6..] data. Devices that do not answer give count 0.
void SimDemod::i2cRead(const Request& request, SimUnit& unit) {
  uint8_t address = request[kReqValue];
  uint8_t reg = request[kReqData];
  std::size_t wanted = std::min<std::size_t>(request[kReqValue + 3], kDataAreaSize);
  uint64_t now = unit.clock().nowMicros();

  Reply reply{};
  reply[kRepCommand] = CmdI2cRead;
  reply[kRepValue] = address;
  std::size_t count = 0;
  if (m_faults.dead) {
    // The reply is zero-initialised, so a dead bus answers with the full count of zero bytes.
    count = wanted;  // the bus reads all zeros
  } else if (address == kDemodAddress) {
    count = wanted;
    for (std::size_t i = 0; i < count; ++i) reply[kRepData + i] = readDemod(uint8_t(reg + i), now);
  } else if (address == kTunerAddress) {
    if (m_repeater == Repeater::OpenRead) {
      count = wanted;
      for (std::size_t i = 0; i < count; ++i) reply[kRepData + i] = readTuner(uint8_t(reg + i));
    } else {
      ++m_refusedTunerAccesses;
    }
    m_repeater = Repeater::Closed;
  }
  // An address with no device leaves the count at 0.
  reply[kRepSize] = static_cast<uint8_t>(count);
  unit.queueReply(reply);
}

void SimDemod::writeDemod(uint8_t reg, const uint8_t* data, std::size_t length, uint64_t nowMicros) {
  if (reg == kRegMicrocodePort) {
    // A data port: every byte of the write goes to the held processor's program memory.
    if (processorRunning()) return;
    m_download.insert(m_download.end(), data, data + length);
    ++m_downloadWrites;
    // A write of any other length still appends its bytes, but it makes the whole download fail at
    // release.
    if (length != kMicrocodeWriteSize) m_downloadMalformed = true;
    return;
  }
  // Multi-byte writes auto-increment the register number, and each byte is stored before its side
  // effect is applied.
  for (std::size_t i = 0; i < length; ++i) {
    uint8_t r = uint8_t(reg + i);
    uint8_t before = m_demod[r];
    m_demod[r] = data[i];
    if (r == kRegRepeater) {
      m_repeater = data[i] == 0x11 ? Repeater::OpenWrite : data[i] == 0x12 ? Repeater::OpenRead : Repeater::Closed;
    } else if (r == kRegProcessorHold && (before & 0x01) && !(data[i] & 0x01)) {
      m_releasedAtMicros = nowMicros;
      finishDownload();
    } else if (r == 0xCA && data[i] == 0x0B) {
      ++m_lockFixesSeen;
    }
  }
}

void SimDemod::finishDownload() {
  // A release with nothing collected keeps the previous verdict, so a second release does not undo
  // a good download.
  if (m_downloadWrites == 0) return;
  ++m_downloads;
  m_lastDownloadWrites = m_downloadWrites;
  // The microcode counts as loaded only if no write had a wrong length, there were exactly 384
  // writes and the bytes equal the expected image. The collection then resets for the next
  // attempt.
  m_microcodeLoaded = !m_downloadMalformed && m_downloadWrites == kMicrocodeWrites && m_download == m_expectedMicrocode;
  m_download.clear();
  m_downloadWrites = 0;
  m_downloadMalformed = false;
}

uint8_t SimDemod::readDemod(uint8_t reg, uint64_t nowMicros) const {
  switch (reg) {
    case 0x00: return m_identity.reg00;
    case 0x01: return m_identity.reg01;
    case 0x02: return m_identity.reg02;
    case kRegStatus:
      // While locked, the status depends on bit 3 of demodulator register 0x08. In reach with
      // microcode but not locked reads 0x07; anything else reads 0.
      if (lockedTransponder(nowMicros)) return (m_demod[0x08] & 0x08) ? 0x8F : 0xF7;
      return transponderInReach() && m_microcodeLoaded ? 0x07 : 0x00;
    case kRegLockCheck: {
      const SkyTransponder* t = transponderInReach();
      // Reads 0xFF while a carrier that needs the lock fix is in reach, the processor is loaded
      // and running, and the fix is not in place; otherwise it reads the stored byte.
      if (t && t->needsLockFix && m_microcodeLoaded && processorRunning() && !lockFixApplied()) return 0xFF;
      return m_demod[reg];
    }
  }
  return m_demod[reg];
}

uint8_t SimDemod::readTuner(uint8_t reg) const {
  switch (reg) {
    case 0x5A: case 0x5F: case 0x3F: case 0x77: case 0x76: case 0x96: {
      const SkyTransponder* t = transponderInReach();
      // The AGC sees the transponder level less the pointing loss, never below the noise floor, or
      // the floor alone with nothing in reach. With no PLL frequency, the calibration for 0 MHz is
      // used.
      const double level = t ? std::max(t->levelDbm - pointingLossDb(), m_noiseFloorDbm) : m_noiseFloorDbm;
      AgcRegisters agc = agcFor(level, pllFrequencyMHz().value_or(0));
      switch (reg) {
        case 0x5A: return agc.reg5A;
        case 0x5F: return agc.reg5F;
        case 0x3F: return agc.reg3F;
        case 0x77: return agc.reg77;
        case 0x76: return agc.reg76;
        default: return agc.reg96;
      }
    }
  }
  return m_tuner[reg];
}

uint32_t SimDemod::masterClockKHz() const {
  for (const ClockChoice& c : kClocks)
    if (c.tunerSelect == m_tuner[0x16]) return c.kHz;
  return 96000;
}

std::optional<double> SimDemod::pllFrequencyMHz() const {
  auto multiplier = pllMultiplier(m_tuner[0x27] & 0xF0);
  uint8_t d1 = m_tuner[0x36];
  if (!multiplier || d1 == 0) return std::nullopt;
  uint32_t n1 = uint32_t(m_tuner[0x27] & 0x0F) << 8 | m_tuner[0x28];
  // Example: band code 0x00 (multiplier 1000), n1 = 0x120 = 288 and d1 = 10 give (288 + 512) *
  // 27000 / (18 * 1000) = 1200 MHz.
  return (n1 + 512) * 27000.0 / ((d1 + 8) * double(*multiplier));
}

double SimDemod::carrierOffsetKHz() const {
  // Registers 0x5F:0x5E form a signed 16-bit value. At 96000 kHz, -4096 gives -4096 * 192000 /
  // 131072 = -6000 kHz.
  auto o = static_cast<int16_t>(m_demod[0x5F] << 8 | m_demod[0x5E]);
  return o * 2.0 * masterClockKHz() / 131072.0;
}

double SimDemod::symbolRateKs() const {
  // At 96000 kHz, w = 18773 gives 18773 * 48000 / 32768 = 27499.5 kS/s.
  uint32_t w = uint32_t(m_demod[0x62]) << 8 | m_demod[0x61];
  return w * (masterClockKHz() / 2.0) / 32768.0;
}

const SkyTransponder* SimDemod::transponderInReach() const {
  auto pll = pllFrequencyMHz();
  if (!pll) return nullptr;
  // The demodulator looks at the PLL frequency minus the offset. PLL 1200 MHz with offset -6000
  // kHz looks at 1206 MHz, outside the 2 MHz capture range of a 1200 MHz carrier.
  double looked = *pll - carrierOffsetKHz() / 1000.0;
  const SkyTransponder* best = nullptr;
  for (const SkyTransponder& t : m_sky) {
    double distance = std::fabs(looked - t.frequencyMHz);
    // The nearest carrier within range wins; on an exact tie the earlier one in the sky stays.
    if (distance <= kCaptureRangeMHz && (!best || distance < std::fabs(looked - best->frequencyMHz))) best = &t;
  }
  return best;
}

double SimDemod::pointingLossDb() const {
  // Example: 2.2 degrees off gives a ratio of 1 and 12 dB; 5.5 degrees gives 75 dB, which is held
  // at 60.
  const double ratio = m_dishOffsetDeg / kBeamwidthDeg;
  return std::min(12.0 * ratio * ratio, 60.0);  // past the main lobe only side lobes are left
}

// The fix counts as applied only while all three registers hold these values at once.
bool SimDemod::lockFixApplied() const { return m_demod[0xCA] == 0x0B && m_demod[0x7F] == 0x0C && m_demod[0x78] == 0x06; }

const SkyTransponder* SimDemod::lockedTransponder(uint64_t nowMicros) const {
  if (m_faults.dead || m_faults.noLock || !m_microcodeLoaded || !processorRunning()) return nullptr;
  const SkyTransponder* t = transponderInReach();
  if (!t) return nullptr;
  // The tolerance is 1 % or 2 kS/s, whichever is larger: 275 kS/s for a 27500 kS/s carrier.
  if (std::fabs(symbolRateKs() - t->symbolRate) > std::max(0.01 * t->symbolRate, 2.0)) return nullptr;
  if (dvbS2Mode() != t->dvbS2) return nullptr;
  auto clock = std::find_if(kClocks.begin(), kClocks.end(), [&](const ClockChoice& c) { return c.kHz == masterClockKHz(); });
  if (m_demod[0xA0] != clock->demodCode) return nullptr;
  // For 27500 kS/s, register 0x40 must be at least 14, since 14000 >= 13750 while 13 fails.
  if (m_tuner[0x40] * 1000.0 < t->symbolRate / 2.0) return nullptr;  // filter too narrow
  if (t->needsLockFix && !lockFixApplied()) return nullptr;
  // With the default -42.5 dBm carrier and a -88 dBm floor, lock needs a pointing loss of at most
  // 41.5 dB.
  if (t->levelDbm - pointingLossDb() < m_noiseFloorDbm + kMinLockMarginDb) return nullptr;
  // With a lockDelayMs of 100, nowMicros must be at least 100000 past the last release.
  if (nowMicros - m_releasedAtMicros < uint64_t(t->lockDelayMs) * 1000) return nullptr;
  return t;
}

}  // namespace sim
