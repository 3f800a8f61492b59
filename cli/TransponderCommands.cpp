// tp list | set | clear: the transponder list, edited cell by cell through the grid's own model
// (its conversions, ranges and refusals), in the unit or in a configuration file.
#include <QJsonArray>
#include <QJsonObject>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "Commands.h"
#include "ConfigSource.h"
#include "EditLock.h"
#include "ConfigView.h"
#include "Output.h"
#include "TransponderArgs.h"
#include "Session.h"
#include "models/ConfigImage.h"
#include "models/TranspondersModel.h"
#include "models/ValueGate.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

using Column = TranspondersModel::Column;

// A column's name on the command line and in JSON, after its caption in the grid: the model's
// own names would make "frequency" the L-band frequency, a trap for whoever types a transponder's.
std::string fieldName(int column) {
  static constexpr const char* kNames[] = {"name",        "frequency", "lband",   "polarization",
                                           "symbol_rate", "standard",  "voltage", "lnb_type",
                                           "satellite",   "userband",  "min_mer", "min_level"};
  static_assert(std::size(kNames) == TranspondersModel::COLUMN_COUNT);
  return column >= 0 && column < TranspondersModel::COLUMN_COUNT ? kNames[column] : std::string();
}

// The grid's caption on one line ("Transponder frequency").
QString caption(const TranspondersModel& model, int column) {
  return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().simplified();
}

// Names compared as typed on a command line: any case, spaces, '_' and '-' alike.
QString key(const QString& text) {
  QString k;
  for (QChar c : text)
    if (!c.isSpace() && c != u'_' && c != u'-') k += c.toLower();
  return k;
}

// A column by its field name or by its caption (the threshold column by any of its three).
std::optional<int> findColumn(const std::string& field) {
  const QString wanted = key(fromUtf8(field));
  TranspondersModel model;
  for (int column = 0; column < TranspondersModel::COLUMN_COUNT; ++column) {
    if (wanted == key(QString::fromStdString(fieldName(column))) || wanted == key(caption(model, column)))
      return column;
  }
  for (int measurement = 0; measurement < 3; ++measurement)
    if (wanted == key(TranspondersModel::thresholdHeader(measurement))) return int(Column::MINMER_INDEX);
  return std::nullopt;
}

// What each field takes, from the model, for the help text.
std::string fieldList() {
  TranspondersModel model;
  std::vector<Row> rows;
  for (int column = 0; column < TranspondersModel::COLUMN_COUNT; ++column) {
    const QStringList choices = TranspondersModel::choices(column);
    const QString values =
        choices.isEmpty() ? TranspondersModel::acceptedValues(column) : choices.join(QLatin1Char('|'));
    rows.push_back({"  " + fieldName(column), utf8(caption(model, column) + QStringLiteral(": ") + values)});
  }
  std::ostringstream text;
  printTable(text, {"  FIELD", "caption in the grid: values"}, rows);
  return text.str();
}

std::optional<int> rowNumber(Context& ctx, const std::string& text) {
  const auto number = parseInteger(text, 1, kTransponderCount);
  if (!number)
    ctx.fail(ExitUsage,
             "'" + text + "' is not a transponder number (1.." + std::to_string(kTransponderCount) + ")");
  return number ? std::optional<int>(int(*number) - 1) : std::nullopt;
}

// The cell as the grid shows it; the check box as on or off.
std::string cellText(const TranspondersModel& model, int row, int column) {
  const QModelIndex cell = model.index(row, column);
  if (column == Column::VOLTAGE_INDEX) return cell.data(TranspondersModel::ValueRole).toBool() ? "on" : "off";
  return utf8(cell.data(Qt::DisplayRole).toString());
}

// The grid's two-line headers as two table rows, then the rows numbered from 1.
void printRows(std::ostream& out, const TranspondersModel& model, const std::vector<int>& rows) {
  Row top{"#"}, bottom{""};
  for (int column = 0; column < TranspondersModel::COLUMN_COUNT; ++column) {
    const QStringList lines =
        model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().split(u'\n');
    top.push_back(utf8(lines.value(0).trimmed()));
    bottom.push_back(utf8(lines.value(1).trimmed()));
  }
  std::vector<Row> table{bottom};
  for (int row : rows) {
    Row cells{std::to_string(row + 1)};
    for (int column = 0; column < TranspondersModel::COLUMN_COUNT; ++column)
      cells.push_back(cellText(model, row, column));
    table.push_back(cells);
  }
  printTable(out, top, table);
}

