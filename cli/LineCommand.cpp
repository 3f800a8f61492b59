// line --config FILE --serial-start SN [--tests JOBS] [--report FILE] [--count N]: the production
// line. For each unit plugged in: connect, program the next serial number, write the
// configuration (both copies, read back and compared), run the station's checks that need no
// operator, show PASS or FAIL on the terminal and the unit's LEDs, append one JSON line to the
// report (synced before the next unit is accepted), wait for the unit to be unplugged.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>

#include "Commands.h"
#include "ConfigSource.h"
#include "Interrupt.h"
#include "LineReport.h"
#include "Output.h"
#include "SerialSeries.h"
#include "Session.h"
#include "StationJobs.h"
#include "UnitChoice.h"
#include "unitlink/Platform.h"
#include "service/Database.h"
#include "service/StationChecks.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

constexpr uint32_t kGeneral1 = 0xE000, kTransponders1 = 0xE400, kGeneral2 = 0xE800, kTransponders2 = 0xEC00;
constexpr int kComparedBytes = 1020;  // a sector's record, without the trailer the unit keeps

const char* const kPassBanner =
    "  ######     ###     #####    ##### \n"
    "  ##   ##   ## ##   ##   ##  ##   ##\n"
    "  ######   ##   ##   ###      ###   \n"
    "  ##       #######     ###      ### \n"
    "  ##       ##   ##  ##   ##  ##   ##\n"
    "  ##       ##   ##   #####    ##### \n";
const char* const kFailBanner =
    "  #######    ###     ####   ##      \n"
    "  ##        ## ##     ##    ##      \n"
    "  #####    ##   ##    ##    ##      \n"
    "  ##       #######    ##    ##      \n"
    "  ##       ##   ##    ##    ##      \n"
    "  ##       ##   ##   ####   ####### \n";

struct StepResult {
  std::string name;
  bool passed = false;
  uint64_t ms = 0;
  std::string detail;
};

struct UnitResult {
  std::string serial;
  bool serialWritten = false;
  std::string firmware;
  std::string bootloader;
  std::vector<StepResult> steps;
  std::string error;  // the first failure's reason
  bool interrupted = false;
  bool passed() const {
    if (!error.empty() || interrupted || steps.empty()) return false;
    for (const StepResult& s : steps)
      if (!s.passed) return false;
    return true;
  }
  const char* verdict() const { return interrupted ? "INTERRUPTED" : passed() ? "PASS" : "FAIL"; }
};

uint64_t nowMs() { return unitlink::clock().nowMicros() / 1000; }

// What a line runs after the serial number and the configuration: station jobs, and the LED
// check, which asks the operator and so runs only when named.
struct LinePlan {
  std::vector<StationJob> jobs;
  bool leds = false;
};

std::optional<LinePlan> planFrom(const std::optional<std::string>& list, std::string& error) {
  LinePlan plan;
  if (!list) {
    plan.jobs = stationJobs();
    return plan;
  }
  std::stringstream names(*list);
  for (std::string name; std::getline(names, name, ',');) {
    if (name == "leds") {
      plan.leds = true;
    } else if (std::optional<StationJob> job = findStationJob(name)) {
      plan.jobs.push_back(*job);
    } else {
      error = "--tests: unknown job '" + name + "' (" + stationJobNames() + ", leds)";
      return std::nullopt;
    }
  }
  return plan;
}

bool askYes(Context& ctx, const std::string& question) {
  for (;;) {
    ctx.err << question << " [y/n] " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;  // no operator: not seen
    if (answer == "y" || answer == "Y" || answer == "yes") return true;
    if (answer == "n" || answer == "N" || answer == "no") return false;
  }
}

class Line {
 public:
  // `next` is the number given next, empty when `series` is used up.
  Line(Context& ctx, const Database& config, SerialSeries series, std::optional<SerialSeries> next,
       LinePlan plan)
      : m_ctx(ctx),
        m_config(config),
        m_series(std::move(series)),
        m_next(std::move(next)),
        m_plan(std::move(plan)) {}

  bool seriesUsedUp() const { return !m_next; }

  // A worker of a line over several ports: its serial numbers come from the supervisor, which
  // keeps the series for every port (false, with the reason, when it gives none).
  using SerialSource = std::function<bool(std::string& serial, std::string& error)>;
  void takeSerialsFrom(SerialSource source) { m_takeSerial = std::move(source); }

