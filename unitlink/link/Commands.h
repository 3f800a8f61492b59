// Report layout and command codes of the unit's USB HID protocol.
//
// Request (65 bytes handed to the backend's write):
//   [0] report id 0x00 | [1] command | [2..5] u32 LE value | [6] size | [7..64] 58-byte data area
// Reply (64 bytes from the backend's read, no report id):
//   [0] command | [1..4] u32 LE value | [5] size/count | [6..63] 58-byte data area
// Bootloader transfers (0x05 requests, 0x07 replies) place data right-aligned in the data area;
// bridge commands (0x20..0x27) left-aligned.
#pragma once

#include <array>
#include <cstdint>

namespace unitlink {

enum Command : uint8_t {
  CmdQuery = 0x02,
  CmdConfigLock = 0x03,
  CmdErase = 0x04,
  CmdProgram = 0x05,
  CmdProgramEnd = 0x06,
  CmdReadMemory = 0x07,
  CmdSign = 0x09,
  CmdExtendedQuery = 0x0C,
  CmdI2cWrite = 0x20,
  CmdI2cRead = 0x21,
  CmdUartWrite = 0x22,
  CmdUartRead = 0x23,
  CmdSetPios = 0x24,
  CmdReadAdc = 0x27,
};

enum LinkStatus : int {
  LinkOk = 0,
  LinkNotOpen = 1,
  LinkFailed = 2,
  LinkBadReply = 3,
  LinkTimeout = 4,
};

constexpr uint16_t kVendorId = 0x04D8;
constexpr uint16_t kProductId = 0x003C;

constexpr std::size_t kRequestSize = 65;
constexpr std::size_t kReplySize = 64;
constexpr std::size_t kDataAreaSize = 58;
constexpr std::size_t kExtendedInfoSize = 31;

// Request offsets.
constexpr std::size_t kReqCommand = 1;
constexpr std::size_t kReqValue = 2;
constexpr std::size_t kReqSize = 6;
constexpr std::size_t kReqData = 7;
// Reply offsets.
constexpr std::size_t kRepCommand = 0;
constexpr std::size_t kRepValue = 1;
constexpr std::size_t kRepSize = 5;
constexpr std::size_t kRepData = 6;

using Request = std::array<unsigned char, kRequestSize>;
using Reply = std::array<unsigned char, kReplySize>;

inline void putU32(unsigned char* at, uint32_t v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
  at[2] = static_cast<unsigned char>(v >> 16);
  at[3] = static_cast<unsigned char>(v >> 24);
}

inline uint32_t getU32(const unsigned char* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

inline uint16_t getU16(const unsigned char* at) { return uint16_t(at[0] | at[1] << 8); }

// A cleared request with command and 32-bit value set.
inline Request makeRequest(Command command, uint32_t value = 0) {
  Request r{};
  r[kReqCommand] = command;
  putU32(&r[kReqValue], value);
  return r;
}

}  // namespace unitlink
