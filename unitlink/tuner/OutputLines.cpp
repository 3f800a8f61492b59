// Output lines and LEDs.
#include <Poco/Mutex.h>

#include <cstring>

#include "CUnitLink.h"
#include "unitlink/link/Guard.h"
#include "unitlink/link/UnitDevice.h"

using namespace unitlink;

namespace {

// Line bits of the two front LEDs.
constexpr uint32_t kLed1Red = 1u << 8;
constexpr uint32_t kLed1Green = 1u << 9;
constexpr uint32_t kLed2Red = 1u << 14;
constexpr uint32_t kLed2Green = 1u << 15;

struct LedLines {
  uint32_t red;
  uint32_t green;
};

// Adds one LED's lines to mask and value; UNCHANGED leaves them out, unknown states mean off.
void applyLed(LedState state, LedLines lines, uint32_t& mask, uint32_t& value) {
  if (state == LED_UNCHANGED) return;
  mask |= lines.red | lines.green;
  if (state == LED_GREEN) value |= lines.green;
  if (state == LED_RED) value |= lines.red;
}

}  // namespace

// Request: [1]=0x24 [2..5]=0 [6]=16
//   [7..10] mask of ports 0..3 | [11..14] 0 | [15..18] levels of ports 0..3 | [19..22] 0
// No reply.
bool CUnitLink::setPIOs(const unsigned char mask[4], const unsigned char value[4]) {
  return guarded(*lock, false, [&] {
    if (!mask || !value) return false;
    Request request = makeRequest(CmdSetPios);
    request[kReqSize] = 16;
    std::memcpy(&request[kReqData], mask, 4);
    std::memcpy(&request[kReqData + 8], value, 4);
    return device->link.sendPacket(request) == LinkOk;
  });
}

bool CUnitLink::updateLeds(LedState led1, LedState led2) {
  return guarded(*lock, false, [&] {
    uint32_t mask = 0, value = 0;
    applyLed(led1, {kLed1Red, kLed1Green}, mask, value);
    applyLed(led2, {kLed2Red, kLed2Green}, mask, value);
    unsigned char maskBytes[4], valueBytes[4];
    putU32(maskBytes, mask);
    putU32(valueBytes, value);
    return setPIOs(maskBytes, valueBytes);
  });
}