// A row with the field names as keys and the cells' values as data; no user band where none.
QJsonObject rowJson(const TranspondersModel& model, int row) {
  QJsonObject o{{"number", row + 1}, {"in_use", inUse(model.transponders()->at(row))}};
  for (int column = 0; column < TranspondersModel::COLUMN_COUNT; ++column) {
    const QVariant value = model.index(row, column).data(TranspondersModel::ValueRole);
    if (value.isValid()) o[QString::fromStdString(fieldName(column))] = QJsonValue::fromVariant(value);
  }
  return o;
}

// The list of the unit or of --file, shown through a model as the grid shows it.
struct Table {
  Database db;
  TranspondersModel model;
};

int load(Context& ctx, const Args& args, Table& table) {
  if (int rc = readConfiguration(ctx, args.value("file"), table.db)) return rc;
  table.model.setTransponders(&*table.db.tpList);
  table.model.setThresholdHeader(TranspondersModel::thresholdHeader(table.db.genProps->th_cmp_param));
  return ExitOk;
}

int runList(Context& ctx, const Args& args) {
  Table table;
  if (int rc = load(ctx, args, table)) return rc;
  std::vector<int> rows;
  for (int row = 0; row < table.model.rowCount(); ++row) rows.push_back(row);
  if (ctx.options.json) {
    QJsonArray list;
    for (int row : rows) list.append(rowJson(table.model, row));
    printJson(ctx.out, QJsonObject{{"transponders", list}});
  } else {
    printRows(ctx.out, table.model, rows);
  }
  return ExitOk;
}

// The changed list goes back where it came from: the unit's transponder sector (both copies),
// or the whole file, replaced atomically. The row printed is read back from what was stored.
int save(Context& ctx, const Args& args, Table& table, int row) {
  const std::string what = "Transponder " + std::to_string(row + 1);
  const auto file = args.value("file");
  if (file) {
    if (int rc = saveConfigurationFile(ctx, *file, table.db)) return rc;
  } else if (!UnitLink::getInstance().exportTransponders(*table.db.tpList)) {
    return unitWriteFailure(ctx, ERR_WRITE_FAILED);
  }
  Table stored;
  if (int rc = load(ctx, args, stored))
    return ctx.fail(static_cast<ExitCode>(rc), what + " was written but could not be read back");
  if (file)
    ctx.err << what << " saved in " << *file << ".\n";
  else
    ctx.err << what << " written to the unit. Disconnect the unit to test the changes.\n";
  if (ctx.options.json)
    printJson(ctx.out, rowJson(stored.model, row));
  else
    printRows(ctx.out, stored.model, {row});
  return ExitOk;
}

// Concurrent edits of one file each read, change and replace it whole: one at a time.
std::unique_ptr<EditLock> lockFile(Context& ctx, const Args& args, int& rc) {
  rc = ExitOk;
  const auto file = args.value("file");
  if (!file) return nullptr;
  auto lock = std::make_unique<EditLock>(*file);
  if (!lock->ok()) rc = ctx.fail(ExitFailed, *file + ": " + lock->error());
  return lock;
}

// A row the record would not keep as edited: one that the edit empties, one left unused (its
// record is written as zeros, whatever else was typed), or values out of the record's reach.
int checkRowKept(Context& ctx, const Transponder& before, const Transponder& after, int row) {
  const std::string which = "transponder " + std::to_string(row + 1);
  if (inUse(before) && !inUse(after))
    return ctx.fail(ExitUsage, which + ": an L-band frequency of 0 would delete the transponder; unitctl tp clear " +
                                   std::to_string(row + 1) + " does that on purpose; nothing was written.");
  if (!inUse(after))
    return ctx.fail(ExitUsage, which + " is not in use: give it an L-band frequency (lband=MHz) or it is not "
                                       "stored; nothing was written.");
  if (const QString refusal = transponderRefusal(after); !refusal.isEmpty())
    return ctx.fail(ExitUsage, which + ", " + utf8(refusal) + "; nothing was written.");
  return ExitOk;
}

// Lines of a text file that were not understood would be dropped by saving it again.
int checkNothingLost(Context& ctx, const Args& args, const Database& db) {
  const auto file = args.value("file");
  if (!file || db.ignoredLines == 0) return ExitOk;
  const std::string lines = db.ignoredLines == 1 ? "line" : std::to_string(db.ignoredLines) + " lines";
  return ctx.fail(ExitUsage,
                  *file + ": saving it would drop the " + lines + " ignored above; nothing was written");
}

struct Edit {
  int column;
  std::string field;  // as typed
  std::string value;
};

