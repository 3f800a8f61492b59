// config read | write | show | get | set | export: the configuration in the unit and in files.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <span>

#include "Commands.h"
#include "ConfigSource.h"
#include "ConfigView.h"
#include "HistoryCommands.h"
#include "Output.h"
#include "Secrets.h"
#include "Session.h"
#include "models/ValueGate.h"
#include "unitlink/codecs/AtomicFile.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

// When tpList is unset this gives an empty span, so callers simply loop over no transponders.
std::span<const Transponder> transponders(const Database& db) {
  if (!db.tpList) return {};
  return {db.tpList->constData(), std::size_t(db.tpList->size())};
}

// A file in the format asked for, whatever the target's name: the wrapper writes it under a
// name with the right extension, the bytes then go where they were asked to.
bool encodeFile(Database& db, const char* extension, QByteArray& bytes) {
  // The folder, and the file written into it, are removed when `folder` goes out of scope, which
  // is after the bytes are read.
  QTemporaryDir folder;
  if (!folder.isValid()) return false;
  // The extension alone picks the encoding: "txt" gives configuration.txt and "bin" gives
  // configuration.bin.
  const QString path = folder.filePath(QStringLiteral("configuration.") + QLatin1StringView(extension));
  if (!UnitLink::getInstance().exportDb(path, db)) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return true;
}

// A file holding the SIM PIN is readable by its owner only.
unitlink::codecs::NewFileAccess accessFor(const Database& db) {
  // A missing genProps, or an empty PIN, keeps the default access.
  return db.genProps && !db.genProps->PIN().isEmpty() ? unitlink::codecs::NewFileAccess::OwnerOnly
                                                      : unitlink::codecs::NewFileAccess::Default;
}

int deliver(Context& ctx, const std::string& target, const QByteArray& bytes, const Database& db) {
  // "-" means the standard output, with no temporary file and no access mode.
  if (target == "-") {
    ctx.out.write(bytes.constData(), bytes.size());
    ctx.out.flush();
    // The stream state after the flush decides the exit code. No message is written here.
    return ctx.out ? ExitOk : ExitFailed;  // unitctl reports the output error once, at its end
  }
  // errno is read as the argument, right after the failed write, so the message gets that write's
  // error.
  if (!unitlink::codecs::writeFileAtomically(
          target, std::string_view(bytes.constData(), std::size_t(bytes.size())), accessFor(db)))
    return ctx.fail(ExitFailed, unitlink::codecs::writeFailure(target, errno));
  return ExitOk;
}

// Only the --out name is checked before the unit is read. The --json refusal below comes after the
// read.
int runRead(Context& ctx, const Args& args) {
  const auto out = args.value("out");
  // A name that is neither .bin nor .txt is refused before any connection is made.
  if (out && UnitLink::checkPathExtension(*out) == UnitLink::FileKind::None)
    return ctx.fail(ExitUsage, *out + ": name the file .bin or .txt");
  Database db;
  if (int rc = readUnitConfiguration(ctx, db)) return rc;
  if (!out) {
    if (ctx.options.json)
      return ctx.fail(ExitUsage, "config read prints the text configuration; as JSON: unitctl --json config show");
    QByteArray text;
    // The text form is produced through encodeFile's temporary .txt and then printed through
    // deliver's "-" path.
    if (!encodeFile(db, "txt", text)) return encodeFailure(ctx, db);
    return deliver(ctx, "-", text, db);
  }
  if (int rc = saveConfigurationFile(ctx, *out, db)) return rc;
  // The confirmation goes to the error stream, so the standard output carries only data.
  ctx.err << "Configuration saved in " << *out << '\n';
  return ExitOk;
}

// A single-cable tuning word out of its frame's range is refused before the unit is touched.
int checkFrames(Context& ctx, const Database& db) {
  // Only transponders in use are checked, and the first offender stops the loop. Index 0 is
  // reported as "transponder 1".
  for (const Transponder& tp : transponders(db)) {
    const QString limit = tp.frameLimitError();
    if (inUse(tp) && !limit.isEmpty())
      return ctx.fail(ExitUsage, "transponder " + std::to_string(tp.Index() + 1) + ": " + utf8(limit));
  }
  return ExitOk;
}

