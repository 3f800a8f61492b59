// firmware FILE.hex | database FILE.bin: programming the unit's flash, with a progress bar.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "Commands.h"
#include "HistoryCommands.h"
#include "Output.h"
#include "ProgressBar.h"
#include "Session.h"
#include "service/Callbacks.h"
#include "service/FirmwarePlan.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

// An Intel HEX file starts with a record mark (":"), blank lines aside.
bool looksLikeIntelHex(const std::string& path) {
  // A file that cannot be opened reads nothing, so the loop never runs and the result is false.
  std::ifstream in(path);
  char c = 0;
  // Whitespace is skipped, and the first other character decides. An empty file or one that holds
  // only whitespace is not taken as HEX.
  while (in.get(c))
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') return c == ':';
  return false;
}

void printPlan(Context& ctx, const std::string& path, const FirmwarePlan& plan, std::ostream& out) {
  // In JSON, each run gives its start, its end, its byte count (end - start) and its description.
  if (ctx.options.json) {
    QJsonArray runs;
    for (const FirmwarePlan::Run& run : plan.runs)
      runs.append(QJsonObject{{"start", qint64(run.start)}, {"end", qint64(run.end)},
                              {"bytes", qint64(run.end - run.start)}, {"what", run.what}});
    QJsonObject o{{"file", fromUtf8(path)},
                  {"regions", runs},
                  {"erasedBytes", qint64(plan.erasedBytes())},
                  {"configuration", plan.touchesConfiguration},
                  {"log", plan.touchesLog},
                  {"losses", QJsonArray::fromStringList(plan.losses())}};
    // A plan without a version gives JSON null rather than an empty string.
    o["version"] = plan.version.isEmpty() ? QJsonValue() : QJsonValue(plan.version);
    printJson(out, o);
    return;
  }
  // The text form goes to whichever stream the caller passes: the standard output for --plan, the
  // error output before a confirmation.
  out << "Updating from " << path << " erases and writes:\n";
  for (const QString& line : plan.lines()) out << "  " << utf8(line) << '\n';
}

// A file that overwrites the configuration or the log is updated only when asked again.
bool lossesConfirmed(Context& ctx, const Args& args, const FirmwarePlan& plan) {
  // When nothing is lost, or --yes was given, the update goes ahead without asking.
  if (plan.losses().isEmpty() || args.has("yes")) return true;
  // When stdin is not a terminal, no answer is read, so the update is refused rather than taking
  // an answer from a pipe or a file.
  if (::isatty(STDIN_FILENO) != 1) return false;
  ctx.err << "This update overwrites " << utf8(plan.losses().join(QStringLiteral(" and "))) << ".\n"
          << "Update anyway? [y/N] " << std::flush;
  std::string answer;
  std::getline(std::cin, answer);
  // Only "y", "Y" and "yes" accept. A bare Enter or end of input declines.
  return answer == "y" || answer == "Y" || answer == "yes";
}

