// log [--format table|csv|json] [--details] | log clear [--yes]: the unit's event log.
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>
#include <iostream>
#include <span>

#include "Commands.h"
#include "ConfigSource.h"
#include "Output.h"
#include "ProgressBar.h"
#include "Session.h"
#include "service/Callbacks.h"
#include "service/UnitLink.h"
#include "service/log/LogDecoder.h"
#include "service/log/LogFormat.h"

namespace unitctl {

using namespace vestrano;

namespace {

// What a record stands for, rendered with the configuration read together with the log.
struct Entry {
  // Points into the list of records built in runLog, so that list must stay unchanged while the
  // entries are in use.
  const LogMsg* record;
  QList<QStringList> measurements;  // transponder, MER, power
  QString sms;
};

// An undated record gets an empty cell rather than a date.
std::string dateText(const LogMsg& m, const char* format) {
  return m.isDated() ? utf8(m.dateTime.toString(QLatin1StringView(format))) : std::string();
}

// The SMS without carriage returns and without the line break that ends its last line.
QString smsText(const QString& rendered) {
  // Only trailing line ends are chopped and inner ones stay, so "Hi\r\nthere\n" becomes
  // "Hi\nthere".
  QString text = rendered;
  text.remove(QLatin1Char('\r'));
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

// Joins the SMS lines with " | " so the SMS fits in one CSV cell: "Hi\r\nthere\n" gives "Hi |
// there".
std::string oneLine(const QString& text) {
  QString line = smsText(text);
  line.replace(QLatin1String("\r\n"), QLatin1String(" | ")).replace(QLatin1Char('\n'), QLatin1String(" | "));
  return utf8(line);
}

// The rows are built once and serve both modes. Without details they form one table. With details,
// each entry prints one line of its non-empty cells joined by two spaces, followed by its
// measurement table and its SMS, indented under it.
void printTableFormat(Context& ctx, const std::vector<Entry>& entries, bool details) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LogMsg& m = *entries[i].record;
    std::string what = utf8(m.desc());
    if (m.hasTpList())
      what += (what.empty() ? "" : "; ") + std::to_string(m.m_mer.size()) + " transponders measured";
    // A TPs_NUM record gets an empty offset cell.
    rows.push_back({std::to_string(i + 1), utf8(m.name()), dateText(m, "yyyy-MM-dd HH:mm"),
                    m.Type == LogMsg::TPs_NUM ? "" : std::to_string(m.TimeOffset), what});
  }
  if (!details) {
    printTable(ctx.out, {"#", "Event", "Date/Time", "Offset [min]", "Description"}, rows);
    return;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string line;
    for (const std::string& cell : rows[i])
      if (!cell.empty()) line += (line.empty() ? "" : "  ") + cell;
    ctx.out << line << '\n';
    if (!entries[i].measurements.isEmpty()) {
      std::vector<Row> measured;
      for (const QStringList& r : entries[i].measurements)
        measured.push_back({"    " + utf8(r.value(0)), utf8(r.value(1)), utf8(r.value(2))});
      printTable(ctx.out, {"    Transponder", "MER [dB]", "Signal Power [dBµV]"}, measured);
    }
    if (!entries[i].sms.isEmpty()) {
      ctx.out << "    SMS:\n";
      for (const QString& line : smsText(entries[i].sms).split(QLatin1Char('\n')))
        ctx.out << "      " << utf8(line) << '\n';
    }
  }
}

// "NAME:MER/power;..." with numbers in the C locale, so the CSV reads the same everywhere.
std::string measurementsText(const Entry& e) {
  const LogMsg& m = *e.record;
  std::string text;
  // Names are looked up by the index of the MER value. Through QList::value, a missing name comes
  // out as an empty string and a missing power as 0.
  for (qsizetype t = 0; t < m.m_mer.size(); ++t)
    text += (text.empty() ? "" : ";") + utf8(e.measurements.value(t).value(0)) + ":" + number(m.m_mer[t]) +
            "/" + number(m.m_pwr.value(t));
  return text;
}

// Every column is written for each entry, with empty cells where a record has no date,
// measurements or SMS.
void printCsv(Context& ctx, const std::vector<Entry>& entries) {
  printCsvRow(ctx.out, {"number", "event", "date_time", "offset_min", "description", "measurements", "sms"});
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LogMsg& m = *entries[i].record;
    printCsvRow(ctx.out, {std::to_string(i + 1), utf8(m.name()), dateText(m, "yyyy-MM-ddTHH:mm:ss"),
                          std::to_string(m.TimeOffset), utf8(m.desc()), measurementsText(entries[i]),
                          oneLine(entries[i].sms)});
  }
}

// A missing date, description or SMS becomes JSON null, while "measurements" is always an array,
// empty when the record has none.
void printJsonFormat(Context& ctx, const std::vector<Entry>& entries) {
  QJsonArray list;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const LogMsg& m = *entries[i].record;
    QJsonObject o{{"number", int(i + 1)}, {"event", m.name()}, {"offsetMinutes", m.TimeOffset}};
    // The unit's local time; no zone is known.
    o["dateTime"] =
        m.isDated() ? QJsonValue(m.dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) : QJsonValue();
    o["description"] = m.m_desc.isNull() ? QJsonValue() : QJsonValue(m.m_desc);
    QJsonArray measured;
    for (qsizetype t = 0; t < m.m_mer.size(); ++t) {
      QJsonObject r{{"transponder", entries[i].measurements.value(t).value(0)},
                    {"mer", double(m.m_mer[t])},
                    {"power", double(m.m_pwr.value(t))}};
      measured.append(r);
    }
    o["measurements"] = measured;
    o["sms"] = entries[i].sms.isEmpty() ? QJsonValue() : QJsonValue(smsText(entries[i].sms));
    list.append(o);
  }
  printJson(ctx.out, list);
}