  // One unit, from connect to its verdict. Stops after the current step on Ctrl-C.
  UnitResult provision(LineReport& report) {
    UnitResult r;
    auto& link = UnitLink::getInstance();
    const bool ready = step(r, "connect", [&](StepResult& s) {
      if (m_ctx.session.connect() != ExitOk) {
        s.detail = "cannot connect to the unit";
        return false;
      }
      r.firmware = utf8(link.getFirmware());
      r.bootloader = utf8(link.getBootloaderVersion());
      return true;
    });
    if (!ready || !step(r, "serial", [&](StepResult& s) { return programSerial(r, s, report); }) ||
        !step(r, "configuration", [&](StepResult& s) { return writeConfiguration(s); }))
      return r;
    for (const StationJob& job : m_plan.jobs)
      if (!step(r, job.name, [&](StepResult& s) {
            QString caption;
            const bool passed = job.run(link, caption);
            s.detail = utf8(caption) + (passed ? "" : " failed");
            return passed;
          }))
        return r;
    if (m_plan.leds) step(r, "leds", [&](StepResult& s) { return ledCheck(s); });
    return r;
  }

  void showVerdict(const UnitResult& r) {
    const bool pass = r.passed();
    showOnLeds(r);
    std::ostream& out = m_ctx.options.json ? m_ctx.err : m_ctx.out;
    out << '\n'
        << (pass ? kPassBanner : kFailBanner) << "\n  "
        << (r.serial.empty() ? "(no serial number)" : r.serial);
    if (!r.error.empty()) out << "  " << r.error;
    out << "\n\n" << std::flush;
  }

  // Green/green or red/red.
  static void showOnLeds(const UnitResult& r) {
    const bool pass = r.passed();
    UnitLink::getInstance().updateLeds(pass ? LED_GREEN : LED_RED, pass ? LED_GREEN : LED_RED);
  }

 private:
  // Runs one step, timed. False when the unit goes no further: the step failed, or Ctrl-C.
  bool step(UnitResult& r, const std::string& name, const std::function<bool(StepResult&)>& body) {
    if (Interrupt::raised()) {
      r.interrupted = true;
      if (r.error.empty()) r.error = "stopped by the operator before " + name;
      return false;
    }
    StepResult s;
    s.name = name;
    const uint64_t start = nowMs();
    s.passed = body(s);
    s.ms = nowMs() - start;
    m_ctx.err << "  " << (s.passed ? "ok    " : "FAIL  ") << name << (s.detail.empty() ? "" : "  " + s.detail)
              << '\n';
    if (!s.passed && r.error.empty()) r.error = name + ": " + (s.detail.empty() ? "failed" : s.detail);
    r.steps.push_back(s);
    if (Interrupt::raised() && s.passed) {
      r.interrupted = true;
      r.error = "stopped by the operator after " + name;
    }
    return s.passed && !Interrupt::raised();
  }

  // The next number of the series, with the one after it kept beside the report before it goes
  // to the unit: a crash between the two leaves a gap in the series, never two units with one
  // number. After the last number the side file keeps that one as used up.
  bool programSerial(UnitResult& r, StepResult& s, LineReport& report) {
    auto& link = UnitLink::getInstance();
    const QString present = link.readSerialNumber();
    if (!present.isEmpty()) {
      r.serial = utf8(present);
      if (m_series.contains(r.serial)) {
        s.detail = "kept " + r.serial;
        return true;
      }
      s.detail = "the unit already carries " + r.serial + ", not of this series";
      return false;
    }
    if (m_takeSerial) {
      std::string serial, error;
      if (!m_takeSerial(serial, error)) {
        s.detail = error;
        return false;
      }
      return writeSerial(r, s, serial);
    }
    if (!m_next) {
      s.detail = "the serial series is used up";
      return false;
    }
    const std::optional<SerialSeries> after = m_next->next();
    std::string error;
    if (!report.keepNextSerial(after ? LineReport::NextSerial{after->current()}
                                     : LineReport::NextSerial{m_next->current(), true},
                               error)) {
      s.detail = error;
      return false;
    }
    const std::string serial = m_next->current();
    m_next = after;
    return writeSerial(r, s, serial);
  }

