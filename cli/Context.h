// What every command gets: the global options, the two output streams and the unit session.
#pragma once

#include <ostream>
#include <string>

#include "ExitCode.h"

namespace unitctl {

class Session;

struct GlobalOptions {
  bool simulate = false;  // the demo unit instead of USB
  bool reset = false;     // start the demo unit over
  bool json = false;      // machine-readable output
  bool verbose = false;   // the library's trace lines on the error output
  std::string unit;       // --unit as given: a node, a USB port path or a serial number
  std::string chosenUnit; // the node or port the library is told to open; empty: no choice
  int simUnit = 1;        // with --simulate: which demo unit (0: none is plugged)
};

struct Context {
  GlobalOptions options;
  std::ostream& out;
  std::ostream& err;
  Session& session;

  // "unitctl: <message>" on the error output; returns the code.
  int fail(ExitCode code, const std::string& message) const {
    err << "unitctl: " << message << '\n';
    return code;
  }
};

}  // namespace unitctl