// Order: read the file strictly, check frames, connect, write the general properties then the
// transponders, record history, save the session. Any failure before the write leaves the unit
// untouched.
int runWrite(Context& ctx, const Args& args) {
  Database db;
  // Passing the consequence text makes a .txt with ignored lines a refusal instead of a warning.
  if (int rc = readConfigurationFile(ctx, args.positional()[0], db,
                                    "the unit would be left without those settings; nothing was written"))
    return rc;
  if (int rc = checkFrames(ctx, db)) return rc;
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  UnitLinkErrors err = ERR_NONE;
  {
    ConfigWrite write(QStringLiteral("unitctl config write ") + fromUtf8(args.positional()[0]));
    // With &&, the transponders are written only after the properties succeed. Only
    // exportProperties fills err, so a transponder failure leaves ERR_NONE, which the mapping
    // below turns into ERR_WRITE_FAILED.
    const bool written = link.exportProperties(*db.genProps, err) && link.exportTransponders(*db.tpList);
    // History is reported whether the write succeeded or not. The block scope then ends `write`
    // before the session is saved.
    reportHistory(ctx, write);
    if (!written) return unitWriteFailure(ctx, err == ERR_NONE ? ERR_WRITE_FAILED : err);
  }
  // The session is saved only after a successful write. Its nonzero code is returned unchanged.
  if (int rc = ctx.session.save()) return rc;
  ctx.err << "Configuration written to the unit. Disconnect the unit to test the changes.\n";
  return ExitOk;
}

int runShow(Context& ctx, const Args& args) {
  Database db;
  if (int rc = readConfiguration(ctx, args.value("from"), db)) return rc;
  const GenericProperties& props = *db.genProps;
  // JSON lists every property in grid order with the PIN masked. "description" is added only when
  // that text is non-empty.
  if (ctx.options.json) {
    QJsonArray list;
    for (const PropertyInfo* info : propertiesInGridOrder()) {
      QJsonObject o{{"name", info->name},
                    {"category", info->category},
                    {"displayName", QString::fromStdString(visibleName(*info))},
                    {"value", maskedJson(props, *info)}};
      if (info->description[0] != '\0') o["description"] = QString::fromUtf8(info->description);
      list.append(o);
    }
    printJson(ctx.out,
              QJsonObject{{"properties", list}, {"transponders", transpondersJson(transponders(db))}});
    return ExitOk;
  }
  // The start value differs from the first real category (for example "MAIN"), so the first pass
  // takes up the category, and that pass's flush prints nothing because no rows exist yet.
  std::string category = "-";
  std::vector<Row> rows;
  auto flush = [&] {
    if (rows.empty()) return;
    // Properties with an empty category are headed PLAIN FIELDS. categoryRank sorts them last.
    ctx.out << (category.empty() ? "PLAIN FIELDS" : category) << '\n';
    printTable(ctx.out, {"  Parameter", "Name", "Value"}, rows);
    ctx.out << '\n';
    rows.clear();
  };
  for (const PropertyInfo* info : propertiesInGridOrder()) {
    if (category != info->category) {
      flush();
      category = info->category;
    }
    // The value shown is masked, so the table never prints the PIN itself.
    rows.push_back({"  " + visibleName(*info), info->name, propertyText(props, *info, true)});
  }
  flush();
  std::vector<Row> tpRows;
  // Unused slots are skipped, so the count in the heading is the in-use count, not the list size.
  for (const Transponder& tp : transponders(db))
    if (inUse(tp)) tpRows.push_back(transponderRow(tp));
  ctx.out << "TRANSPONDER LIST (" << tpRows.size() << " in use)\n";
  printTable(ctx.out, transponderHeader(), tpRows);
  return ExitOk;
}

