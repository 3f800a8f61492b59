// The erase / program / verify / sign sequence over the write list of the image memory.
// Leaves its LinkStatus (or 2 for a verify mismatch) in device.lastResult; progress 0..1000.
#pragma once

#include "unitlink/link/UnitDevice.h"

namespace unitlink {

void runWriteSequence(UnitDevice& device);

}  // namespace unitlink
