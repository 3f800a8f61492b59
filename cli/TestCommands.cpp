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
#include "vestrano/config/ConfigImage.h"
#include "vestrano/config/TransponderEnums.h"
#include "vestrano/core/StationChecks.h"
#include "vestrano/core/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

// The test station's checks that need no operator, as the station runs them: the six self-tests,
// then the two reference transponders.
struct Check {
  std::string name;
  std::string number;  // a self-test's job number, also accepted as its name
  std::function<bool(UnitLink&, QString& caption)> run;  // the caption as the station shows it after
};

std::vector<Check> stationChecks() {
  std::vector<Check> checks;
  for (const station::SelfTest& test : station::selfTests())
    checks.push_back({test.name, std::to_string(int(test.job)), [test](UnitLink& link, QString& caption) {
                        caption = QString::fromLatin1(test.caption);
                        return (link.*test.run)();
                      }});
  int number = 1;
  for (const Transponder& tp : station::referenceTransponders())
    checks.push_back({"tune" + std::to_string(number++), {}, [tp](UnitLink& link, QString& caption) {
                        const station::TuneCheck check = station::runTuneCheck(link, tp);
                        caption = check.passed() ? station::tunedCaption(tp, check.signal.levelDbm)
                                                 : station::tuneCaption(tp);
                        return check.passed();
                      }});
  return checks;
}

std::optional<Check> findCheck(const std::string& name) {
  for (const Check& check : stationChecks())
    if (name == check.name || (!check.number.empty() && name == check.number)) return check;
  return std::nullopt;
}

int runTest(Context& ctx, const Args& args) {
  std::vector<Check> checks;
  for (const std::string& name : args.positional()) {
    const std::optional<Check> check = findCheck(name);
    if (!check)
      return ctx.fail(ExitUsage, "unknown test job '" + name +
                                     "' (usb, firmwares, flash, modem, tuner, voltages, tune1, tune2)");
    checks.push_back(*check);
  }
  if (checks.empty()) checks = stationChecks();
  if (int rc = ctx.session.connect()) return rc;

  auto& link = UnitLink::getInstance();
  bool allPassed = true;
  QJsonArray results;
  for (const Check& check : checks) {
    QString caption;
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
  if (ctx.options.json) printJson(ctx.out, results);
  return allPassed ? ExitOk : ExitFailed;
}

std::optional<POLARIZATION> parsePolarizationArg(const std::string& text) {
  if (text == "H" || text == "h") return POLARIZATION::HORIZONTAL;
  if (text == "V" || text == "v") return POLARIZATION::VERTICAL;
  return parsePolarization(fromUtf8(text));
}

std::optional<DVB_STD> parseStandardArg(const std::string& text) {
  if (text == "S1" || text == "DVB-S" || text == "s1") return DVB_STD::DVB_S1;
  if (text == "S2" || text == "DVB-S2" || text == "s2") return DVB_STD::DVB_S2;
  return parseStandard(fromUtf8(text));
}

std::optional<int> parseNumber(const std::string& text, int low, int high) {
  const auto value = parseInteger(text, low, high);
  if (!value) return std::nullopt;
  return int(*value);
}

int tuneAndReport(Context& ctx, const Transponder& tp) {
  auto& link = UnitLink::getInstance();
  const bool locked = link.tune(tp);
  float level = 0;
  const bool measured = locked && link.signalLevel(&level);
  const std::string what =
      utf8(tp.tuneString()) + " " + std::to_string(tp.SymbolRate()) + " " + utf8(memberName(tp.Standard()));
  if (ctx.options.json) {
    QJsonObject o{
        {"transponder", QString::fromStdString(what)}, {"lband", tp.Frequency()}, {"locked", locked}};
    o["signalDbm"] = measured ? QJsonValue(double(level)) : QJsonValue();
    printJson(ctx.out, o);
  } else {
    ctx.out << (locked ? "Locked      " : "Not locked  ") << what << "  (L-band " << tp.Frequency()
            << " MHz)";
    if (measured) ctx.out << ", signal " << number(level) << " dBm";
    ctx.out << '\n';
  }
  return locked ? ExitOk : ctx.fail(ExitFailed, "the tuner did not lock on " + what);
}

int runTune(Context& ctx, const Args& args) {
  const auto& p = args.positional();
  if (const auto n = args.value("tp")) {
    if (!p.empty()) return ctx.fail(ExitUsage, "give either --tp N or FREQ POL SR STD");
    const auto number = parseNumber(*n, 1, int(kTransponderCount));
    if (!number) return ctx.fail(ExitUsage, "--tp takes a transponder number 1..32");
    Database db;
    if (int rc = readUnitConfiguration(ctx, db)) return rc;
    const Transponder& tp = (*db.tpList)[*number - 1];
    if (!inUse(tp)) return ctx.fail(ExitUsage, "transponder " + *n + " is not in use");
    return tuneAndReport(ctx, tp);
  }
  if (p.size() != 4)
    return ctx.fail(ExitUsage, "usage: unitctl tune FREQ POL SR STD, or unitctl tune --tp N");
  const auto frequency = parseNumber(p[0], 1, Transponder::kMaxFrequency);
  const auto polarization = parsePolarizationArg(p[1]);
  const auto symbolRate = parseNumber(p[2], 1000, 65534);
  const auto standard = parseStandardArg(p[3]);
  if (!frequency) return ctx.fail(ExitUsage, "FREQ: a transponder frequency in MHz, e.g. 11953");
  if (!polarization) return ctx.fail(ExitUsage, "POL: H or V (HORIZONTAL, VERTICAL)");
  if (!symbolRate) return ctx.fail(ExitUsage, "SR: a symbol rate in kS/s, e.g. 27500");
  if (!standard) return ctx.fail(ExitUsage, "STD: S1 or S2 (DVB_S1, DVB_S2)");
  if (int rc = ctx.session.connect()) return rc;
  return tuneAndReport(ctx, Transponder(*frequency, *polarization, uint16_t(*symbolRate), *standard));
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
       stationChecks().size(),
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