int runSet(Context& ctx, const Args& args) {
  const auto& p = args.positional();
  const auto row = rowNumber(ctx, p[0]);
  if (!row) return ExitUsage;
  // Every pair is understood before anything is read.
  std::vector<Edit> edits;
  for (std::size_t i = 1; i < p.size(); ++i) {
    const std::size_t equals = p[i].find('=');
    if (equals == std::string::npos || equals == 0)
      return ctx.fail(ExitUsage, "'" + p[i] + "' is not FIELD=VALUE");
    const std::string field = p[i].substr(0, equals);
    const auto column = findColumn(field);
    if (!column)
      return ctx.fail(ExitUsage, "unknown field '" + field + "' (unitctl tp set --help lists them)");
    edits.push_back({*column, field, transponderValue(field, p[i].substr(equals + 1))});
  }

  int lockRc = ExitOk;
  const auto lock = lockFile(ctx, args, lockRc);
  if (lockRc) return lockRc;
  Table table;
  if (int rc = load(ctx, args, table)) return rc;
  if (int rc = checkNothingLost(ctx, args, table.db)) return rc;
  const Transponder before = table.db.tpList->at(*row);
  QString refusal;
  QObject::connect(&table.model, &TranspondersModel::valueRefused,
                   [&refusal](int, int, const QString& reason) { refusal = reason; });
  // In the order given, as cells typed one after the other; all taken before anything is written.
  for (const Edit& edit : edits) {
    refusal.clear();
    if (table.model.setData(table.model.index(*row, edit.column), fromUtf8(edit.value), Qt::EditRole))
      continue;
    std::string reason = refusal.isEmpty() ? "the value was not taken" : utf8(refusal);
    if (reason.back() == '.') reason.pop_back();
    return ctx.fail(ExitUsage, "transponder " + std::to_string(*row + 1) + ", " + edit.field + ": " + reason +
                                   "; nothing was written.");
  }
  if (int rc = checkRowKept(ctx, before, table.db.tpList->at(*row), *row)) return rc;
  return save(ctx, args, table, *row);
}

int runClear(Context& ctx, const Args& args) {
  const auto row = rowNumber(ctx, args.positional()[0]);
  if (!row) return ExitUsage;
  int lockRc = ExitOk;
  const auto lock = lockFile(ctx, args, lockRc);
  if (lockRc) return lockRc;
  Table table;
  if (int rc = load(ctx, args, table)) return rc;
  if (int rc = checkNothingLost(ctx, args, table.db)) return rc;
  table.model.clearRow(*row);
  return save(ctx, args, table, *row);
}

const char* const kWhere =
    "Without --file the unit is read (with --simulate the demo unit) and its\n"
    "transponder list written back, both copies; with --file FILE (.bin or .txt)\n"
    "the file is replaced atomically.\n";

}  // namespace

std::vector<std::string> transponderFieldNames() {
  std::vector<std::string> names;
  for (int column = 0; column < TranspondersModel::COLUMN_COUNT; ++column) names.push_back(fieldName(column));
  return names;
}

QJsonObject transponderFieldsJson(vestrano::Database& db, int row) {
  TranspondersModel model;
  model.setTransponders(&*db.tpList);
  model.setThresholdHeader(TranspondersModel::thresholdHeader(db.genProps->th_cmp_param));
  return rowJson(model, row);
}


std::vector<Command> transponderCommands() {
  return {
      {{"tp", "list"},
       "[--file FILE]",
       "show the transponder list as the transponder grid does",
       "All 32 rows, numbered as tp set and tp clear take them, with the grid's\n"
       "columns and texts. --json gives each row with the field names of tp set.\n"
       "Example: unitctl tp list --file site.bin\n",
       {{"file", true}},
       0,
       0,
       runList},
      {{"tp", "set"},
       "N FIELD=VALUE... [--file FILE]",
       "change cells of transponder N (1..32) with the grid's checks",
       "FIELD is a column of the grid, by its field name or its caption (any case;\n"
       "spaces, '_' and '-' alike). The pairs are taken in the order given, as cells\n"
       "typed one after the other (the LNB type before its user band). A value the\n"
       "grid refuses stops the command with exit code 2 and nothing written.\n\n" +
           fieldList() + "\n" + kWhere + "Example: unitctl tp set 9 name=NEWS frequency=11953 lband=1353\n",
       {{"file", true}},
       2,
       64,
       runSet},
      {{"tp", "clear"},
       "N [--file FILE]",
       "make transponder N (1..32) an unused entry",
       std::string("The row gets the values of a new transponder (frequencies 0) and is stored\n"
                   "as an unused, all-zero record.\n") +
           kWhere + "Example: unitctl tp clear 3 --file site.txt\n",
       {{"file", true}},
       1,
       1,
       runClear},
  };
}

}  // namespace unitctl
