/*
 * Reads a configuration from the unit or from a .bin/.txt file into a Database, and turns encoder
 * or unit-write errors into messages and exit codes. Reading the unit connects the session first,
 * then loads the properties, then the transponders with those properties' oscillators. File reads
 * are strict or lenient about ignored text lines, depending on whether the caller gives a
 * consequence text.
 */
#include "ConfigSource.h"

#include <span>

#include "Output.h"
#include "Session.h"
#include "models/ConfigImage.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

int readUnitConfiguration(Context& ctx, Database& db) {
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  // A fresh properties object is created on each read, so nothing carries over from an earlier
  // read into db.
  db.genProps = std::make_shared<GenericProperties>();
  if (!link.importProperties(*db.genProps))
    return ctx.fail(ExitFailed, "cannot read the configuration from the unit");
  // The transponders convert with the oscillators of the properties they belong to.
  const QList<quint16> lofs = db.genProps->tp_lof();
  Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
  // The import fills this starting list of unused entries, and the list is moved into db only on
  // success.
  TransponderList list = unusedTransponders();
  if (!link.importTransponders(list))
    return ctx.fail(ExitFailed, "cannot read the transponder list from the unit");
  db.tpList = std::move(list);
  return ExitOk;
}

int readConfigurationFile(Context& ctx, const std::string& path, Database& db, const std::string& whatIsLost) {
  // The name goes to the file system as given (bytes passed through, whatever their encoding).
  if (UnitLink::checkPathExtension(path) == UnitLink::FileKind::None)
    return ctx.fail(ExitUsage, path + ": a configuration file is named .bin or .txt");
  if (!UnitLink::getInstance().importDbFromPath(path, db))
    return ctx.fail(ExitUsage, path + ": " + utf8(db.failure) + "; nothing was used");
  // Strict mode prints every note, then refuses. If there are 5 ignored lines but only 3 notes, it
  // adds "(2 more)".
  if (db.ignoredLines > 0 && !whatIsLost.empty()) {
    for (const QString& note : db.ignoredLineNotes) ctx.err << "unitctl: " << path << ": " << utf8(note) << '\n';
    if (db.ignoredLineNotes.size() < db.ignoredLines)
      ctx.err << "unitctl:   (" << db.ignoredLines - db.ignoredLineNotes.size() << " more)\n";
    const bool one = db.ignoredLines == 1;
    return ctx.fail(ExitUsage, path + ": " + std::to_string(db.ignoredLines) + (one ? " line" : " lines") +
                                   " ignored (listed above): " + whatIsLost);
  }
  // Lenient mode prints a count only, and the notes themselves only with --verbose.
  if (db.ignoredLines > 0) {
    ctx.err << "unitctl: " << path << ": " << db.ignoredLines << (db.ignoredLines == 1 ? " line" : " lines")
            << " ignored" << (ctx.options.verbose ? "" : "; --verbose shows them") << '\n';
    if (ctx.options.verbose) {
      for (const QString& note : db.ignoredLineNotes) ctx.err << "unitctl:   " << utf8(note) << '\n';
      if (db.ignoredLineNotes.size() < db.ignoredLines)
        ctx.err << "unitctl:   (" << db.ignoredLines - db.ignoredLineNotes.size() << " more)\n";
    }
  }
  return ExitOk;
}

int readConfiguration(Context& ctx, const std::optional<std::string>& file, Database& db) {
  return file ? readConfigurationFile(ctx, *file, db) : readUnitConfiguration(ctx, db);
}

// A write cut midway can leave the new general sector beside the old transponder sector (or one
// copy new and one old), each valid on its own: the user must know to write again.
int unitWriteFailure(Context& ctx, UnitLinkErrors err) {
  // Line breaks in the partial-write text become blanks, keeping the message on one line.
  if (err == ERR_WRITE_FAILED) return ctx.fail(ExitFailed, utf8(partialWriteMessage().replace(u'\n', u' ')));
  // Wrong parameters count as a usage error, and every other error as a failure.
  return ctx.fail(err == ERR_WRONG_PARAMS ? ExitUsage : ExitFailed, utf8(errorMessage(err)));
}

int encodeFailure(Context& ctx, const Database& db) {
  if (db.lastError == ERR_WRONG_PARAMS) return ctx.fail(ExitFailed, utf8(errorMessage(ERR_WRONG_PARAMS)));
  return ctx.fail(ExitFailed, "cannot encode the configuration");
}

int saveConfigurationFile(Context& ctx, const std::string& path, Database& db) {
  if (UnitLink::getInstance().exportDbToPath(path, db)) return ExitOk;
  // A file-write error names the path and reason. Any other exporter failure is reported as an
  // encoding failure.
  return db.lastError == ERR_WRITE_FAILED
             ? ctx.fail(ExitFailed, "cannot write " + path + ": " + utf8(db.failure))
             : encodeFailure(ctx, db);
}

}  // namespace unitctl