// On an unknown name the message is already printed here. Callers only return ExitUsage.
const PropertyInfo* knownProperty(Context& ctx, const std::string& name) {
  const PropertyInfo* info = findProperty(QAnyStringView(QString::fromStdString(name)));
  if (!info) ctx.fail(ExitUsage, "unknown parameter '" + name + "' (unitctl config show lists them)");
  return info;
}

int runGet(Context& ctx, const Args& args) {
  const PropertyInfo* info = knownProperty(ctx, args.positional()[0]);
  if (!info) return ExitUsage;
  Database db;
  if (int rc = readConfiguration(ctx, args.value("from"), db)) return rc;
  if (ctx.options.json)
    printJson(ctx.out, QJsonObject{{"name", info->name}, {"value", propertyJson(*db.genProps, *info)}});
  else
    ctx.out << propertyText(*db.genProps, *info, false) << '\n';
  return ExitOk;
}

// The SIM PIN the unit uses is a code like any other: from UNITCTL_NEW_PIN or the terminal.
int pinValue(Context& ctx, const Args& args, QString& value) {
  // A second positional means a PIN was typed on the command line, and that is refused.
  if (args.positional().size() > 1)
    return ctx.fail(ExitUsage,
                    "the PIN is not taken from the command line: set UNITCTL_NEW_PIN or type it when asked");
  std::string code;
  if (int rc = readSecret(ctx, kNewPin, code)) return rc;
  // fromLatin1 maps each byte to one character. The std::string copy is then passed to wipe.
  value = QString::fromLatin1(code.c_str());
  wipe(code);
  return ExitOk;
}

// Order: name, value, text check, connect, read the unit's properties, change one, sector check,
// write, history, read back, save session. Both refusals happen before anything is written.
int runSet(Context& ctx, const Args& args) {
  const std::string& name = args.positional()[0];
  const PropertyInfo* info = knownProperty(ctx, name);
  if (!info) return ExitUsage;
  QString value;
  // PIN takes NAME only. Every other name needs exactly NAME VALUE, which is why the command table
  // allows 1 to 2 arguments.
  if (name == "PIN") {
    if (int rc = pinValue(ctx, args, value)) return rc;
  } else if (args.positional().size() != 2) {
    return ctx.fail(ExitUsage, "usage: unitctl config set NAME VALUE");
  } else {
    value = fromUtf8(args.positional()[1]);
  }
  auto& link = UnitLink::getInstance();
  // The value is checked before the unit is touched; a refused text is not echoed (it may hold
  // control characters, or be the PIN).
  if (const QString refusal = propertyTextRefusal(*info, value); !refusal.isEmpty())
    return ctx.fail(ExitUsage, utf8(refusal) + "; nothing was written");
  // The connection is made only after the name and value pass their checks.
  if (int rc = ctx.session.connect()) return rc;
  GenericProperties props;
  if (!link.importProperties(props))
    return ctx.fail(ExitFailed, "cannot read the configuration from the unit");
  // The value has already been accepted by propertyTextRefusal above. Only this one property
  // changes in the copy read from the unit.
  setPropertyText(props, QAnyStringView(QString::fromStdString(name)), value);
  // The other settings stay as the unit holds them; together they must still fit its sector.
  if (const QString refusal = sectorRoomRefusal(props); !refusal.isEmpty())
    return ctx.fail(ExitUsage, utf8(refusal) + "; nothing was written");
  UnitLinkErrors err = ERR_NONE;
  {
    ConfigWrite write(QStringLiteral("unitctl config set ") + QString::fromLatin1(info->name));
    const bool written = link.exportProperties(props, err);
    reportHistory(ctx, write);
    if (!written) return unitWriteFailure(ctx, err);
  }
  // What is shown is what the unit now holds.
  GenericProperties stored;
  // If the read-back fails, the message says the write itself happened, so the user knows the unit
  // changed.
  if (!link.importProperties(stored))
    return ctx.fail(ExitFailed, name + " was written but the configuration could not be read back");
  if (int rc = ctx.session.save()) return rc;
  // JSON goes to the standard output; text mode reports on the error stream, with the PIN masked
  // in both.
  if (ctx.options.json)
    printJson(ctx.out, QJsonObject{{"name", info->name}, {"value", maskedJson(stored, *info)}});
  else
    ctx.err << name << " = " << propertyText(stored, *info, true) << " (written to the unit)\n";
  return ExitOk;
}

