// The commands of unitctl. Each one talks to the unit through the library only.
#pragma once

#include <ostream>

class CUnitLink;

namespace unitctl {

enum ExitCode : int {
  ExitOk = 0,
  ExitFailed = 1,  // the unit answered, but not as needed
  ExitUsage = 2,
  ExitNoUnit = 3,
};

// Connects and prints versions, device family and memory regions.
int runInfo(CUnitLink& link, std::ostream& out, std::ostream& err);

}  // namespace unitctl