  bool writeSerial(UnitResult& r, StepResult& s, const std::string& serial) {
    auto& link = UnitLink::getInstance();
    r.serial = serial;
    if (!link.writeSerialNumber(fromUtf8(r.serial)) || utf8(link.readSerialNumber()) != r.serial) {
      s.detail = "writing " + r.serial + " failed";
      return false;
    }
    r.serialWritten = true;
    s.detail = r.serial;
    return true;
  }

  bool writeConfiguration(StepResult& s) {
    auto& link = UnitLink::getInstance();
    QByteArray general;
    if (!UnitLink::encodeProperties(*m_config.genProps, general)) {
      s.detail = utf8(errorMessage(ERR_WRONG_PARAMS));
      return false;
    }
    UnitLinkErrors err = ERR_NONE;
    if (!link.exportProperties(*m_config.genProps, err) || !link.exportTransponders(*m_config.tpList)) {
      s.detail = utf8(errorMessage(err == ERR_NONE ? ERR_WRITE_FAILED : err));
      return false;
    }
    const QByteArray transponders = UnitLink::encodeTransponders(*m_config.tpList);
    for (const auto& [address, expected] : {std::pair{kGeneral1, general},
                                            {kGeneral2, general},
                                            {kTransponders1, transponders},
                                            {kTransponders2, transponders}}) {
      QByteArray stored;
      if (!link.readSector(address, stored) || stored.left(kComparedBytes) != expected.left(kComparedBytes)) {
        std::ostringstream where;
        where << "read back at 0x" << std::hex << std::uppercase << address << " differs from the file";
        s.detail = where.str();
        return false;
      }
    }
    s.detail = "both copies read back";
    return true;
  }

  bool ledCheck(StepResult& s) {
    auto& link = UnitLink::getInstance();
    for (const station::LedQuestion& q : station::ledQuestions()) {
      link.updateLeds(q.led1, q.led2);
      if (!askYes(m_ctx, q.question)) {
        s.detail = std::string("answered no: ") + q.question;
        return false;
      }
    }
    return true;
  }

  Context& m_ctx;
  const Database& m_config;
  SerialSeries m_series;
  std::optional<SerialSeries> m_next;
  LinePlan m_plan;
  SerialSource m_takeSerial;
};

