// What the last device query found, for tools that show it.
#include <Poco/Mutex.h>

#include "CUnitLink.h"
#include "unitlink/link/Guard.h"
#include "unitlink/link/UnitDevice.h"

using namespace unitlink;

// Resets out, then copies the last query's results and merges touching regions of one type:
// program blocks 0..1024 and 1024..2048 become one region 0..2048. Returns whether a query has
// been made; false also on a throw.
bool CUnitLink::describeUnit(UnitDescription& out) {
  return guarded(*lock, false, [&] {
    out = UnitDescription{};
    out.queried = device->queried;
    out.family = device->info.family;
    out.bytesPerPacket = device->info.bytesPerPacket;
    for (const MemoryBlock& block : device->templateMemory.regions) {
      if (!out.regions.empty() && out.regions.back().type == block.type && out.regions.back().end == block.start)
        out.regions.back().end = block.end;
      else
        out.regions.push_back({block.type, block.start, block.end});
    }
    return out.queried;
  });
}
