// config history | restore: what each unit held before every configuration write, kept by the
// device service under the user's data folder, and writing one of them back.
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include "Commands.h"
#include "ConfigSource.h"
#include "HistoryCommands.h"
#include "Output.h"
#include "Session.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

// The unit whose history is meant: --serial SERIAL (no unit needed), else the unit attached or
// chosen with --unit (its serial number as it reads it).
int historyUnit(Context& ctx, const std::optional<std::string>& unit, QString& serial) {
  // With --serial no unit is contacted: the text is accepted only if ConfigHistory::folderName
  // returns it unchanged, i.e. it can serve as its own folder name.
  if (unit) {
    serial = fromUtf8(*unit);
    if (ConfigHistory::folderName(serial) != serial)
      return ctx.fail(ExitUsage, "--serial takes a serial number (letters, digits, - and _)");
    return ExitOk;
  }
  if (int rc = ctx.session.connect()) return rc;
  // Trimmed so that stray whitespace in the stored serial does not pick a different history
  // folder.
  serial = UnitLink::getInstance().readSerialNumber().trimmed();
  return ExitOk;
}

// Problems are entries the listing skipped; they go to the error output in both text and JSON
// mode, and JSON also lists them under "skipped".
void reportProblems(Context& ctx, const HistoryListing& listing) {
  for (const QString& problem : listing.problems) ctx.err << "unitctl: " << utf8(problem) << '\n';
}

// Entry `number` (1 the newest) of the listing, or the exit code after a message.
int pickEntry(Context& ctx, const HistoryListing& listing, const std::string& text, HistoryEntry& entry) {
  // Two checks: the parse accepts only 1 up to kKeptPerUnit, then the number is compared with the
  // entries actually present. With 3 entries, "5" passes the parse but gets the "no history entry"
  // message; entries are newest first, so N maps to index N-1.
  const auto number = parseInteger(text, 1, ConfigHistory::kKeptPerUnit);
  if (!number) return ctx.fail(ExitUsage, "N is a history entry's number, 1 (the newest) or more");
  if (*number > listing.entries.size())
    return ctx.fail(ExitUsage, "there is no history entry " + text + " (unitctl config history lists " +
                                   std::to_string(listing.entries.size()) + ")");
  entry = listing.entries[qsizetype(*number - 1)];
  return ExitOk;
}