std::string reportLine(int unit, const UnitResult& r, uint64_t totalMs, const std::string& port = {}) {
  QJsonArray steps;
  for (const StepResult& s : r.steps) {
    QJsonObject o{{"name", fromUtf8(s.name)}, {"passed", s.passed}, {"ms", qint64(s.ms)}};
    if (!s.detail.empty()) o["detail"] = fromUtf8(s.detail);
    steps.append(o);
  }
  QJsonObject line{{"time", QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
                   {"unit", unit},
                   {"serial", fromUtf8(r.serial)},
                   {"serialWritten", r.serialWritten},
                   {"firmware", fromUtf8(r.firmware)},
                   {"bootloader", fromUtf8(r.bootloader)},
                   {"checks", steps},
                   {"verdict", r.verdict()},
                   {"totalMs", qint64(totalMs)}};
  if (!r.error.empty()) line["error"] = fromUtf8(r.error);
  if (!port.empty()) line["port"] = fromUtf8(port);
  return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString();
}

// Every setting of the file goes to each unit: a line the reader could not use would ship every
// unit without it, so such a file is refused before any unit is touched.
int readLineConfiguration(Context& ctx, const std::string& path, Database& config) {
  return readConfigurationFile(ctx, path, config,
                               "every unit would be shipped without those settings. Correct the file; nothing was done");
}

// Where the series goes on: after the highest number of it in the report, at the number kept
// beside the report when that is further on (a unit may have got a number its report line
// never recorded), never behind the start given. Empty `next` when the series is used up.
int resumeSeries(Context& ctx, const SerialSeries& start, const LineReport& report,
                 std::optional<SerialSeries>& next) {
  std::optional<std::string> highest;
  std::string error;
  if (!report.highestSerial(start, highest, error)) return ctx.fail(ExitFailed, error);
  next = start;
  std::string why, shownIn;
  const auto goOnFrom = [&](const std::string& serial, const std::string& where) {
    if (next && serial > next->current()) {
      next = SerialSeries::from(serial);
      why = "kept in " + where;
      shownIn = where;
    }
  };
  const auto goOnAfter = [&](const std::string& given, const std::string& where) {
    if (next && given >= next->current()) {
      next = SerialSeries::from(given)->next();
      why = "after " + given + " in " + where;
      shownIn = where;
    }
  };
  if (highest) goOnAfter(*highest, report.path());
  const std::optional<LineReport::NextSerial> kept = report.nextSerial();
  if (kept && start.contains(kept->serial)) {
    if (kept->usedUp)
      goOnAfter(kept->serial, report.nextSerialPath());
    else
      goOnFrom(kept->serial, report.nextSerialPath());
  }
  if (!next)
    return ctx.fail(ExitUsage, "the serial series of " + start.current() + " is used up: its last number, " +
                                   start.last() + ", was given (in " + shownIn +
                                   "); start a new one with --serial-start; nothing was done");
  if (!why.empty())
    ctx.err << "unitctl: going on from serial number " << next->current() << " (" << why << ")\n";
  return ExitOk;
}

std::string unitCount(int units) { return std::to_string(units) + (units == 1 ? " unit" : " units"); }

int runWorker(Context& ctx, const Args& args);
int runPorts(Context& ctx, const Args& args, const SerialSeries& start, long long count, const LinePlan& plan);

int runLine(Context& ctx, const Args& args) {
  if (args.has("worker")) return runWorker(ctx, args);
  const auto configFile = args.value("config");
  const auto serialStart = args.value("serial-start");
  if (!configFile || !serialStart)
    return ctx.fail(ExitUsage, "line needs --config FILE and --serial-start SN");
  const std::optional<SerialSeries> start = SerialSeries::from(*serialStart);
  if (!start)
    return ctx.fail(ExitUsage,
                    "--serial-start takes 16 printable characters ending in digits, e.g. VST2607A00000001");
  long long count = ctx.options.simulate ? 1 : 0;  // 0: until Ctrl-C
  if (args.has("ports")) count = -1;                // with --simulate: one unit per port
  if (const auto v = args.value("count")) {
    const std::optional<long long> n = parseInteger(*v, 1, 1000000);
    if (!n) return ctx.fail(ExitUsage, "--count takes a number of units, 1 to 1000000");
    count = *n;
  }
  std::string error;
  const std::optional<LinePlan> plan = planFrom(args.value("tests"), error);
  if (!plan) return ctx.fail(ExitUsage, error);
  Database config;
  if (int rc = readLineConfiguration(ctx, *configFile, config)) return rc;
  if (args.has("ports")) return runPorts(ctx, args, *start, count, *plan);

  LineReport report(args.value("report").value_or("unitctl-line.jsonl"));
  bool dropped = false;
  if (!report.open(error, &dropped)) return ctx.fail(ExitFailed, error);
  if (dropped) ctx.err << "unitctl: " << report.path() << " ended in an unfinished line; it was dropped\n";

  std::optional<SerialSeries> next;
  if (int rc = resumeSeries(ctx, *start, report, next)) return rc;
  Line line(ctx, config, *start, next, *plan);
  const Interrupt interrupt("\nunitctl: stopping after the current step (Ctrl-C again ends at once)\n");
  int units = 0, failed = 0;
  bool stoppedMidUnit = false, usedUp = false;
  while (!Interrupt::raised() && (count == 0 || units < count)) {
    if (line.seriesUsedUp()) {
      usedUp = true;
      break;
    }
    if (!ctx.session.waitForNextUnit(units + 1, Interrupt::flag())) break;
    ++units;
    ctx.err << "Unit " << units << ":\n";
    const uint64_t begin = nowMs();
    const UnitResult r = line.provision(report);
    if (!r.passed()) ++failed;
    const std::string record = reportLine(units, r, nowMs() - begin);
    if (!report.append(record, error)) return ctx.fail(ExitFailed, error);
    if (ctx.options.json) ctx.out << record << '\n' << std::flush;
    line.showVerdict(r);
    if (!ctx.out) return ctx.fail(ExitFailed, "cannot write to the standard output");
    stoppedMidUnit = r.interrupted;
    if (stoppedMidUnit) break;
    if (!ctx.session.simulated()) ctx.err << "Unplug the unit.\n" << std::flush;
    ctx.session.waitForUnplug(Interrupt::flag());
  }
  if (Interrupt::raised())
    ctx.err << "unitctl: the line was stopped; " << unitCount(units) << " reported in " << report.path()
            << '\n';
  else
    ctx.err << "unitctl: " << unitCount(units) << ", " << failed << " failed; report in " << report.path()
            << '\n';
  if (usedUp)
    ctx.err << "unitctl: the line stopped: the serial series is used up (" << start->last()
            << " was its last number); start a new one with --serial-start\n";
  return failed == 0 && !stoppedMidUnit && !usedUp ? ExitOk : ExitFailed;
}

// One request to the supervisor and its answer (a line each way); empty once it is gone.
std::optional<std::string> ask(Context& ctx, const std::string& request) {
  ctx.out << request << '\n' << std::flush;
  std::string answer;
  if (!ctx.out || !std::getline(std::cin, answer)) return std::nullopt;
  return answer;
}

std::optional<std::string> after(const std::optional<std::string>& answer, const std::string& word) {
  if (!answer || answer->rfind(word + " ", 0) != 0) return std::nullopt;
  return answer->substr(word.size() + 1);
}

// A worker of a line over several ports (started by the supervisor, one per port): the units of
// the port chosen with --unit, one after another. The supervisor numbers the units, hands out
// the serial numbers and keeps the report; the worker asks on its standard output and reads the
// answer on its standard input:
//   unit           -> "unit N" (go on with unit N) or "stop"
//   serial         -> "serial SN" or "none REASON"
//   record JSON    -> "ok" once the line is in the report, or "fail REASON"
int runWorker(Context& ctx, const Args& args) {
  const auto configFile = args.value("config");
  const auto serialStart = args.value("serial-start");
  const std::optional<SerialSeries> start = serialStart ? SerialSeries::from(*serialStart) : std::nullopt;
  const std::string port = ctx.options.chosenUnit;
  if (!configFile || !start || port.empty())
    return ctx.fail(ExitUsage, "line --worker needs --unit PORT, --config FILE and --serial-start SN");
  std::string error;
  const std::optional<LinePlan> plan = planFrom(args.value("tests"), error);
  if (!plan) return ctx.fail(ExitUsage, error);
  Database config;
  if (int rc = readLineConfiguration(ctx, *configFile, config)) return rc;

  Line line(ctx, config, *start, *start, *plan);
  line.takeSerialsFrom([&ctx](std::string& serial, std::string& why) {
    const std::optional<std::string> answer = ask(ctx, "serial");
    if (const auto given = after(answer, "serial")) {
      serial = *given;
      return true;
    }
    const auto reason = after(answer, "none");
    why = reason ? *reason : "the line's supervisor gave no serial number";
    return false;
  });
  LineReport unused(std::string{});  // the supervisor keeps the report and the series
  const Interrupt interrupt;          // the supervisor passes Ctrl-C on: stop after the current step
  int failed = 0;
  bool stoppedMidUnit = false;
  const auto nextNumber = [&ctx]() -> int {
    const auto number = after(ask(ctx, "unit"), "unit");
    const std::optional<long long> n = number ? parseInteger(*number, 1, 1000000000) : std::nullopt;
    return n ? int(*n) : 0;
  };
  while (!Interrupt::raised()) {
    int number = 0;
    if (ctx.session.simulated()) {
      if ((number = nextNumber()) == 0 || !ctx.session.waitForNextUnit(number, Interrupt::flag())) break;
    } else if (!ctx.session.waitForNextUnit(0, Interrupt::flag()) || (number = nextNumber()) == 0) {
      break;
    }
    ctx.err << "Unit " << number << ":\n";
    const uint64_t begin = nowMs();
    const UnitResult r = line.provision(unused);
    if (!r.passed()) ++failed;
    Line::showOnLeds(r);
    const std::optional<std::string> kept = ask(ctx, "record " + reportLine(number, r, nowMs() - begin, port));
    if (kept != "ok")
      return ctx.fail(ExitFailed, "the report line was not kept: " + (after(kept, "fail") ? *after(kept, "fail")
                                                                                       : "the supervisor is gone"));
    if ((stoppedMidUnit = r.interrupted)) break;
    if (!ctx.session.simulated()) ctx.err << "Unplug the unit.\n" << std::flush;
    ctx.session.waitForUnplug(Interrupt::flag());
  }
  return failed == 0 && !stoppedMidUnit ? ExitOk : ExitFailed;
}

// The ports of --ports: "all" (every port with a unit now; with --simulate every demo port), or a
// comma-separated list, each named once.
std::optional<std::vector<std::string>> portsFrom(Context& ctx, const std::string& list, std::string& error) {
  std::vector<PluggedUnit> units;
  if (!pluggedUnits(ctx.options, units, error)) return std::nullopt;
  std::vector<std::string> ports;
  if (list == "all") {
    for (const PluggedUnit& u : units) ports.push_back(u.port.empty() ? u.node : u.port);
    if (ports.empty()) error = "--ports all: no unit is plugged in; name the ports (--ports 1-1,1-2)";
    return ports.empty() ? std::nullopt : std::optional(ports);
  }
  std::stringstream names(list);
  for (std::string name; std::getline(names, name, ',');) {
    const bool known = std::any_of(units.begin(), units.end(),
                                   [&](const PluggedUnit& u) { return name == u.port || name == u.node; });
    // A real port may be empty until its first unit comes; a simulated one is there or not at all.
    const bool portPath = !name.empty() && name.find_first_not_of("0123456789-.") == std::string::npos &&
                          name.find('-') != std::string::npos;
    if (!known && (ctx.options.simulate || !portPath)) {
      error = "--ports: no port '" + name + "' (unitctl list shows the ports)";
      return std::nullopt;
    }
    if (std::find(ports.begin(), ports.end(), name) != ports.end()) {
      error = "--ports: port " + name + " is named twice";
      return std::nullopt;
    }
    ports.push_back(name);
  }
  if (ports.empty()) error = "--ports takes all or a comma-separated list of ports";
  return ports.empty() ? std::nullopt : std::optional(ports);
}

// The supervisor's view of one port's worker.
struct PortWorker {
  std::string port;
  ChildProcess child;
  std::string out, err;  // what came so far, not yet a whole line
  bool outOpen = true, errOpen = true;
  int unit = 0;          // the unit in work (no record yet); 0 when none is
  std::string serial;    // the number handed to that unit
  int units = 0, passed = 0;
  int exitCode = -1;
};

void tell(PortWorker& w, const std::string& answer) {
  const std::string line = answer + '\n';
  if (w.child.in >= 0 && ::write(w.child.in, line.data(), line.size()) != ssize_t(line.size())) {
    ::close(w.child.in);  // gone: it sees no answer and stops
    w.child.in = -1;
  }
}

// The line over several ports: one worker process per port, each running the line's steps for
// the units of its port; the serial numbers of all ports come from one series kept here, the
// records go to one report. A worker that fails or crashes stops no other.
int runPorts(Context& ctx, const Args& args, const SerialSeries& start, long long count, const LinePlan& plan) {
  if (plan.leds)
    return ctx.fail(ExitUsage, "--tests leds asks the operator about one unit's LEDs: not with --ports");
  std::string error;
  const std::optional<std::vector<std::string>> ports = portsFrom(ctx, *args.value("ports"), error);
  if (!ports) return ctx.fail(ExitUsage, error);
  if (count < 0) count = ctx.options.simulate ? static_cast<long long>(ports->size()) : 0;

  LineReport report(args.value("report").value_or("unitctl-line.jsonl"));
  bool dropped = false;
  if (!report.open(error, &dropped)) return ctx.fail(ExitFailed, error);
  if (dropped) ctx.err << "unitctl: " << report.path() << " ended in an unfinished line; it was dropped\n";
  std::optional<SerialSeries> next;
  if (int rc = resumeSeries(ctx, start, report, next)) return rc;

  const Interrupt interrupt("\nunitctl: stopping every port after its current step (Ctrl-C again ends at once)\n");
  const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);  // a worker that is gone is seen at its end
  std::vector<PortWorker> workers;
  for (const std::string& port : *ports) {
    std::vector<std::string> argv = childOptions(ctx.options);
    argv.insert(argv.end(), {"--unit", port, "line", "--worker", "--config", *args.value("config"),
                             "--serial-start", start.current()});
    if (const auto tests = args.value("tests")) argv.insert(argv.end(), {"--tests", *tests});
    PortWorker w;
    w.port = port;
    w.child = startSelf(argv);
    if (w.child.pid < 0) {
      std::signal(SIGPIPE, oldPipe);
      for (PortWorker& started : workers) ::kill(started.child.pid, SIGINT), endChild(started.child);
      return ctx.fail(ExitFailed, "cannot start the worker of port " + port + ": " + std::strerror(errno));
    }
    workers.push_back(std::move(w));
  }
  ctx.err << "unitctl: the line runs on " << ports->size() << (ports->size() == 1 ? " port" : " ports") << ": ";
  for (std::size_t i = 0; i < ports->size(); ++i) ctx.err << (i ? ", " : "") << (*ports)[i];
  ctx.err << '\n' << std::flush;

  long long given = 0;
  int failed = 0, crashed = 0;
  bool usedUp = false, stoppedMidUnit = false, passedOn = false;
  std::string fatal;  // the report cannot be written: every port stops
  const auto stopAll = [&] {
    if (passedOn) return;
    passedOn = true;
    for (PortWorker& w : workers)
      if (w.child.pid > 0) ::kill(w.child.pid, SIGINT);
  };
  const auto keepRecord = [&](PortWorker& w, const std::string& line) {
    const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    if (record.value("port").toString() != fromUtf8(w.port) || record.value("unit").toInt() != w.unit) {
      tell(w, "fail the record names another port or unit");
      return;
    }
    if (!report.append(line, error)) {
      fatal = error;
      tell(w, "fail " + error);
      stopAll();
      return;
    }
    const std::string verdict = utf8(record.value("verdict").toString());
    ++w.units;
    if (verdict == "PASS")
      ++w.passed;
    else
      ++failed;
    if (verdict == "INTERRUPTED") stoppedMidUnit = true;
    if (ctx.options.json) ctx.out << line << '\n' << std::flush;
    std::ostream& term = ctx.options.json ? ctx.err : ctx.out;
    const std::string serial = utf8(record.value("serial").toString());
    term << "port " << w.port << "  unit " << w.unit << "  " << verdict << "  "
         << (serial.empty() ? "(no serial number)" : serial);
    if (record.contains("error")) term << "  " << utf8(record.value("error").toString());
    term << '\n' << std::flush;
    w.unit = 0;
    w.serial.clear();
    tell(w, "ok");
  };
  const auto answer = [&](PortWorker& w, const std::string& request) {
    if (request == "unit") {
      if (!next) usedUp = true;
      if (Interrupt::raised() || !fatal.empty() || !next || (count > 0 && given >= count)) return tell(w, "stop");
      w.unit = int(++given);
      w.serial.clear();
      return tell(w, "unit " + std::to_string(w.unit));
    }
    if (request == "serial") {
      if (!next) return tell(w, "none the serial series is used up");
      const std::optional<SerialSeries> following = next->next();
      // Kept before it is handed out: a crash from here on leaves a gap, never a number twice.
      if (!report.keepNextSerial(following ? LineReport::NextSerial{following->current()}
                                           : LineReport::NextSerial{next->current(), true},
                                 error))
        return tell(w, "none " + error);
      w.serial = next->current();
      next = following;
      return tell(w, "serial " + w.serial);
    }
    if (request.rfind("record ", 0) == 0) return keepRecord(w, request.substr(std::strlen("record ")));
  };
  // A worker that ended with a unit in work: that unit gets a FAIL record of its own here.
  const auto ended = [&](PortWorker& w) {
    w.exitCode = endChild(w.child);
    if (w.exitCode != ExitOk && w.exitCode != ExitFailed) ++crashed;  // its port stopped early
    if (w.unit == 0) return;
    UnitResult r;
    r.serial = w.serial;
    r.error = "the worker of port " + w.port + " ended unexpectedly (" +
              (w.exitCode > 128 ? "signal " + std::to_string(w.exitCode - 128)
                                : "exit code " + std::to_string(w.exitCode)) +
              ")";
    const std::string line = reportLine(w.unit, r, 0, w.port);
    keepRecord(w, line);
  };

  while (std::any_of(workers.begin(), workers.end(), [](const PortWorker& w) { return w.child.pid > 0; })) {
    if (Interrupt::raised()) stopAll();
    std::vector<pollfd> fds;
    std::vector<std::pair<PortWorker*, bool>> owners;  // worker, is standard output
    for (PortWorker& w : workers) {
      if (w.outOpen) fds.push_back({w.child.out, POLLIN, 0}), owners.push_back({&w, true});
      if (w.errOpen) fds.push_back({w.child.err, POLLIN, 0}), owners.push_back({&w, false});
    }
    if (::poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR) break;
    for (std::size_t f = 0; f < fds.size(); ++f) {
      if (fds[f].revents == 0) continue;
      PortWorker& w = *owners[f].first;
      const bool isOut = owners[f].second;
      char buffer[4096];
      const ssize_t n = ::read(fds[f].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      std::string& pending = isOut ? w.out : w.err;
      if (n > 0) pending.append(buffer, std::size_t(n));
      else (isOut ? w.outOpen : w.errOpen) = false;
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (isOut)
          answer(w, line);
        else
          ctx.err << "[" << w.port << "] " << line << '\n' << std::flush;
      }
    }
    for (PortWorker& w : workers)
      if (w.child.pid > 0 && !w.outOpen && !w.errOpen) ended(w);
  }
  std::signal(SIGPIPE, oldPipe);

  ctx.err << '\n';
  for (const PortWorker& w : workers)
    ctx.err << "port " << w.port << ": " << unitCount(w.units) << ", " << w.passed << " passed"
            << (w.exitCode != 0 && w.exitCode != ExitFailed ? " (its worker ended with code " +
                                                                   std::to_string(w.exitCode) + ")"
                                                             : "")
            << '\n';
  ctx.err << "unitctl: " << unitCount(int(given)) << ", " << failed << " failed; report in " << report.path()
          << '\n';
  if (!fatal.empty()) return ctx.fail(ExitFailed, "the line was stopped: " + fatal);
  if (Interrupt::raised()) ctx.err << "unitctl: the line was stopped\n";
  if (usedUp)
    ctx.err << "unitctl: the line stopped: the serial series is used up (" << start.last()
            << " was its last number); start a new one with --serial-start\n";
  if (!ctx.out) return ctx.fail(ExitFailed, "cannot write to the standard output");
  return failed == 0 && crashed == 0 && !stoppedMidUnit && !usedUp ? ExitOk : ExitFailed;
}

}  // namespace

