/*
 * Decides which plugged unit a command talks to, and reads every unit's serial number and versions
 * through child runs of this same program. pluggedUnits lists the nodes, either from the kernel
 * listing or as numbered demo units. readUnits starts one `list --probe` child per unit through
 * startSelf, gathers all their output at once with poll until each child finishes or a shared
 * deadline passes, then parses the JSON each child printed; endChild reaps every one.
 * printUnitList shows those readings as a table or JSON array. chooseUnitFor matches --unit
 * against node, port and finally serial number, and sets options.chosenUnit and options.simUnit
 * before the session starts.
 */
#include "UnitChoice.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>

#include "ArgParser.h"
#include "Commands.h"
#include "Output.h"
#include "demo/DemoStation.h"
#include "service/UnitPresence.h"

namespace unitctl {

namespace {

// Commands that reach no unit, and those that only read from one; every other command changes
// the unit it talks to, so with several plugged it must be told which.
const std::set<std::string> kNoUnit{"list", "completion", "manual"};
// With several units plugged and no --unit, these commands go on with the first unit instead of
// being refused (see the end of chooseUnitFor); names are compared with command.name().
const std::set<std::string> kReadOnly{"info",       "config show", "config get", "config read", "config export",
                                      "config diff", "log",         "serial read", "tp list",   "sim status"};

// Walks back from the end past empty lines to the last line with text. For "a\nunitctl: busy\n\n"
// the first two passes find empty pieces, the third finds "unitctl: busy", which returns as
// "busy".
std::string lastLine(const std::string& text) {
  std::string line;
  std::size_t end = text.size();
  while (end > 0 && line.empty()) {
    const std::size_t begin = text.rfind('\n', end - 1);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    line = text.substr(from, end - from);
    end = begin == std::string::npos ? 0 : begin;
  }
  // The child's own prefix is dropped, since the parent prints the problem inside its own message.
  if (line.rfind("unitctl: ", 0) == 0) line.erase(0, std::strlen("unitctl: "));
  return line;
}

// Setting -1 makes a second call harmless: endChild closes every pipe again after readUnits
// already closed `in`.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// "10 s", "0.25 s".
std::string secondsText(int ms) {
  // Adding 1000 keeps the fraction's leading zeros before the trailing ones are trimmed: 250 gives
  // "1250", then "250", then "0.25 s"; 50 gives "05" and "0.05 s"; 10000 gives "10 s".
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text + " s";
}

}  // namespace

// Both environment values are checked here, so the list and the unit choice refuse an unusable
// setting before anything else. Demo units are numbered from 1 to the count; real units get
// simNumber 0 and keep any problem the listing reported.
bool pluggedUnits(const GlobalOptions& options, std::vector<PluggedUnit>& units, std::string& error) {
  units.clear();
  if (options.simulate) {
    const std::optional<int> count = demounit::simUnitCount();
    if (!count) {
      error = "VESTRANO_SIM_UNITS takes a number of simulated units, 0 to " + std::to_string(demounit::kMaxSimUnits);
      return false;
    }
    if (demounit::simGiveUpMs() == -1) {
      error = "VESTRANO_SIM_GIVE_UP_MS takes a number of milliseconds, 1 to 600000";
      return false;
    }
    for (int number = 1; number <= *count; ++number)
      units.push_back({demounit::simNode(number), demounit::simPort(number), {}, number});
    return true;
  }
  for (const vestrano::UnitNode& node : vestrano::listUnitNodes())
    units.push_back({utf8(node.node), utf8(node.port), utf8(node.problem), 0});
  return true;
}

// Only --simulate is passed on; the caller appends the command and its own arguments.
std::vector<std::string> childOptions(const GlobalOptions& options) {
  std::vector<std::string> args;
  if (options.simulate) args.push_back("--simulate");
  return args;
}

// The pipes are close-on-exec, so the parent's ends never leak into other children started
// alongside; dup2 gives the child copies on 0, 1 and 2 that do survive exec. If any pipe cannot be
// made, those already made are closed and pid stays -1.
ChildProcess startSelf(const std::vector<std::string>& args) {
  ChildProcess child;
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return child;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]), ::close(in[1]);
    return child;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
    return child;
  }
  std::vector<std::string> argv{"unitctl"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  // The argument pointers are built before fork, so the child only calls the exec function with
  // them.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A group of its own: the terminal's Ctrl-C reaches the parent alone, which passes it on once.
    ::setpgid(0, 0);
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::execv("/proc/self/exe", pointers.data());
    // Reached only when exec fails; _exit skips the atexit handlers and the stdio flush that
    // belong to the parent.
    _exit(127);
  }
  ::close(in[0]), ::close(out[1]), ::close(err[1]);
  // The child's ends are already closed in the parent, so once the child exits, reads on out and
  // err return end of file.
  if (pid < 0) {
    ::close(in[1]), ::close(out[0]), ::close(err[0]);
    return child;
  }
  child = {pid, in[1], out[0], err[0]};
  return child;
}

