#include <cstdio>
#include <string>

#include "CUnitLink.h"
#include "Commands.h"

namespace unitctl {
namespace {

const char* regionName(int type) {
  switch (type) {
    case 1: return "program memory";
    case 2: return "EEPROM";
    case 3: return "configuration words";
    default: return "other";
  }
}

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace

int runInfo(CUnitLink& link, std::ostream& out, std::ostream& err) {
  if (!link.connect(false)) {
    err << "No Vestrano unit found (USB 04D8:003C).\n"
           "If one is plugged in, check that the udev rule from packaging/ is installed.\n";
    return ExitNoUnit;
  }
  UnitDescription unit;
  if (!link.describeUnit(unit)) {
    err << "The unit is connected but did not answer the device query.\n";
    link.disconnect();
    return ExitFailed;
  }
  out << "Bootloader version  " << hex(link.bootloaderVersion(), 4) << "\n"
      << "Firmware version    " << hex(link.firmwareVersion(), 4) << "\n"
      << "Device family       " << unit.family << "\n"
      << "Bytes per packet    " << unit.bytesPerPacket << "\n"
      << "Memory regions\n";
  for (const auto& region : unit.regions) {
    char line[96];
    std::snprintf(line, sizeof line, "  %-20s %s .. %s  (%u KB)\n", regionName(region.type),
                  hex(region.start, 6).c_str(), hex(region.end - 1, 6).c_str(), (region.end - region.start) / 1024);
    out << line;
  }
  link.disconnect();
  return ExitOk;
}

}  // namespace unitctl
