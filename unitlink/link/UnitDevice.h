// State behind CUnitLink: the transport, what the query found, and the image being written.
#pragma once

#include <functional>

#include "CUnitLink.h"
#include "unitlink/link/DeviceInfo.h"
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
  ExtendedInfo extendedInfo;
  bool queried = false;

  bool query() { return link.queryDevice(info, templateMemory, extendedInfo); }
};

}  // namespace unitlink