// The pipes are closed before waiting, so a child still writing into a full pipe gets a write
// error instead of blocking while waitpid waits for it.
int endChild(ChildProcess& child) {
  closeFd(child.in);
  closeFd(child.out);
  closeFd(child.err);
  if (child.pid < 0) return 127;
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  child.pid = -1;
  // A child killed with SIGKILL (9) gives 137; a child that was never started gives 127.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A positive simulated value wins; none, 0 or -1 (the value pluggedUnits refuses) falls back to 10
// s.
int giveUpMs(const GlobalOptions& options) {
  constexpr int kGiveUpMs = 10000;
  const std::optional<int> simulated = options.simulate ? demounit::simGiveUpMs() : std::nullopt;
  return simulated && *simulated > 0 ? *simulated : kGiveUpMs;
}

// Readings keep the order of units. Units already carrying a problem are not probed, and their
// reading just repeats it.
std::vector<UnitReading> readUnits(const GlobalOptions& options, const std::vector<PluggedUnit>& units,
                                   int timeoutMs) {
  struct Probe {
    ChildProcess child;
    std::string out, err;
    bool outOpen = false, errOpen = false;
  };
  std::vector<UnitReading> readings(units.size());
  std::vector<Probe> probes(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (!units[i].problem.empty()) {
      readings[i].problem = units[i].problem;
      continue;
    }
    std::vector<std::string> args = childOptions(options);
    // The child selects this unit by node and only prints its reading.
    args.insert(args.end(), {"--unit", units[i].node, "list", "--probe"});
    probes[i].child = startSelf(args);
    if (probes[i].child.pid < 0) {
      readings[i].problem = std::string("cannot be read: ") + std::strerror(errno);
      continue;
    }
    // The child's standard input is closed at once, so it gets end of file if it ever reads it.
    closeFd(probes[i].child.in);
    probes[i].outOpen = probes[i].errOpen = true;
  }
  // All probes share one deadline: three units with 10000 ms are all given up at about 10 s, not
  // 30 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::vector<pollfd> fds;
    // owners maps each pollfd back to its probe and tells whether it is that probe's output or its
    // error stream.
    std::vector<std::pair<std::size_t, bool>> owners;  // probe, is standard output
    for (std::size_t i = 0; i < probes.size(); ++i) {
      if (probes[i].outOpen) fds.push_back({probes[i].child.out, POLLIN, 0}), owners.push_back({i, true});
      if (probes[i].errOpen) fds.push_back({probes[i].child.err, POLLIN, 0}), owners.push_back({i, false});
    }
    // The set of descriptors is rebuilt each round, so the loop ends once every stream has reached
    // end of file.
    if (fds.empty()) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    // The timeout is the time left until the shared deadline. An interrupted poll just starts the
    // next round, which works the time out again.
    if (::poll(fds.data(), fds.size(), int(left)) < 0 && errno != EINTR) break;
    for (std::size_t f = 0; f < fds.size(); ++f) {
      if (fds[f].revents == 0) continue;
      Probe& p = probes[owners[f].first];
      char buffer[4096];
      const ssize_t n = ::read(fds[f].fd, buffer, sizeof buffer);
      if (n > 0) {
        (owners[f].second ? p.out : p.err).append(buffer, std::size_t(n));
      } else if (n == 0 || errno != EINTR) {
        (owners[f].second ? p.outOpen : p.errOpen) = false;
      }
    }
  }
  for (std::size_t i = 0; i < probes.size(); ++i) {
    Probe& p = probes[i];
    if (p.child.pid < 0) continue;
    // A probe counts as answered only when both of its streams ended; one still open is killed so
    // endChild does not block.
    const bool answered = !p.outOpen && !p.errOpen;
    if (!answered) ::kill(p.child.pid, SIGKILL);
    const int code = endChild(p.child);
    UnitReading& r = readings[i];
    if (!answered) {
      r.problem = "does not answer (given up after " + secondsText(timeoutMs) + ")";
      continue;
    }
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(p.out)).object();
    // A non-zero exit, or output that is no JSON object, makes the unit's problem the child's last
    // error line, or its exit code when it printed none.
    if (code != 0 || o.isEmpty()) {
      r.problem = lastLine(p.err);
      if (r.problem.empty()) r.problem = "cannot be read (exit code " + std::to_string(code) + ")";
      continue;
    }
    r.ok = true;
    r.serial = utf8(o.value("serial").toString());
    r.firmware = utf8(o.value("firmware").toString());
    r.bootloader = utf8(o.value("bootloader").toString());
  }
  return readings;
}

