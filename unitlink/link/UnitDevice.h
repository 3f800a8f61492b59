// State behind CUnitLink: the transport, what the query found, and the image being written.
#pragma once

#include <cstddef>
#include <functional>

#include "CUnitLink.h"
#include "unitlink/link/DeviceInfo.h"
#include "unitlink/link/HexImport.h"
#include "unitlink/link/HidLink.h"

namespace unitlink {

// Holds the host's two callbacks; relays transport progress to the progress callback.
class ProgressNotify final : public IProgress {
 public:
  void progress(int value) override {
    if (progressCallback) progressCallback(value);
  }
  void modem(bool received, const char* data, int length) {
    if (modemCallback) modemCallback(received, data, length);
  }

  CUnitLink::ProgressCallback progressCallback;
  CUnitLink::ModemCallback modemCallback;
};

struct UnitDevice {
  explicit UnitDevice(IProgress& sink) : link(sink) {}

  HidLink link;
  MemoryList templateMemory;
  MemoryList imageMemory;
  DeviceInfo info;
  bool writeProgramMemory = true;
  bool writeEeprom = false;
  bool writeConfig = false;
  int lastResult = 0;
  HexImport lastImport{HexOk};  // of the last loadFile
  ExtendedInfo extendedInfo;
  bool queried = false;

  bool query() { return link.queryDevice(info, templateMemory, extendedInfo); }
  void ensureQueried() {
    if (!queried) queried = query();
  }

  // Program-memory read of `size` bytes with the widths of the last query, progress 0..1000.
  // An empty buffer has nothing to read into and fails without a report.
  bool readFlash(uint32_t address, unsigned char* out, std::size_t size) {
    if (size == 0) return false;
    link.setProgressWindow(1000, 0);
    uint64_t end = uint64_t(address) + size;
    if (end > 0xFFFFFFFFull) return false;
    return link.readMemory(address, info.bytesPerPacket, info.bytesPerAddressFlash, uint32_t(end), out, size) ==
           LinkOk;
  }
};

}  // namespace unitlink
