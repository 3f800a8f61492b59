#include "unitlink/modem/UartBridge.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "unitlink/Platform.h"
#include "unitlink/modem/ModemConstants.h"

namespace unitlink::modem {

namespace {

// Set on a write frame that carries one single CR or LF.
constexpr uint32_t kLineEndMarker = 0x80000000;
// Pause inside a burst of polls while a line is still coming in.
constexpr unsigned kBurstPauseMs = 5;

// Write frame:
//   [1] 0x22 | [2..5] marker (u32 LE) | [6] n (1..58) | [7..6+n] bytes to transmit
Request uartWriteFrame(const char* chunk, unsigned n) {
  bool lineEnd = n == 1 && (chunk[0] == '\r' || chunk[0] == '\n');
  Request r = makeRequest(CmdUartWrite, lineEnd ? kLineEndMarker : 0);
  r[kReqSize] = static_cast<unsigned char>(n);
  std::memcpy(&r[kReqData], chunk, n);
  return r;
}

// Poll frame:
//   [1] 0x23 | [2..5] 0 | [6] n (0..58) | [7..6+n] bytes to transmit with this poll
// Reply:
//   [0] 0x23 | [5] count of received bytes (0..58) | [6..5+count] received bytes
Request uartPollFrame(const char* tx, unsigned n) {
  Request r = makeRequest(CmdUartRead);
  r[kReqSize] = static_cast<unsigned char>(n);
  if (n > 0) std::memcpy(&r[kReqData], tx, n);
  return r;
}

// Printable as a signed byte: control characters and bytes of 0x80 and above end a burst.
bool isPrintableMarker(char c) { return static_cast<signed char>(c) >= 0x20; }

}  // namespace

bool UartBridge::write(const char* data, unsigned length, SecretMask& txMask) {
  if (data == nullptr || length == 0) return false;
  bool ok = true;
  for (unsigned offset = 0; offset < length; offset += kUartFrameBytes) {
    unsigned n = std::min(kUartFrameBytes, length - offset);
    if (m_link.sendPacket(uartWriteFrame(data + offset, n)) != LinkOk) {
      ok = false;
      break;
    }
  }
  std::string shown = txMask.apply(data, length);
  m_notify.modem(false, shown.data(), static_cast<int>(shown.size()));
  return ok;
}

int UartBridge::exchange(const char* tx, unsigned txLength, char* rx, unsigned rxCapacity, SecretMask& txMask,
                         SecretMask& rxMask, std::string* shownRx) {
  if (rx == nullptr || rxCapacity < kUartFrameBytes) return 0;
  if (tx == nullptr) txLength = 0;

  unsigned carried = txLength;
  if (txLength > kUartFrameBytes) {
    write(tx, txLength, txMask);
    carried = 0;
  }

  unsigned total = 0;
  std::optional<char> marker;  // last byte received, until the next burst pause
  bool first = true;
  for (;;) {
    unsigned sendCount = first ? carried : 0;
    first = false;
    if (m_link.sendPacket(uartPollFrame(tx, sendCount)) != LinkOk) break;

    Reply reply{};
    unsigned n = 0;
    if (m_link.receivePacket(reply.data(), reply.size()) == LinkOk) n = reply[kRepSize];
    if (n > kUartFrameBytes || n > rxCapacity) n = 0;  // an impossible count is a quiet poll

    if (n > 0) {
      std::memcpy(rx + total, &reply[kRepData], n);
      total += n;
      marker = rx[total - 1];
    }
    if (n < kUartFrameBytes) {
      if (!marker || !isPrintableMarker(*marker)) break;
      clock().sleepMs(kBurstPauseMs);
      marker.reset();
    }
    if (total + kUartFrameBytes > rxCapacity) break;
  }

  if (carried > 0) {
    std::string shown = txMask.apply(tx, carried);
    m_notify.modem(false, shown.data(), static_cast<int>(shown.size()));
  }
  if (total > 0) {
    std::string shown = rxMask.apply(rx, total);
    m_notify.modem(true, shown.data(), static_cast<int>(total));
    if (shownRx) *shownRx = std::move(shown);
  } else if (shownRx) {
    shownRx->clear();
  }
  return static_cast<int>(total);
}

}  // namespace unitlink::modem