// A usable but empty list still succeeds. In JSON, missing values are null; in the table, "(none
// stored)" marks a readable unit without a serial number.
int printUnitList(const GlobalOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<PluggedUnit> units;
  std::string error;
  if (!pluggedUnits(options, units, error)) {
    err << "unitctl: " << error << '\n';
    return ExitUsage;
  }
  const std::vector<UnitReading> readings = readUnits(options, units, giveUpMs(options));
  if (options.json) {
    QJsonArray list;
    for (std::size_t i = 0; i < units.size(); ++i) {
      const UnitReading& r = readings[i];
      QJsonObject o{{"node", fromUtf8(units[i].node)},
                    {"port", units[i].port.empty() ? QJsonValue() : QJsonValue(fromUtf8(units[i].port))},
                    {"serialNumber", r.ok && !r.serial.empty() ? QJsonValue(fromUtf8(r.serial)) : QJsonValue()},
                    {"firmwareVersion", r.ok ? QJsonValue(fromUtf8(r.firmware)) : QJsonValue()},
                    {"bootloaderVersion", r.ok ? QJsonValue(fromUtf8(r.bootloader)) : QJsonValue()},
                    {"problem", r.ok ? QJsonValue() : QJsonValue(fromUtf8(r.problem))}};
      list.append(o);
    }
    printJson(out, list);
    return ExitOk;
  }
  if (units.empty()) {
    out << (options.simulate ? "No simulated unit (VESTRANO_SIM_UNITS=0).\n"
                             : "No Vestrano unit plugged in (USB 04d8:003c).\n");
    return ExitOk;
  }
  std::vector<Row> rows;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const UnitReading& r = readings[i];
    rows.push_back({units[i].node, units[i].port.empty() ? "-" : units[i].port,
                    r.ok ? (r.serial.empty() ? "(none stored)" : r.serial) : "-", r.ok ? r.firmware : "-",
                    r.ok ? "" : r.problem});
  }
  printTable(out, {"NODE", "PORT", "SERIAL", "FIRMWARE", "PROBLEM"}, rows);
  return ExitOk;
}