std::vector<Command> lineCommands() {
  return {
      {{"line"},
       "--config FILE --serial-start SN",
       "production line: serial, configuration, self-tests, report",
       "Waits for a unit, then: connect, program the next serial number (SN counted\n"
       "up in its trailing digits; a unit already carrying a number of this series\n"
       "keeps it), write FILE (both copies, read back), run the checks, show PASS or\n"
       "FAIL (also on the unit's LEDs: green/green or red/red), append one JSON line\n"
       "to the report and wait for the unit to be unplugged. A restarted line goes\n"
       "on after the highest number of the series in the report, or from the one\n"
       "kept in REPORT.next-serial when that is further on; no number is given\n"
       "twice. The series' last number (all 9s) is given too, then the line stops.\n"
       "A FILE with lines that cannot be used is refused before any unit. Ctrl-C\n"
       "ends between units, or after the current step.\n"
       "--tests JOBS   comma-separated: usb, firmwares, flash, modem, tuner,\n"
       "               voltages, tune1, tune2, leds (asks on the terminal);\n"
       "               default all but leds\n"
       "--report FILE  the JSON-lines report (default unitctl-line.jsonl)\n"
       "--count N      stop after N units (default: until Ctrl-C; with --simulate 1)\n"
       "--ports all|PORT,...  one line per USB port at once (all: every port with a\n"
       "               unit now; unitctl list shows them), each port's units in a\n"
       "               process of its own; one series of serial numbers, one report\n"
       "               (each record with its port), PASS/FAIL per port. A unit that\n"
       "               fails stops no other port; Ctrl-C stops every port after its\n"
       "               current step. --count then counts the units of all ports\n"
       "               (with --simulate the default is one unit per port)\n"
       "--worker       (used by --ports) the line of the port chosen with --unit\n"
       "With --simulate each unit is a new one from the assembly line;\n"
       "VESTRANO_SIM_UNITS=N gives the line N ports (0-1 .. 0-N).\n"
       "Exit code 0 when every unit passed, 1 when one failed, the line was\n"
       "stopped mid-unit or the series was used up, 2 for bad input.\n"
       "Example: unitctl line --config site.txt --serial-start VST2607A00000001\n",
       {{"config", true},
        {"serial-start", true},
        {"tests", true},
        {"report", true},
        {"count", true},
        {"ports", true},
        {"worker", false}},
       0,
       0,
       runLine},
  };
}

}  // namespace unitctl
