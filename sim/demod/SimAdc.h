// The simulated ADC behind bridge command 0x27: up to four channels measured through the unit's
// resistor dividers against 3.3 V, 10- or 12-bit samples.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sim/SimUnit.h"

namespace sim {

class SimAdc final : public SimPeripheral {
 public:
  // Divider factor (bottom + top) / bottom of each channel.
  static constexpr std::array<double, 4> kDividerFactor{2.0, 6.0, 6.0, 2.0};

  bool accepts(uint8_t command) const override { return command == unitlink::CmdReadAdc; }
  void handle(const unitlink::Request& request, SimUnit& unit) override;

  // A healthy unit: 3.8 V, 12.1 V, 12.0 V and 1.3 V.
  void setVoltage(unsigned channel, double volts) { m_samples.at(channel) = sampleFor(channel, volts); }
  void setSample(unsigned channel, uint16_t raw) { m_samples.at(channel) = raw; }
  void removeChannel(unsigned channel) { m_samples.at(channel).reset(); }
  void setTwelveBit(bool twelveBit);
  void setBroken(bool broken) { m_broken = broken; }  // replies with a zero count
  uint16_t fullScale() const { return m_twelveBit ? 4095 : 1023; }

 private:
  uint16_t sampleFor(unsigned channel, double volts) const;

  bool m_twelveBit = true;
  bool m_broken = false;
  std::array<std::optional<uint16_t>, 4> m_samples{
      sampleFor(0, 3.8), sampleFor(1, 12.1), sampleFor(2, 12.0), sampleFor(3, 1.3)};
};

}  // namespace sim