// Text output uses local time; the JSON output gives the same moment in UTC ISO form.
std::string dateText(const QDateTime& when) {
  return utf8(when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// A serial that folderName would alter is not printed as read.
std::string unitName(const QString& serial) {
  return ConfigHistory::folderName(serial) == serial ? utf8(serial) : "without a serial number";
}

// Entries are numbered from 1 in listing order, the same numbering pickEntry and config restore N
// use.
int runHistory(Context& ctx, const Args& args) {
  QString serial;
  if (int rc = historyUnit(ctx, args.value("serial"), serial)) return rc;
  const HistoryListing listing = ConfigHistory::list(serial);
  reportProblems(ctx, listing);
  if (ctx.options.json) {
    QJsonArray entries;
    int number = 0;
    for (const HistoryEntry& e : listing.entries)
      entries.append(QJsonObject{{"number", ++number},
                                 {"id", e.id},
                                 {"date", e.when.toUTC().toString(Qt::ISODate)},
                                 {"replacedBy", e.writer},
                                 {"changes", e.summary}});
    printJson(ctx.out, QJsonObject{{"unit", ConfigHistory::folderName(serial)},
                                   {"folder", ConfigHistory::unitFolder(serial)},
                                   {"kept", ConfigHistory::kKeptPerUnit},
                                   {"entries", entries},
                                   {"skipped", QJsonArray::fromStringList(listing.problems)}});
    return ExitOk;
  }
  if (listing.entries.isEmpty()) {
    ctx.out << "No configuration history for the unit " << unitName(serial) << ".\n";
    return ExitOk;
  }
  ctx.out << "Configurations the unit " << unitName(serial) << " held, newest first (the newest "
          << ConfigHistory::kKeptPerUnit << " are kept in " << utf8(ConfigHistory::unitFolder(serial)) << "):\n";
  std::vector<Row> rows;
  int number = 0;
  for (const HistoryEntry& e : listing.entries)
    rows.push_back({std::to_string(++number), dateText(e.when), utf8(e.writer), utf8(e.summary)});
  printTable(ctx.out, {"N", "Date", "Replaced by", "Changes"}, rows);
  ctx.out << "unitctl config restore N writes one back; unitctl config diff history:N device compares.\n";
  return ExitOk;
}

// The entry is picked from the connected unit's own history, since the serial is read from the
// unit before listing.
int runRestore(Context& ctx, const Args& args) {
  const std::string& n = args.positional()[0];
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  const QString serial = link.readSerialNumber().trimmed();
  const HistoryListing listing = ConfigHistory::list(serial);
  reportProblems(ctx, listing);
  HistoryEntry entry;
  if (int rc = pickEntry(ctx, listing, n, entry)) return rc;

  // The block ends the ConfigWrite with the two sector writes, and reportHistory finishes it
  // before the unit is read back.
  bool written = false;
  {
    // The restore is a write like any other: what it replaces is kept too.
    ConfigWrite write(QStringLiteral("unitctl config restore %1 (%2)").arg(fromUtf8(n), entry.id));
    // Both copies of each sector pair are written; the && means the transponder pair is attempted
    // only if the general pair succeeded.
    written = link.writeSectorPair(entry.general, flash::kGeneral1, flash::kGeneral2) &&
              link.writeSectorPair(entry.transponders, flash::kTransponders1, flash::kTransponders2);
    reportHistory(ctx, write);
  }
  if (!written) return unitWriteFailure(ctx, ERR_WRITE_FAILED);
  // What is reported is what the unit now holds.
  QByteArray general, transponders;
  // Only the first copy of each pair is read back for the check.
  if (!link.readSector(flash::kGeneral1, general) || !link.readSector(flash::kTransponders1, transponders))
    return ctx.fail(ExitFailed, "the configuration was written but could not be read back");
  // Only the first 1020 bytes are compared, because the bytes after them are stamped again by the
  // write and differ from the stored entry.
  constexpr qsizetype kPayload = 1020;  // the trailer is stamped again on every write
  if (general.first(kPayload) != entry.general.first(kPayload) ||
      transponders.first(kPayload) != entry.transponders.first(kPayload))
    return ctx.fail(ExitFailed, "the unit does not hold the restored configuration; write it again");
  ctx.err << "Configuration of " << dateText(entry.when) << " restored (what it replaced is kept: unitctl config "
          << "history). Disconnect the unit to test the changes.\n";
  return ExitOk;
}

}  // namespace

// finish() comes first, so the notes it leaves (why no entry was kept, older entries dropped) are
// all printed.
void reportHistory(Context& ctx, ConfigWrite& write) {
  write.finish();
  for (const QString& note : write.notes()) ctx.err << "unitctl: " << utf8(note) << '\n';
}

// rfind at position 0 tests only the start of the text, so "history:" must be a prefix.
bool isHistorySide(const std::string& side) { return side.rfind("history:", 0) == 0; }

int readHistorySide(Context& ctx, const std::string& side, Database& db) {
  if (int rc = ctx.session.connect()) return rc;
  const HistoryListing listing = ConfigHistory::list(UnitLink::getInstance().readSerialNumber().trimmed());
  reportProblems(ctx, listing);
  HistoryEntry entry;
  // substr(8) drops the eight characters of "history:", so "history:3" picks entry 3; "history:"
  // alone leaves an empty number, which pickEntry refuses.
  if (int rc = pickEntry(ctx, listing, side.substr(8), entry)) return rc;
  // Decodes the stored sector images into db without touching the unit, so a history side can be
  // compared like any other.
  UnitLink::importDbSectors(entry.general, entry.transponders, db);
  return ExitOk;
}

std::vector<Command> historyCommands() {
  return {
      {{"config", "history"},
       "[--serial SERIAL]",
       "list the configurations the unit held before each write",
       "Every write of the unit's configuration (config write, config set, tp set, database,\n"
       "line, config restore, the desktop program) first keeps what the unit held, under\n"
       "$XDG_DATA_HOME/vestrano/history/SERIAL/ (readable by you only; the newest 50 per unit).\n"
       "Lists them newest first: date, what replaced it, which settings it changed.\n"
       "The unit is the one attached (or chosen with --unit); --serial SERIAL lists the\n"
       "history of a unit that is not plugged in.\n"
       "Example: unitctl config history\n",
       {{"serial", true}},
       0,
       0,
       runHistory},
      {{"config", "restore"},
       "N",
       "write configuration N of config history back into the unit",
       "The sectors go back byte for byte (both copies); what they replace is kept in the\n"
       "history too, so a restore can itself be undone.\n"
       "Example: unitctl config restore 1\n",
       {},
       1,
       1,
       runRestore},
  };
}

}  // namespace unitctl
