// Lowest layer: one HID connection, bounded send/receive polls, progress relay, and the
// bootloader query and memory loops built on them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "unitlink/Platform.h"
#include "unitlink/link/Commands.h"
#include "unitlink/link/DeviceInfo.h"

namespace unitlink {

// Receives progress values (per mille) from long operations.
class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void progress(int value) = 0;
};

class HidLink {
 public:
  explicit HidLink(IProgress& sink) : m_progressSink(&sink) {}

  bool open();
  void close();
  // The unit that open() looks for from now on (see CUnitLink::chooseUnit); an open handle to
  // another unit closes.
  void choose(const std::string& unit);
  bool connected() const { return m_connected; }
  bool hasHandle() const { return m_handle != nullptr; }

  LinkStatus sendPacket(const Request& report);
  LinkStatus receivePacket(unsigned char* buffer, std::size_t length);

  void reportProgress(int value);
  void setProgressWindow(int scale, int offset) {
    m_progressScale = scale;
    m_progressOffset = offset;
  }
  // offset + min(scale, trunc(scale * (1 - remaining / total))) in single precision.
  void reportWindowProgress(uint32_t start, uint32_t address, uint32_t end);
  void reportWindowEnd() { reportProgress(m_progressOffset + m_progressScale); }

  // Device query: fills info, the memory template and the extended information.
  bool queryDevice(DeviceInfo& info, MemoryList& templateMemory, ExtendedInfo& extended);
  // One CmdQuery request and its reply (also the bootloader's "done" after erase and sign).
  LinkStatus queryExchange(Reply& reply);
  LinkStatus sendConfigLock();

  // Reads [address, endAddress) into out; never writes more than outCapacity bytes.
  LinkStatus readMemory(uint32_t address, int bytesPerPacket, int bytesPerAddress, uint32_t endAddress,
                        unsigned char* out, std::size_t outCapacity);
  // Programs [address, endAddress) from data; bytes past dataLength count as erased (0xFF).
  LinkStatus programMemory(uint32_t address, int bytesPerPacket, int bytesPerAddress, int bytesPerWord,
                           int family, uint32_t endAddress, const unsigned char* data, std::size_t dataLength);

 private:
  template <class Transfer>
  LinkStatus poll(Transfer&& transfer, int tries);

  std::unique_ptr<IHidDevice> m_handle;
  IProgress* m_progressSink;
  int m_lastProgress = -1;
  int m_progressScale = 100;
  int m_progressOffset = 0;
  bool m_connected = false;
  std::string m_unit;      // the chosen unit; empty: the first one found
  std::string m_identity;  // the chosen unit's plug, once found
};

}  // namespace unitlink
