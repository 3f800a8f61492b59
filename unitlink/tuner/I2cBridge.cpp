// The unit's I2C bridge: one write frame, or one read frame and its reply, per register access.
#include <Poco/Mutex.h>

#include <cstring>

#include "CUnitLink.h"
#include "unitlink/link/Guard.h"
#include "unitlink/link/UnitDevice.h"

using namespace unitlink;

namespace {
// The data area holds the register byte and at most 57 data bytes.
constexpr std::size_t kMaxI2cWrite = kDataAreaSize - 1;
}  // namespace

// Request: [1] 0x20 | [2] I2C address | [3..5] 0 | [6] length + 1 | [7] register | [8..] data
bool CUnitLink::i2cSetReg(unsigned char address, unsigned char reg, const unsigned char* data,
                          unsigned char length) {
  return guarded(*lock, false, [&] {
    if (length > kMaxI2cWrite || (length > 0 && data == nullptr)) return false;
    Request request = makeRequest(CmdI2cWrite, address);
    request[kReqSize] = static_cast<unsigned char>(length + 1);
    request[kReqData] = reg;
    if (length > 0) std::memcpy(&request[kReqData + 1], data, length);
    return device->link.sendPacket(request) == LinkOk;
  });
}

// Request: [1] 0x21 | [2] I2C address | [3] 0 | [4] extra | [5] bytes wanted | [6] 1 | [7] register
// Reply:   [0] (not checked) | [5] count n <= wanted | [6..5+n] data
bool CUnitLink::i2cGetReg(unsigned char address, unsigned char reg, unsigned char* data, unsigned char length,
                          unsigned char extra) {
  return guarded(*lock, false, [&] {
    if (length > 0 && data == nullptr) return false;
    Request request = makeRequest(CmdI2cRead);
    request[kReqValue] = address;
    request[kReqValue + 2] = extra;
    request[kReqValue + 3] = length;
    request[kReqSize] = 1;
    request[kReqData] = reg;
    if (device->link.sendPacket(request) != LinkOk) return false;

    Reply reply{};
    if (device->link.receivePacket(reply.data(), reply.size()) != LinkOk) return false;
    std::size_t count = reply[kRepSize];
    // A count beyond the reply's data area is as malformed as one beyond the request.
    if (count > length || count > kDataAreaSize) return false;
    if (count > 0) std::memcpy(data, &reply[kRepData], count);
    return true;
  });
}
