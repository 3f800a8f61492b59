// loadFile on arbitrary file content, against a simulated unit whose small regions keep every
// accepted image to a few blocks. Whatever the file holds, no program report may leave the
// regions the unit reported, and a file the import accepts is written, verified and signed
// like any other image.
#include <cstdint>
#include <memory>

#include "CUnitLink.h"
#include "FuzzSupport.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "unitlink/Platform.h"
#include "unitlink/link/Commands.h"

namespace {

// Two program-memory regions: the signature page at 0x1000 and one high page that only
// extended address records reach.
sim::SimProfile smallUnit() {
  sim::SimProfile profile;
  profile.regions = {{1, 0x1000, 0x800}, {1, 0x1F000, 0x400}};
  return profile;
}

bool inRegions(const sim::SimProfile& profile, uint32_t start, uint32_t end) {
  for (const sim::SimRegion& region : profile.regions)
    if (region.address <= start && end <= region.address + region.size) return true;
  return false;
}

struct Harness {
  fuzz::ScratchDir scratch;
  std::string path = scratch.path("firmware.hex");
  std::shared_ptr<sim::SimUnit> unit = sim::makeBootloaderUnit(smallUnit());
};

Harness& harness() {
  static Harness h;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unitlink::setTraceSink([](const char*) {});
  Harness& h = harness();
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(h.unit));
  unitlink::setClock(h.unit->sharedClock());
  FUZZ_CHECK(CUnitLink::getInstance().connect(false));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Harness& h = harness();
  fuzz::writeFile(h.path, data, size);
  h.unit->clearReports();

  CUnitLink::getInstance().loadFile(h.path);

  for (const sim::RecordedReport& report : h.unit->requests(unitlink::CmdProgram)) {
    const uint32_t address = unitlink::getU32(&report.bytes[unitlink::kReqValue]);
    FUZZ_CHECK(inRegions(h.unit->profile(), address, address + report.bytes[unitlink::kReqSize]));
  }
  return 0;
}
