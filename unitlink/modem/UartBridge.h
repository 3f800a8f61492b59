// The unit's UART bridge to its modem: write frames (0x22) and poll frames (0x23) over the HID
// link, and the report of the traffic to the host's modem callback.
#pragma once

#include <cstddef>
#include <string>

#include "unitlink/link/HidLink.h"
#include "unitlink/link/UnitDevice.h"
#include "unitlink/modem/SecretMask.h"

namespace unitlink::modem {

constexpr unsigned kUartFrameBytes = 58;

class UartBridge {
 public:
  UartBridge(HidLink& link, ProgressNotify& notify) : m_link(link), m_notify(notify) {}

  // Sends the data in write frames of at most 58 bytes; true when every frame was accepted.
  // Reports the whole buffer to the traffic callback afterwards, through txMask.
  bool write(const char* data, unsigned length, SecretMask& txMask);

  // Carries tx (up to 58 bytes) in the first poll, or writes it beforehand when longer, then
  // polls until a line end, a control character or a quiet poll. Returns the number of bytes
  // placed in rx, never more than rxCapacity. When shownRx is given it receives the masked
  // copy of the received bytes that went to the callback.
  int exchange(const char* tx, unsigned txLength, char* rx, unsigned rxCapacity, SecretMask& txMask,
               SecretMask& rxMask, std::string* shownRx = nullptr);

 private:
  HidLink& m_link;
  ProgressNotify& m_notify;
};

}  // namespace unitlink::modem