std::optional<int> chooseUnitFor(const Command& command, const Args& args, GlobalOptions& options,
                                 std::ostream& out, std::ostream& err) {
  const std::string name = command.name();
  // `list --probe` is the child readUnits starts, so unlike a plain list it must bind to the unit
  // named by --unit.
  const bool probe = name == "list" && args.has("probe");
  if (kNoUnit.count(name) && !probe) {
    options.simUnit = 0;  // the list reads each unit in a child; this process holds none
    return std::nullopt;
  }
  std::vector<PluggedUnit> units;
  std::string error;
  if (!pluggedUnits(options, units, error)) {
    err << "unitctl: " << error << '\n';
    return ExitUsage;
  }
  // The line supervisor holds no unit, while a worker takes its --unit value as given, even one
  // not present yet.
  if (name == "line" && (args.has("ports") || args.has("worker"))) {
    if (args.has("ports")) {
      if (!options.unit.empty()) {
        err << "unitctl line: --ports names the units' ports; leave out --unit\n";
        return ExitUsage;
      }
      options.simUnit = 0;  // the supervisor holds no unit: its workers do
      return std::nullopt;
    }
    // A worker's port may be empty until its first unit comes.
    options.chosenUnit = options.unit;
    options.simUnit = 0;
    // In simulation, a worker's value must name a demo port or node to find its number; still 0
    // after the loop means no match.
    if (options.simulate) {
      for (const PluggedUnit& unit : units)
        if (options.unit == unit.port || options.unit == unit.node) options.simUnit = unit.simNumber;
      if (options.simUnit == 0) {
        err << "unitctl: no simulated port " << options.unit << '\n';
        return ExitNoUnit;
      }
    }
    return std::nullopt;
  }
  const auto choose = [&](const PluggedUnit& unit) {
    options.chosenUnit = unit.node;
    options.simUnit = unit.simNumber;
  };
  // An exact node or port match wins before anything else.
  if (!options.unit.empty()) {
    for (const PluggedUnit& unit : units)
      if (options.unit == unit.node || options.unit == unit.port) {
        choose(unit);
        return std::nullopt;
      }
    // Otherwise a value not under /dev/ is tried as a serial number, at the cost of reading every
    // unit. A probe child never does this, so it never starts probes of its own. Exactly one match
    // is chosen; several are a usage error.
    if (options.unit.rfind("/dev/", 0) != 0 && !probe) {
      const std::vector<UnitReading> readings = readUnits(options, units, giveUpMs(options));
      std::vector<std::size_t> found;
      for (std::size_t i = 0; i < units.size(); ++i)
        if (readings[i].ok && readings[i].serial == options.unit) found.push_back(i);
      if (found.size() == 1) {
        choose(units[found[0]]);
        return std::nullopt;
      }
      if (found.size() > 1) {
        err << "unitctl: " << found.size() << " units carry the serial number " << options.unit
            << ": choose one by its node or port (unitctl list)\n";
        return ExitUsage;
      }
    }
    err << "unitctl: no unit " << options.unit << " is plugged in (unitctl list shows the units)\n";
    return ExitNoUnit;
  }
  // Without --unit, a simulated session takes the first demo unit, or none when there are none.
  if (options.simulate) options.simUnit = units.empty() ? 0 : units.front().simNumber;
  if (units.size() < 2 || (name == "line" && args.has("ports"))) return std::nullopt;
  // For info with several units, the list of units is its answer, and the command ends with the
  // list's exit code without starting a session.
  if (name == "info") {
    err << "unitctl: " << units.size() << " units plugged: choose one with --unit\n";
    const int rc = printUnitList(options, out, err);
    return rc;
  }
  // Read-only commands fall through to the first unit; any other command is refused, since it
  // would change a unit it did not name.
  if (kReadOnly.count(name)) return std::nullopt;
  err << "unitctl: " << units.size() << " units plugged: choose one with --unit\n";
  return ExitUsage;
}

}  // namespace unitctl