// The trace writes to ctx.err by reference, so it must not outlive ctx. Without --verbose the
// decoder gets the silent trace.
eventlog::LogTrace decoderTrace(const Context& ctx) {
  if (!ctx.options.verbose) return eventlog::LogTrace::silent();
  std::ostream& err = ctx.err;
  return {[&err](const char* line) { err << line; }, {}};
}

int runLog(Context& ctx, const Args& args) {
  // --json on its own selects json; with --format the two must agree, so "--json --format csv" is
  // a usage error.
  std::string format = args.value("format").value_or(ctx.options.json ? "json" : "table");
  if (format != "table" && format != "csv" && format != "json")
    return ctx.fail(ExitUsage, "--format table, csv or json is needed");
  if (ctx.options.json && format != "json")
    return ctx.fail(ExitUsage, "--json gives the log as JSON: --format " + format + " does not go with it");

  // The configuration read with the log renders its SMS texts and names its transponders.
  Database db;
  // Read before the log, so a configuration that cannot be read stops the command before the
  // unit's log is fetched.
  if (int rc = readUnitConfiguration(ctx, db)) return rc;

  // The inner block limits the bar and the progress hook to the read, so they are gone before
  // anything is printed to ctx.out.
  std::vector<unsigned char> ring(eventlog::kLogSize);
  {
    ProgressBar bar("Reading the log", ctx.err);
    AutoProgress progress(CUnitLink::getInstance(), [&bar](int value) { bar.update(value); });
    if (!CUnitLink::getInstance().readLog(ring))
      return ctx.fail(ExitFailed, "cannot read the event log from the unit");
  }
  QList<LogMsg> records;
  // Reserving the maximum record count lets the decoder append without regrowing the list; squeeze
  // then frees the unused capacity.
  records.reserve(qsizetype(eventlog::kMaxRecords));
  eventlog::decodeLogRing(ring, &records, decoderTrace(ctx));  // an empty ring gives no records
  records.squeeze();
  LogMsg::updateListTime(records);

  const std::span<const Transponder> tps(db.tpList->constData(), std::size_t(db.tpList->size()));
  std::vector<Entry> entries;
  // Entries hold pointers into records, which is why records is left untouched from here on. db
  // must also stay alive until printing ends, since tps views its transponder list.
  for (const LogMsg& m : records)
    entries.push_back({&m, m.hasTpList() ? m.fillTpList(*db.genProps, tps) : QList<QStringList>{},
                       m.createSms(*db.genProps, tps)});

  if (format == "json")
    printJsonFormat(ctx, entries);
  else if (format == "csv")
    printCsv(ctx, entries);
  else
    printTableFormat(ctx, entries, args.has("details"));
  return ExitOk;
}

bool confirmed(Context& ctx) {
  if (::isatty(STDIN_FILENO) != 1) return false;
  ctx.err
      << "Are you sure that you want clear whole log from device ?\n This operation is irreversible. [y/N] "
      << std::flush;
  std::string answer;
  // End of input leaves the answer empty, which counts as no; only "y", "Y" and "yes" agree.
  std::getline(std::cin, answer);
  return answer == "y" || answer == "Y" || answer == "yes";
}

int runClear(Context& ctx, const Args& args) {
  // The question comes before connecting, so a declined or impossible confirmation never touches
  // the unit. Declining is not an error and returns ExitOk.
  if (!args.has("yes")) {
    if (::isatty(STDIN_FILENO) != 1)
      return ctx.fail(ExitUsage, "not clearing the log without --yes (no terminal to ask)");
    if (!confirmed(ctx)) {
      ctx.err << "Log left as it was.\n";
      return ExitOk;
    }
  }
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  ProgressBar bar("Clearing the log", ctx.err);
  // The handler is removed right after clearLog returns, before the bar it updates is finished and
  // destroyed.
  const auto handler = link.progressEvent.add([&bar](int value) { bar.update(value); });
  const bool cleared = link.clearLog();
  link.progressEvent.remove(handler);
  bar.finish();
  if (!cleared) return ctx.fail(ExitFailed, "the unit did not clear its log");
  ctx.err << "Log cleared.\n";
  return ExitOk;
}

}  // namespace

// Each option is marked true where it takes a value (--format) and false where it is a flag
// (--details, --yes).
std::vector<Command> logCommands() {
  return {
      {{"log"},
       "[--format table|csv|json] [--details]",
       "show the unit's event log",
       "Each entry with its date (from the unit's network times), offset in minutes since power-up,\n"
       "description, measurements and the SMS it stands for (rendered with the unit's configuration).\n"
       "The table shows measurements and SMS with --details; csv and json always carry them.\n"
       "Example: unitctl log --format csv > log.csv\n",
       {{"format", true}, {"details", false}},
       0,
       0,
       runLog},
      {{"log", "clear"},
       "[--yes]",
       "erase the unit's event log (asks first unless --yes)",
       "Example: unitctl log clear --yes\n",
       {{"yes", false}},
       0,
       0,
       runClear},
  };
}

}  // namespace unitctl
