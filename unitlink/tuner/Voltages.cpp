/*
 * Sends one ADC request and checks that the reply is an ADC reply with a non-zero count. It then
 * walks the channel mask, turning each present sample into a measured voltage through
 * measuredVolts. Each result is stored in out when out is given, and the raw and converted figures
 * are traced.
 */
#include "unitlink/tuner/Voltages.h"

#include "unitlink/Platform.h"
#include "unitlink/link/UnitDevice.h"

namespace unitlink {

namespace {
constexpr uint32_t kAdcRequestValue = 0x0000000F;
constexpr uint32_t kFullScale10Bit = 1023;
constexpr uint32_t kFullScale12Bit = 4095;
}  // namespace

// Request: [1] 0x27 | [2..5] 0x0000000F | [6] 0
// Reply:   [0] 0x27 | [1..2] channel mask LE | [4] bit 0: 12-bit | [5] count > 0 |
//          [6..] one u16 LE sample per mask bit, lowest channel first
bool readVoltages(UnitDevice& device, float* out) {
  if (device.link.sendPacket(makeRequest(CmdReadAdc, kAdcRequestValue)) != LinkOk) return false;
  Reply reply{};
  if (device.link.receivePacket(reply.data(), reply.size()) != LinkOk) return false;
  if (reply[kRepCommand] != CmdReadAdc || reply[kRepSize] == 0) return false;

  uint16_t mask = getU16(&reply[1]);
  bool twelveBit = reply[4] & 0x01;
  // Example: a 12-bit sample of 2048 on channel 1 gives 2048 * 3.3 / 4095 ≈ 1.65 V at the pin.
  // Scaled by (3 + 15) / 3, that is about 9.90 V measured.
  uint32_t fullScale = twelveBit ? kFullScale12Bit : kFullScale10Bit;
  trace(twelveBit ? "12BIT\n" : "10BIT\n");

  std::size_t at = kRepData;
  // Samples are packed with no gaps, so at advances only for set bits. Mask bits above channel 3
  // are never read.
  for (uint32_t channel = 0; channel < kAdcChannels.size() && mask != 0; ++channel, mask >>= 1) {
    if (!(mask & 1)) continue;
    uint16_t sample = getU16(&reply[at]);
    at += 2;
    double adc = 0;
    float measured = measuredVolts(channel, sample, fullScale, &adc);
    if (out) out[channel] = measured;
    trace("ADC%-2u 0x%04X /%4u/ => ADC=%.2fV => Meas=%.2fV\n", channel, unsigned(sample), unsigned(sample), adc,
          double(measured));
  }
  return true;
}

}  // namespace unitlink