int runExport(Context& ctx, const Args& args) {
  // A missing --format becomes "", which fails the check below.
  const std::string format = args.value("format").value_or("");
  if (format != "txt" && format != "bin" && format != "json")
    return ctx.fail(ExitUsage, "--format txt, bin or json is needed");
  Database db;
  if (int rc = readConfiguration(ctx, args.value("from"), db)) return rc;
  QByteArray bytes;
  // JSON is built directly from the models, while txt and bin go through the exporter's temporary
  // file.
  if (format == "json") {
    const QJsonObject o{{"general", propertiesJson(*db.genProps)},
                        {"transponders", transpondersJson(transponders(db))}};
    bytes = QJsonDocument(o).toJson(QJsonDocument::Indented);
  } else if (!encodeFile(db, format.c_str(), bytes)) {
    return encodeFailure(ctx, db);
  }
  // The one positional is the target, and "-" sends the bytes to the standard output.
  return deliver(ctx, args.positional()[0], bytes, db);
}

}  // namespace

// Each entry holds the words, synopsis, summary, help text, options (name, takes a value), the
// minimum and maximum positional counts, and the handler. For example, config diff elsewhere takes
// exactly 2.
std::vector<Command> configCommands() {
  return {
      {{"config", "read"},
       "[--out FILE]",
       "read the configuration from the unit",
       "Without --out the text configuration goes to the standard output; with --out FILE it is\n"
       "saved as the desktop program saves it (.bin: both sectors, 2048 bytes; .txt: text).\n"
       "Example: unitctl config read --out site.bin\n",
       {{"out", true}},
       0,
       0,
       runRead},
      {{"config", "write"},
       "FILE",
       "write a .bin or .txt configuration file into the unit (both copies)",
       "Every value is checked first, as config set checks it; a .bin that is no\n"
       "configuration, or a .txt with lines that were not understood, is refused\n"
       "(exit 2) and nothing is written.\n"
       "Example: unitctl config write site.txt\n",
       {},
       1,
       1,
       runWrite},
      {{"config", "show"},
       "[--from FILE]",
       "show every general parameter and the transponder list",
       "Parameters by category with their display names; values in text form (\\x0A is a line break).\n"
       "The SIM PIN is masked (unitctl config get PIN shows it).\n"
       "Example: unitctl config show --from site.bin\n",
       {{"from", true}},
       0,
       0,
       runShow},
      {{"config", "get"},
       "NAME [--from FILE]",
       "print one general parameter",
       "Example: unitctl config get interval\n",
       {{"from", true}},
       1,
       1,
       runGet},
      {{"config", "set"},
       "NAME VALUE",
       "change one general parameter in the unit (read, modify, write)",
       "Numbers in decimal or 0x hexadecimal, true/false, tp_lof as three numbers \"9750,10600,11700\",\n"
       "texts in text form with % placeholders. The SIM PIN (PIN) is not given on the command line:\n"
       "it comes from UNITCTL_NEW_PIN or is asked on the terminal without echo.\n"
       "Example: unitctl config set interval 30\n",
       {},
       1,
       2,
       runSet},
      {{"config", "export"},
       "--format txt|bin|json [--from FILE] FILE",
       "export the configuration; FILE - is the standard output",
       "JSON: {\"general\": {parameter: value}, \"transponders\": [...]}.\n"
       "Example: unitctl config export --format json site.json\n",
       {{"format", true}, {"from", true}},
       1,
       1,
       runExport},
  };
}

}  // namespace unitctl
