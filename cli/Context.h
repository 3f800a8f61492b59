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
