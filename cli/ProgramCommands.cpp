// firmware FILE.hex | database FILE.bin: programming the unit's flash, with a progress bar.
#include <QFileInfo>
#include <fstream>

#include "Commands.h"
#include "Output.h"
#include "ProgressBar.h"
#include "Session.h"
#include "service/Callbacks.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

// An Intel HEX file starts with a record mark (":"), blank lines aside.
bool looksLikeIntelHex(const std::string& path) {
  std::ifstream in(path);
  char c = 0;
  while (in.get(c))
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') return c == ':';
  return false;
}

int runFirmware(Context& ctx, const Args& args) {
  const std::string& path = args.positional()[0];
  if (!QFileInfo(fromUtf8(path)).isFile() || !std::ifstream(path))
    return ctx.fail(ExitUsage, "cannot open " + path);
  if (!looksLikeIntelHex(path)) return ctx.fail(ExitUsage, path + ": not an Intel HEX file");
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  bool updated = false;
  {
    ProgressBar bar("Updating firmware", ctx.err);
    const auto handler = link.progressEvent.add([&bar](int value) { bar.update(value); });
    updated = link.loadFile(fromUtf8(path));
    link.progressEvent.remove(handler);
  }
  if (!updated) {
    // A file the import refused never reached the unit: bad input, said with its line.
    const HexImportReport hex = CUnitLink::getInstance().lastHexImport();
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
  if (file.size() != 1024 && file.size() != 2048)
    return ctx.fail(ExitUsage, path + ": a configuration database has 2048 or 1024 bytes, not " +
                                   std::to_string(file.size()));
  if (const QString refusal = UnitLink::databaseImageRefusal(path); !refusal.isEmpty())
    return ctx.fail(ExitUsage, path + ": " + utf8(refusal) + "; nothing was written to the unit");
  if (int rc = ctx.session.connect()) return rc;
  bool written = false;
  {
    // The wrapper leaves this call's progress unbound; the tool shows it.
    ProgressBar bar("Writing the database", ctx.err);
    AutoProgress progress(CUnitLink::getInstance(), [&bar](int value) { bar.update(value); });
    written = UnitLink::getInstance().loadBinaryDB(fromUtf8(path));
  }
  if (!written) return ctx.fail(ExitFailed, "writing the database failed");
  ctx.err << "Database written. Disconnect the unit to test the changes.\n";
  return ExitOk;
}

}  // namespace

std::vector<Command> programCommands() {
  return {
      {{"firmware"},
       "FILE.hex",
       "update the unit's firmware from an Intel HEX file",
       "Erases, programs, verifies and signs; a progress bar shows on a terminal.\n"
       "Example: unitctl firmware vestrano-5.1.hex\n",
       {},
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
