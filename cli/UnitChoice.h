// Which unit a command talks to when several are plugged in (--unit NODE|PORT|SERIAL), reading
// units in child processes (so a unit that hangs holds up no one), and the child processes of
// unitctl itself that do that work.
#pragma once

#include <sys/types.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Context.h"

namespace unitctl {

struct Command;
class Args;

struct PluggedUnit {
  std::string node;     // "/dev/hidraw3"; with --simulate "sim2"
  std::string port;     // USB port path "1-2.3"; with --simulate "0-2"
  std::string problem;  // why it cannot be opened; empty when it can
  int simNumber = 0;    // with --simulate: the demo unit's number
};

// Every unit plugged in (with --simulate the demo units of VESTRANO_SIM_UNITS). False, with the
// reason, when VESTRANO_SIM_UNITS is not usable.
bool pluggedUnits(const GlobalOptions& options, std::vector<PluggedUnit>& units, std::string& error);

// What a child read from one unit.
struct UnitReading {
  bool ok = false;
  std::string serial;      // empty when none is stored
  std::string firmware;
  std::string bootloader;
  std::string problem;     // when !ok
};

// How long a unit may take to be read: 10 s; with --simulate VESTRANO_SIM_GIVE_UP_MS may say
// otherwise (a simulator option, for trying a unit that hangs without waiting that long).
int giveUpMs(const GlobalOptions& options);

// Reads every unit, each in a child process of its own, all at the same time; a child that has
// not answered after `timeoutMs` is ended and its unit reported as not answering.
std::vector<UnitReading> readUnits(const GlobalOptions& options, const std::vector<PluggedUnit>& units,
                                   int timeoutMs);

// The plugged units as a table (text) or a JSON array; returns the exit code.
int printUnitList(const GlobalOptions& options, std::ostream& out, std::ostream& err);

// Before the session starts: settles options.chosenUnit / options.simUnit for the command. Empty
// to go on; otherwise the command is done with this exit code (a refusal after saying why, or,
// for `info` with several units and no --unit, the list of units).
std::optional<int> chooseUnitFor(const Command& command, const Args& args, GlobalOptions& options,
                                 std::ostream& out, std::ostream& err);

// unitctl run again as a child: its standard input, output and error are pipes to this process.
struct ChildProcess {
  pid_t pid = -1;
  int in = -1;   // the child's standard input
  int out = -1;  // its standard output
  int err = -1;  // its standard error
};
// Starts this very program with `args` (global options first, then the command). pid -1 when it
// cannot be started.
ChildProcess startSelf(const std::vector<std::string>& args);
// The global options a child needs to reach the same units (--simulate, --verbose).
std::vector<std::string> childOptions(const GlobalOptions& options);
// Waits for the child and closes its pipes: its exit code, or 128 + the signal that ended it.
int endChild(ChildProcess& child);

}  // namespace unitctl
