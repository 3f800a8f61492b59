// unitctl: the Vestrano unit from the command line.
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "CUnitLink.h"
#include "Commands.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "unitlink/Platform.h"

namespace {

void printUsage(std::ostream& out) {
  out << "Usage: unitctl [--simulate] <command>\n"
         "\n"
         "Commands:\n"
         "  info         connect and show bootloader and firmware versions, device family\n"
         "               and memory regions\n"
         "\n"
         "Options:\n"
         "  --simulate   talk to a simulated unit instead of USB\n"
         "  -h, --help   show this help\n"
         "\n"
         "Exit codes: 0 done, 1 failed, 2 usage, 3 no unit found.\n";
}

// The library then talks to a simulated unit on its virtual clock; kept alive by the backend.
void useSimulatedUnit() {
  auto unit = sim::makeBootloaderUnit();
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
  unitlink::setClock(unit->sharedClock());
}

}  // namespace

int main(int argc, char** argv) {
  bool simulate = false;
  std::string command;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      printUsage(std::cout);
      return unitctl::ExitOk;
    }
    if (std::strcmp(arg, "--simulate") == 0) {
      simulate = true;
    } else if (arg[0] != '-' && command.empty()) {
      command = arg;
    } else {
      std::cerr << "unitctl: unexpected argument '" << arg << "'\n";
      printUsage(std::cerr);
      return unitctl::ExitUsage;
    }
  }
  if (command != "info") {
    if (!command.empty()) std::cerr << "unitctl: unknown command '" << command << "'\n";
    printUsage(std::cerr);
    return unitctl::ExitUsage;
  }

  if (simulate) useSimulatedUnit();
  int rc = unitctl::runInfo(CUnitLink::getInstance(), std::cout, std::cerr);
  unitlink::setHidBackend(nullptr);
  unitlink::setClock(nullptr);
  return rc;
}
