// test [JOB...] | tune FREQ POL SR STD | tune --tp N: the factory self-tests and tuning.
#include <QJsonArray>
#include <QJsonObject>
#include <array>
#include <cstdlib>
#include <functional>
#include <span>

#include "Commands.h"
#include "ConfigSource.h"
#include "ConfigView.h"
#include "Output.h"
#include "Session.h"
#include "StationJobs.h"
#include "TransponderArgs.h"
#include "models/ConfigImage.h"
#include "models/TransponderEnums.h"
#include "service/StationChecks.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

// Every name is checked before the unit is connected, so a typo costs no connection. A name given
// twice runs twice, and no names at all runs the whole list.
int runTest(Context& ctx, const Args& args) {
  std::vector<StationJob> checks;
  for (const std::string& name : args.positional()) {
    const std::optional<StationJob> check = findStationJob(name);
    if (!check) return ctx.fail(ExitUsage, "unknown test job '" + name + "' (" + stationJobNames() + ")");
    checks.push_back(*check);
  }
  if (checks.empty()) checks = stationJobs();
  if (int rc = ctx.session.connect()) return rc;

  auto& link = UnitLink::getInstance();
  bool allPassed = true;
  QJsonArray results;
  for (const StationJob& check : checks) {
    QString caption;
    // A failed job does not stop the run: every job runs, and the exit code reflects all of them.
    const bool passed = check.run(link, caption);
    allPassed = allPassed && passed;
    if (ctx.options.json)
      results.append(
          QJsonObject{{"job", QString::fromStdString(check.name)}, {"caption", caption}, {"passed", passed}});
    else
      ctx.out << (passed ? "PASS  " : "FAIL  ") << check.name
              << std::string(check.name.size() < 11 ? 11 - check.name.size() : 1, ' ') << utf8(caption)
              << std::endl;
  }
  // JSON output is one array printed after the last job, never a line per job.
  if (ctx.options.json) printJson(ctx.out, results);
  return allPassed ? ExitOk : ExitFailed;
}

// Expects a connected session; runTune gets one from transponderFromArgs, which connects before it
// returns ExitOk.
int tuneAndReport(Context& ctx, const Transponder& tp) {
  auto& link = UnitLink::getInstance();
  const bool locked = link.tune(tp);
  float level = 0;
  // The level is read only after a lock. Without one it is shown as null in JSON and left out of
  // the text.
  const bool measured = locked && link.signalLevel(&level);
  const std::string what =
      utf8(tp.tuneString()) + " " + std::to_string(tp.SymbolRate()) + " " + utf8(memberName(tp.Standard()));
  if (ctx.options.json) {
    QJsonObject o{
        {"transponder", QString::fromStdString(what)}, {"lband", tp.Frequency()}, {"locked", locked}};
    o["signalDbm"] = measured ? QJsonValue(double(level)) : QJsonValue();
    printJson(ctx.out, o);
  } else {
    // Both status words are padded to 12 characters, so the transponder text lines up.
    ctx.out << (locked ? "Locked      " : "Not locked  ") << what << "  (L-band " << tp.Frequency()
            << " MHz)";
    if (measured) ctx.out << ", signal " << number(level) << " dBm";
    ctx.out << '\n';
  }
  // The report is printed even when the tuner did not lock, and the failure message follows it.
  return locked ? ExitOk : ctx.fail(ExitFailed, "the tuner did not lock on " + what);
}

int runTune(Context& ctx, const Args& args) {
  Transponder tp;
  // transponderFromArgs reports its own errors, so its code is passed on unchanged.
  if (int rc = transponderFromArgs(ctx, args, "unitctl tune FREQ POL SR STD, or unitctl tune --tp N", tp))
    return rc;
  return tuneAndReport(ctx, tp);
}

}  // namespace

std::vector<Command> testCommands() {
  return {
      {{"test"},
       "[JOB...]",
       "run the test station's unattended checks (all, or the jobs named)",
       "Jobs, in the station's order: usb, firmwares, flash, modem, tuner, voltages (or their\n"
       "self-test numbers 0..5), tune1 (11953 MHz horizontal) and tune2 (10817 MHz vertical).\n"
       "Exit code 0 when every job passed, 1 when one failed.\n"
       "Example: unitctl test firmwares voltages\n",
       {},
       0,
       stationJobs().size(),
       runTest},
      {{"tune"},
       "FREQ POL SR STD | --tp N",
       "tune a transponder and show lock and signal",
       "FREQ in MHz (the LNB's fixed oscillators give the L-band frequency), POL H or V, SR in kS/s,\n"
       "STD S1 or S2. --tp N tunes transponder N of the unit's list with its switching command.\n"
       "Exit code 1 when the tuner does not lock.\n"
       "Example: unitctl tune 11953 H 27500 S1\n",
       {{"tp", true}},
       0,
       4,
       runTune},
  };
}

}  // namespace unitctl
