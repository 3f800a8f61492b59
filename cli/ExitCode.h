// Exit codes of unitctl, the same for every command.
#pragma once

namespace unitctl {

enum ExitCode : int {
  ExitOk = 0,
  ExitFailed = 1,  // the unit refused or failed
  ExitUsage = 2,   // bad usage or bad input, with a one-line message
  ExitNoUnit = 3,  // no unit found
};

}  // namespace unitctl
