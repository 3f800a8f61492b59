#include "sim/demod/SimAdc.h"

#include <algorithm>
#include <cmath>

namespace sim {

using namespace unitlink;

uint16_t SimAdc::sampleFor(unsigned channel, double volts) const {
  double s = std::lround(volts / kDividerFactor.at(channel) / 3.3 * fullScale());
  return static_cast<uint16_t>(std::clamp(s, 0.0, double(fullScale())));
}

// Switching resolution keeps the voltages the samples stand for.
void SimAdc::setTwelveBit(bool twelveBit) {
  double scale = double(twelveBit ? 4095 : 1023) / fullScale();
  for (auto& s : m_samples)
    if (s) s = static_cast<uint16_t>(std::lround(*s * scale));
  m_twelveBit = twelveBit;
}

// Reply: [0] 0x27 | [1..2] channel mask LE | [3] 0 | [4] bit 0: 12-bit | [5] sample bytes |
//        [6..] one u16 LE sample per channel in the mask, lowest first
void SimAdc::handle(const Request&, SimUnit& unit) {
  Reply reply{};
  reply[kRepCommand] = CmdReadAdc;
  reply[4] = m_twelveBit ? 0x01 : 0x00;
  uint16_t mask = 0;
  std::size_t at = kRepData;
  for (unsigned channel = 0; channel < m_samples.size(); ++channel) {
    if (!m_samples[channel]) continue;
    mask |= uint16_t(1u << channel);
    reply[at++] = static_cast<uint8_t>(*m_samples[channel] & 0xFF);
    reply[at++] = static_cast<uint8_t>(*m_samples[channel] >> 8);
  }
  reply[1] = static_cast<uint8_t>(mask & 0xFF);
  reply[2] = static_cast<uint8_t>(mask >> 8);
  reply[kRepSize] = m_broken ? 0 : static_cast<uint8_t>(at - kRepData);
  unit.queueReply(reply);
}

}  // namespace sim