int runFirmware(Context& ctx, const Args& args) {
  const std::string& path = args.positional()[0];
  // isFile() rejects directories and missing paths, and the ifstream checks that the file can
  // actually be read.
  if (!QFileInfo(fromUtf8(path)).isFile() || !std::ifstream(path))
    return ctx.fail(ExitUsage, "cannot open " + path);
  if (!looksLikeIntelHex(path)) return ctx.fail(ExitUsage, path + ": not an Intel HEX file");
  // The plan comes from the file alone: --plan never touches the unit.
  const FirmwarePlan plan = planFirmware(path);
  // A plan that cannot be read is a usage error, reported before any connection is made.
  if (!plan.readable)
    return ctx.fail(ExitUsage, path + ": " + utf8(plan.problem) + "; nothing was written to the unit");
  if (args.has("plan")) {
    printPlan(ctx, path, plan, ctx.out);
    // The exit status reflects whether the plan could really be written, for example to a closed
    // pipe.
    return ctx.out ? ExitOk : ctx.fail(ExitFailed, "cannot write to the standard output");
  }
  if (!plan.losses().isEmpty()) {
    // In JSON mode the plan is not shown on the error output, but the refusal message still names
    // what would be lost.
    if (!ctx.options.json) printPlan(ctx, path, plan, ctx.err);
    if (!lossesConfirmed(ctx, args, plan))
      return ctx.fail(ExitUsage, path + " overwrites " + utf8(plan.losses().join(QStringLiteral(" and "))) +
                                     "; not updated (--yes updates anyway)");
  }
  // The connection is made only after every check on the file has passed, so a bad file never
  // needs a unit.
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  bool updated = false;
  {
    // The inner scope ends the bar's line before "Firmware updated." or the failure message is
    // written.
    ProgressBar bar("Updating firmware", ctx.err);
    // The handler captures the bar by reference, so it is removed before the bar goes out of
    // scope.
    const auto handler = link.progressEvent.add([&bar](int value) { bar.update(value); });
    updated = link.loadFile(fromUtf8(path));
    link.progressEvent.remove(handler);
  }
  if (!updated) {
    // A file the import refused never reached the unit: bad input, said with its line.
    const HexImportReport hex = CUnitLink::getInstance().lastHexImport();
    // A nonzero HEX import result means the file itself was refused, which is a usage error. A
    // zero result means the failure came later, at the unit.
    if (hex.result != 0)
      return ctx.fail(ExitUsage, path + ": " + hex.problem + " (HEX import result " +
                                     std::to_string(hex.result) + "); nothing was written to the unit");
    return ctx.fail(ExitFailed, "firmware update failed");
  }
  ctx.err << "Firmware updated.\n";
  return ExitOk;
}

int runDatabase(Context& ctx, const Args& args) {
  const std::string& path = args.positional()[0];
  const QFileInfo file(fromUtf8(path));
  if (!file.isFile() || !std::ifstream(path)) return ctx.fail(ExitUsage, "cannot open " + path);
  // Only images of exactly 1024 or 2048 bytes are accepted; the message gives the actual size.
  if (file.size() != 1024 && file.size() != 2048)
    return ctx.fail(ExitUsage, path + ": a configuration database has 2048 or 1024 bytes, not " +
                                   std::to_string(file.size()));
  // The image is checked before connecting, so a refused image never reaches the unit.
  if (const QString refusal = UnitLink::databaseImageRefusal(path); !refusal.isEmpty())
    return ctx.fail(ExitUsage, path + ": " + utf8(refusal) + "; nothing was written to the unit");
  if (int rc = ctx.session.connect()) return rc;
  bool written = false;
  {
    // The wrapper leaves this call's progress unbound; the tool shows it.
    ProgressBar bar("Writing the database", ctx.err);
    // The AutoProgress is declared after the bar, so it is destroyed first and no progress reaches
    // a bar that is gone.
    AutoProgress progress(CUnitLink::getInstance(), [&bar](int value) { bar.update(value); });
    ConfigWrite write(QStringLiteral("unitctl database ") + fromUtf8(path));
    written = UnitLink::getInstance().loadBinaryDB(fromUtf8(path));
    // The history report is given the write record while it is still alive, whether or not the
    // write succeeded.
    reportHistory(ctx, write);
  }
  if (!written) return ctx.fail(ExitFailed, "writing the database failed");
  ctx.err << "Database written. Disconnect the unit to test the changes.\n";
  return ExitOk;
}

}  // namespace

// Both commands take a single FILE, which the handlers read as positional()[0]. --plan and --yes
// are read with args.has(), so they work as switches.
std::vector<Command> programCommands() {
  return {
      {{"firmware"},
       "[--plan] [--yes] FILE.hex",
       "update the unit's firmware from an Intel HEX file",
       "Erases, programs, verifies and signs; a progress bar shows on a terminal.\n"
       "--plan only lists what the file would erase and write (address ranges, sizes,\n"
       "the version its name states) and sends nothing to the unit. A file that\n"
       "overwrites the unit's configuration or event log is updated only after asking\n"
       "again, or with --yes.\n"
       "Example: unitctl firmware --plan vestrano-5.1.hex\n",
       {{"plan", false}, {"yes", false}},
       1,
       1,
       runFirmware},
      {{"database"},
       "FILE.bin",
       "program a .bin configuration database straight into the unit",
       "Example: unitctl database site.bin\n",
       {},
       1,
       1,
       runDatabase},
  };
}

}  // namespace unitctl
