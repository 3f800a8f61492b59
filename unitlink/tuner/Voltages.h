// Supply voltages through the unit's ADC: four channels against a 3.3 V reference, each behind a
// resistor divider, with the pass ranges of the voltage self-test.
#pragma once

#include <array>
#include <cstdint>

namespace unitlink {

struct UnitDevice;

struct AdcChannel {
  uint32_t bottom;  // divider resistors; measured = ADC voltage * (bottom + top) / bottom
  uint32_t top;
  bool checked;     // has a pass range
  float minVolts;   // inclusive limits, single precision
  float maxVolts;
};

inline constexpr std::array<AdcChannel, 4> kAdcChannels{{
    {10, 10, true, 3.7f, 3.9f},
    {3, 15, true, 11.6f, 12.6f},
    {3, 15, false, 0.0f, 0.0f},
    {10, 10, true, 1.2f, 1.4f},
}};

inline constexpr double kAdcReferenceVolts = 3.3;

inline bool voltageInRange(const AdcChannel& channel, float volts) {
  return !channel.checked || (volts >= channel.minVolts && volts <= channel.maxVolts);
}

inline float measuredVolts(uint32_t channel, uint16_t sample, uint32_t fullScale, double* adcVolts = nullptr) {
  double adc = sample * kAdcReferenceVolts / fullScale;
  if (adcVolts) *adcVolts = adc;
  const AdcChannel& c = kAdcChannels[channel];
  return static_cast<float>(adc * (c.bottom + c.top) / c.bottom);
}

// One ADC exchange. out (may be null) receives the measured voltage of every channel the reply
// carries; the others are left as they are. False when the reply is missing or not an ADC reply.
bool readVoltages(UnitDevice& device, float* out);

}  // namespace unitlink
