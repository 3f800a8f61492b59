// The simulated I2C bus behind bridge commands 0x20/0x21: a demodulator at 0xD2 and its tuner
// section at 0x58, the tuner reachable only through the demodulator's repeater (register 0x03:
// 0x11 opens it for one write, 0x12 for one read). The model checks the microcode download,
// derives frequency, symbol rate and carrier offset from what the driver writes, and locks when
// a transponder of its sky is within reach. The sky starts with one transponder: 1200 MHz,
// 27500 kS/s, DVB-S, -42.5 dBm. The expected microcode is the library's placeholder until set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/SimUnit.h"
#include "sim/demod/SimAgc.h"
#include "sim/demod/SimSky.h"

namespace sim {

enum class DemodChip { RS6000B, RS6000, Unknown, Dead };

// Demodulator identity registers 0x00, 0x01, 0x02 and 0xB2 at power-up.
struct DemodIdentity {
  uint8_t reg00;
  uint8_t reg01;
  uint8_t reg02;
  uint8_t regB2;
};

struct DemodFaults {
  bool noLock = false;  // the carrier is never acquired
  bool dead = false;    // every register reads 0, writes are lost
};

class SimDemod final : public SimPeripheral {
 public:
  static constexpr uint8_t kDemodAddress = 0xD2;
  static constexpr uint8_t kTunerAddress = 0x58;
  static constexpr double kCaptureRangeMHz = 2.0;

  explicit SimDemod(DemodChip chip = DemodChip::RS6000B);

  bool accepts(uint8_t command) const override;
  void handle(const unitlink::Request& request, SimUnit& unit) override;

  // Set-up.
  void setChip(DemodChip chip);
  void setIdentity(const DemodIdentity& identity);
  void setSky(std::vector<SkyTransponder> sky) { m_sky = std::move(sky); }
  std::vector<SkyTransponder>& sky() { return m_sky; }
  void setNoiseFloorDbm(double dbm) { m_noiseFloorDbm = dbm; }
  // How far the dish points off the satellite, in degrees. Every carrier loses the main lobe's
  // gain, 12 (offset / beamwidth)^2 dB, and is no longer acquired once it sinks to within
  // kMinLockMarginDb of the noise floor.
  void setDishOffsetDeg(double degrees) { m_dishOffsetDeg = degrees; }
  double dishOffsetDeg() const { return m_dishOffsetDeg; }
  double pointingLossDb() const;
  static constexpr double kBeamwidthDeg = 2.2;  // 3 dB beamwidth of an 80 cm dish at 12 GHz
  static constexpr double kMinLockMarginDb = 4.0;
  void setExpectedMicrocode(std::vector<uint8_t> image) { m_expectedMicrocode = std::move(image); }
  DemodFaults& faults() { return m_faults; }

  // Observation.
  uint8_t demodRegister(uint8_t reg) const { return m_demod[reg]; }
  uint8_t tunerRegister(uint8_t reg) const { return m_tuner[reg]; }
  bool microcodeLoaded() const { return m_microcodeLoaded; }
  int microcodeDownloads() const { return m_downloads; }
  std::size_t lastDownloadWrites() const { return m_lastDownloadWrites; }
  int refusedTunerAccesses() const { return m_refusedTunerAccesses; }
  int lockFixesSeen() const { return m_lockFixesSeen; }
  uint32_t masterClockKHz() const;
  std::optional<double> pllFrequencyMHz() const;  // what the tuner's PLL is set to
  double carrierOffsetKHz() const;                // where the demodulator looks, relative to it
  double symbolRateKs() const;
  bool dvbS2Mode() const { return m_demod[0x08] & 0x04; }
  // The transponder the chip is locked to now, if any.
  const SkyTransponder* lockedTransponder(uint64_t nowMicros) const;

 private:
  void i2cWrite(const unitlink::Request& request);
  void i2cRead(const unitlink::Request& request, SimUnit& unit);
  void writeDemod(uint8_t reg, const uint8_t* data, std::size_t length, uint64_t nowMicros);
  uint8_t readDemod(uint8_t reg, uint64_t nowMicros) const;
  uint8_t readTuner(uint8_t reg) const;
  const SkyTransponder* transponderInReach() const;
  bool lockFixApplied() const;
  bool processorRunning() const { return (m_demod[0xB2] & 0x01) == 0; }
  void finishDownload();

  DemodIdentity m_identity{};
  DemodFaults m_faults;
  std::array<uint8_t, 256> m_demod{};
  std::array<uint8_t, 256> m_tuner{};
  enum class Repeater { Closed, OpenWrite, OpenRead } m_repeater = Repeater::Closed;
  std::vector<SkyTransponder> m_sky;
  double m_noiseFloorDbm = -88.0;
  double m_dishOffsetDeg = 0.0;

  std::vector<uint8_t> m_expectedMicrocode;
  std::vector<uint8_t> m_download;
  std::size_t m_downloadWrites = 0;
  bool m_downloadMalformed = false;
  std::size_t m_lastDownloadWrites = 0;
  bool m_microcodeLoaded = false;
  int m_downloads = 0;

  uint64_t m_releasedAtMicros = 0;
  int m_refusedTunerAccesses = 0;
  int m_lockFixesSeen = 0;
};

}  // namespace sim
