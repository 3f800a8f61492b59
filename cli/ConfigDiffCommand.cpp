// config diff A B: what differs between two configurations, each a .bin/.txt file or "device".
// Exit code 0 when they are equal, 1 when they differ.
#include <QJsonArray>
#include <QJsonObject>

#include "Commands.h"
#include "ConfigSource.h"
#include "ConfigView.h"
#include "HistoryCommands.h"
#include "Output.h"
#include "TransponderArgs.h"

namespace unitctl {

using namespace vestrano;

namespace {

// "device" is tested first, then the history form, and anything else is a file path. Files are
// read without a consequence text, so ignored .txt lines only warn.
int readSide(Context& ctx, const std::string& side, Database& db) {
  if (side == "device") return readUnitConfiguration(ctx, db);
  if (isHistorySide(side)) return readHistorySide(ctx, side, db);
  return readConfigurationFile(ctx, side, db);
}

int runDiff(Context& ctx, const Args& args) {
  const std::string& a = args.positional()[0];
  const std::string& b = args.positional()[1];
  Database left, right;
  // Side A is read completely before B. The first failing side returns its code, and nothing is
  // printed.
  if (int rc = readSide(ctx, a, left)) return rc;
  if (int rc = readSide(ctx, b, right)) return rc;

  std::vector<Row> propertyRows;
  QJsonArray properties;
  for (const PropertyInfo* info : propertiesInGridOrder()) {
    const std::string x = propertyText(*left.genProps, *info, false);
    const std::string y = propertyText(*right.genProps, *info, false);
    if (x == y) continue;
    // Masked text is one star per character, so two different four-digit PINs both show "****" and
    // only the row says they differ.
    const bool secret = std::string(info->name) == "PIN";  // says that it differs, never what
    const std::string shownX = secret ? propertyText(*left.genProps, *info, true) : x;
    const std::string shownY = secret ? propertyText(*right.genProps, *info, true) : y;
    propertyRows.push_back({info->name, shownX, shownY});
    properties.append(QJsonObject{
        {"name", info->name},
        {"a", secret ? QJsonValue(QString::fromStdString(shownX)) : propertyJson(*left.genProps, *info)},
        {"b", secret ? QJsonValue(QString::fromStdString(shownY)) : propertyJson(*right.genProps, *info)}});
  }

  const Row header = transponderHeader();
  std::vector<Row> tpRows;
  QJsonArray transponders;
  // Slots are compared by position, up to the shorter of the two lists.
  for (qsizetype i = 0; i < left.tpList->size() && i < right.tpList->size(); ++i) {
    const Transponder& x = (*left.tpList)[i];
    const Transponder& y = (*right.tpList)[i];
    // An unused slot becomes an empty row, so two unused slots compare equal whatever their other
    // fields hold.
    const Row rx = inUse(x) ? transponderRow(x) : Row{};
    const Row ry = inUse(y) ? transponderRow(y) : Row{};
    if (rx == ry) continue;
    QJsonObject o{{"number", int(i + 1)}};
    o["a"] = rx.empty() ? QJsonValue() : QJsonValue(transponderFieldsJson(left, int(i)));
    o["b"] = ry.empty() ? QJsonValue() : QJsonValue(transponderFieldsJson(right, int(i)));
    transponders.append(o);
    // One line per column that differs.
    for (std::size_t c = 1; c < header.size(); ++c) {
      // For a slot used on one side only, the Name column shows "(not in use)" on the other side
      // and the remaining columns are blank.
      const std::string cx = rx.empty() ? (c == 1 ? "(not in use)" : "") : rx[c];
      const std::string cy = ry.empty() ? (c == 1 ? "(not in use)" : "") : ry[c];
      if (cx != cy) tpRows.push_back({std::to_string(i + 1), header[c], cx, cy});
    }
  }

  // Equality comes from the JSON arrays, which are filled in text mode as well.
  const bool equal = properties.isEmpty() && transponders.isEmpty();
  if (ctx.options.json) {
    printJson(ctx.out, QJsonObject{{"a", QString::fromStdString(a)},
                                   {"b", QString::fromStdString(b)},
                                   {"equal", equal},
                                   {"properties", properties},
                                   {"transponders", transponders}});
  } else if (equal) {
    ctx.out << "The configurations are equal.\n";
  } else {
    if (!propertyRows.empty()) {
      printTable(ctx.out, {"Parameter", a, b}, propertyRows);
      if (!tpRows.empty()) ctx.out << '\n';
    }
    if (!tpRows.empty()) printTable(ctx.out, {"TP", "Column", a, b}, tpRows);
  }
  // An output error is checked first, so it is not mistaken for "equal".
  if (!ctx.out) return ExitFailed;  // unitctl reports the output error once, at its end
  // ExitFailed also serves as "they differ", matching the exit code of 1 given in the help text.
  return equal ? ExitOk : ExitFailed;
}

}  // namespace

std::vector<Command> configDiffCommands() {
  return {
      {{"config", "diff"},
       "A B",
       "show what differs between two configurations",
       "A and B are .bin or .txt files, the word device for the unit's configuration, or\n"
       "history:N for entry N of unitctl config history (what the unit held before a write).\n"
       "Parameters and transponders that differ, side by side (the SIM PIN only as differing).\n"
       "Exit code 0 when they are equal, 1 when they differ.\n"
       "Example: unitctl config diff site.txt device\n",
       {},
       2,
       2,
       runDiff},
  };
}

}  // namespace unitctl
