/*
 * Exposes a QList<Transponder> owned elsewhere as a Qt table. data() gives display text, ValueRole
 * gives typed values and ChoicesRole gives combo members. setData() parses the typed text for one
 * column and applies it through the Transponder setters to a copy of the row. Only when parsing,
 * the satellite rule and the single-cable frame limit all pass is the copy written back.
 * dataChanged then covers the whole row, and cellValueChanged the edited cell. Every refusal goes
 * through refuse(), which traces it and emits valueRefused with a reason. The minimum-MER header
 * can be swapped through setThresholdHeader.
 */
#include "models/TranspondersModel.h"

#include <QLocale>
#include <array>
#include <utility>

#include "unitlink/Platform.h"
#include "models/Transponder.h"
#include "models/ValueGate.h"

using vestrano::DsqType;
using vestrano::DVB_STD;
using vestrano::POLARIZATION;
using vestrano::SAT_POS;
using vestrano::Transponder;

namespace {

// Column identifier and untranslated header text; columnName returns the name, and headerData
// passes the header through tr().
struct ColumnInfo {
  const char* name;
  const char* header;
};

// Column names and header texts; "\n " breaks a header over two lines.
constexpr std::array<ColumnInfo, TranspondersModel::COLUMN_COUNT> kColumns{{
    {"NickName", QT_TRANSLATE_NOOP("TranspondersModel", "Name")},
    {"transponder", QT_TRANSLATE_NOOP("TranspondersModel", "Transponder\n frequency")},
    {"frequency", QT_TRANSLATE_NOOP("TranspondersModel", "L-Band/UB\n frequency")},
    {"polarization", QT_TRANSLATE_NOOP("TranspondersModel", "Polarization")},
    {"symbolRate", QT_TRANSLATE_NOOP("TranspondersModel", "SymbolRate")},
    {"standard", QT_TRANSLATE_NOOP("TranspondersModel", "Standard")},
    {"voltage", QT_TRANSLATE_NOOP("TranspondersModel", "LNB voltage")},
    {"DiseqType", QT_TRANSLATE_NOOP("TranspondersModel", "LNB Type")},
    {"satPos", QT_TRANSLATE_NOOP("TranspondersModel", "Satellite")},
    {"userband", QT_TRANSLATE_NOOP("TranspondersModel", "Userband")},
    {"minMER", QT_TRANSLATE_NOOP("TranspondersModel", "min MER [dB]")},
    {"minLevel", QT_TRANSLATE_NOOP("TranspondersModel", "min Level [dBµV]")},
}};

// Representable thresholds: a byte of 0.1 dB and a byte of 0.5 dBµV.
constexpr double kMaxMinMer = 25.5;
constexpr double kMaxMinLevel = 127.5;

// Header texts for the threshold column, picked by thresholdHeader(); only the first equals the
// column's own header.
constexpr std::array<const char*, 3> kThresholdHeaders{QT_TRANSLATE_NOOP("TranspondersModel", "min MER [dB]"),
                                                       QT_TRANSLATE_NOOP("TranspondersModel", "min SNR [dB]"),
                                                       QT_TRANSLATE_NOOP("TranspondersModel", "min LKM [dB]")};

// The trimmed text is read in the current locale first and then as plain digits, so both forms are
// accepted. The bounds are inclusive, and empty or non-numeric text gives nothing.
std::optional<qint64> toInteger(const QVariant& value, qint64 minimum, qint64 maximum) {
  const QString text = value.toString().trimmed();
  bool ok = false;
  qint64 number = QLocale().toLongLong(text, &ok);
  if (!ok) number = text.toLongLong(&ok);
  if (!ok || number < minimum || number > maximum) return std::nullopt;
  return number;
}

std::optional<double> toReal(const QVariant& value, double minimum, double maximum) {
  const QString text = value.toString().trimmed();
  bool ok = false;
  double number = QLocale().toDouble(text, &ok);
  // Falls back to the C locale, so 12.3 is taken where the locale's decimal mark is a comma. The
  // negated range check also rejects NaN.
  if (!ok) number = QLocale::c().toDouble(text, &ok);
  if (!ok || !(number >= minimum && number <= maximum)) return std::nullopt;
  return number;
}

// Seven significant digits hide the float's binary error: 12.3f prints as 12.3.
QString formatReal(float value) { return QLocale().toString(double(value), 'g', 7); }

// A check box cell takes its state; typed in, a word for it.
std::optional<bool> toSwitch(const QVariant& value) {
  // Non-string values, such as the bool setData makes from a check state or a number, go through
  // QVariant::toBool.
  if (value.typeId() != QMetaType::QString) return value.toBool();
  const QString text = value.toString().trimmed().toLower();
  for (const char* on : {"on", "true", "yes", "1"})
    if (text == QLatin1StringView(on)) return true;
  for (const char* off : {"off", "false", "no", "0"})
    if (text == QLatin1StringView(off)) return false;
  return std::nullopt;
}

// The member name of a combo column that the text names, in any case.
QString toMember(int column, const QVariant& value) {
  // Returns the canonical spelling from choices(), e.g. " horizontal " becomes "HORIZONTAL". An
  // empty result then fails the parse lookup.
  const QString text = value.toString().trimmed();
  for (const QString& name : TranspondersModel::choices(column))
    if (name.compare(text, Qt::CaseInsensitive) == 0) return name;
  return {};
}

}  // namespace

// The threshold header starts as the minimum-MER column's own header text.
TranspondersModel::TranspondersModel(QObject* parent)
    : QAbstractTableModel(parent), m_thresholdHeader(QString::fromUtf8(kColumns[MINMER_INDEX].header)) {}

// The list is not owned, and a null pointer gives an empty model. The reset makes views drop every
// index they hold.
void TranspondersModel::setTransponders(QList<Transponder>* list) {
  beginResetModel();
  m_list = list;
  endResetModel();
}

// Stored untranslated; headerData translates it when asked.
void TranspondersModel::setThresholdHeader(const QString& text) {
  m_thresholdHeader = text;
  emit headerDataChanged(Qt::Horizontal, MINMER_INDEX, MINMER_INDEX);
}

void TranspondersModel::refreshCell(int row, int column) {
  const QModelIndex cell = index(row, column);
  emit dataChanged(cell, cell);
}

void TranspondersModel::refreshColumn(int column) {
  // With no rows, index(-1, column) would be invalid, so nothing is emitted.
  if (rowCount() == 0) return;
  emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

int TranspondersModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_list ? 0 : int(m_list->size());
}

int TranspondersModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : COLUMN_COUNT;
}

void TranspondersModel::clearRow(int row) {
  // Out-of-range rows are ignored. Transponder(row) then replaces the row, keeping its list
  // position as index and resetting every other field.
  if (row < 0 || row >= rowCount()) return;
  (*m_list)[row] = Transponder(row);
  emit dataChanged(index(row, 0), index(row, COLUMN_COUNT - 1));
  // cellValueChanged is sent per column, since every cell may have changed.
  for (int column = 0; column < COLUMN_COUNT; ++column) emit cellValueChanged(row, column);
}

QString TranspondersModel::columnName(int column) {
  return column >= 0 && column < COLUMN_COUNT ? QString::fromLatin1(kColumns[column].name) : QString();
}

bool TranspondersModel::isComboColumn(int column) {
  return column == POLARIZATION_INDEX || column == STANDARD_INDEX || column == DISEQTYPE_INDEX ||
         column == SATPOS_INDEX;
}

QStringList TranspondersModel::choices(int column) {
  switch (column) {
    case POLARIZATION_INDEX:
      return {"VERTICAL", "HORIZONTAL"};
    case STANDARD_INDEX:
      return {"DVB_S1", "DVB_S2"};
    case DISEQTYPE_INDEX:
      return {"NoDsq", "DiSEqC_1_0", "DiSEqC_1_1", "Unicable_I", "Unicable_II"};
    case SATPOS_INDEX:
      return {"SAT_A", "SAT_B", "SAT_C", "SAT_D"};
    default:
      return {};
  }
}

QString TranspondersModel::thresholdHeader(int measurement) {
  const bool known = measurement >= 0 && measurement < int(kThresholdHeaders.size());
  // An unknown measurement number falls back to the MER header.
  return QString::fromLatin1(kThresholdHeaders[known ? std::size_t(measurement) : 0]);
}

bool TranspondersModel::hasUserBand(const Transponder& tp) {
  return tp.DiseqType() == DsqType::Unicable_I || tp.DiseqType() == DsqType::Unicable_II;
}

int TranspondersModel::maxTextLength(int column) {
  if (column == NICKNAME_INDEX) return 4;
  // A user band of at most 32 needs two digits.
  if (column == USERBAND_INDEX) return 2;
  return 0;
}

QVariant TranspondersModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT) return {};
  if (role == Qt::DisplayRole)
    // Fixed English texts, shown in the window's language.
    return section == MINMER_INDEX ? tr(m_thresholdHeader.toUtf8().constData()) : tr(kColumns[section].header);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

Qt::ItemFlags TranspondersModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rowCount()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The voltage cell is changed by its check box only, never as text. The user band cell is
  // read-only unless the type is single-cable.
  if (index.column() == VOLTAGE_INDEX) return flags | Qt::ItemIsUserCheckable;
  if (index.column() == USERBAND_INDEX && !hasUserBand(std::as_const(*m_list)[index.row()])) return flags;
  return flags | Qt::ItemIsEditable;
}

QVariant TranspondersModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Transponder& tp = std::as_const(*m_list)[index.row()];
  const int column = index.column();
  if (role == Qt::CheckStateRole && column == VOLTAGE_INDEX)
    return tp.voltage() ? Qt::Checked : Qt::Unchecked;
  if (role == ChoicesRole) return isComboColumn(column) ? QVariant(choices(column)) : QVariant();
  if (role == ValueRole) return value(tp, column);
  if (role == Qt::TextAlignmentRole) {
    if (column == NICKNAME_INDEX || isComboColumn(column)) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return int(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (column) {
    case NICKNAME_INDEX:
      return tp.NickName();
    case TRANSPONDER_INDEX:
      return QString::number(tp.RealFrequency());
    case FREQUENCY_INDEX:
      return QString::number(tp.Frequency());
    case POLARIZATION_INDEX:
      return vestrano::memberName(tp.Polarization());
    case SYMBOLRATE_INDEX:
      return QString::number(tp.SymbolRate());
    case STANDARD_INDEX:
      return vestrano::memberName(tp.Standard());
    case VOLTAGE_INDEX:
      // The voltage is shown by the check state alone.
      return {};
    case DISEQTYPE_INDEX:
      return vestrano::memberName(tp.DiseqType());
    case SATPOS_INDEX:
      return vestrano::memberName(tp.SatPos());
    case USERBAND_INDEX:
      // Blank for types without a user band, where UB() would read 0.
      return hasUserBand(tp) ? QString::number(tp.UB()) : QString();
    case MINMER_INDEX:
      return formatReal(tp.MinMER());
    case MINLEVEL_INDEX:
      return formatReal(tp.MinLevel());
    default:
      return {};
  }
}

QVariant TranspondersModel::value(const Transponder& tp, int column) {
  switch (column) {
    case NICKNAME_INDEX:
      return tp.NickName();
    case TRANSPONDER_INDEX:
      return tp.RealFrequency();
    case FREQUENCY_INDEX:
      return tp.Frequency();
    case POLARIZATION_INDEX:
      return vestrano::memberName(tp.Polarization());
    case SYMBOLRATE_INDEX:
      return int(tp.SymbolRate());
    case STANDARD_INDEX:
      return vestrano::memberName(tp.Standard());
    case VOLTAGE_INDEX:
      return tp.voltage();
    case DISEQTYPE_INDEX:
      return vestrano::memberName(tp.DiseqType());
    case SATPOS_INDEX:
      return vestrano::memberName(tp.SatPos());
    case USERBAND_INDEX:
      // An invalid QVariant, not 0, marks a row without a user band.
      return hasUserBand(tp) ? QVariant(int(tp.UB())) : QVariant();
    // From the stored steps, so that 12.3 is 12.3 and not the float's 12.300000190734863.
    case MINMER_INDEX:
      return tp.minMerRaw() / 10.0;
    case MINLEVEL_INDEX:
      return tp.minLevelRaw() * 0.5;
    default:
      return {};
  }
}

bool TranspondersModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount()) return false;
  const int column = index.column();
  // Only the voltage column takes check-state edits; every other column needs EditRole.
  const bool checkEdit = column == VOLTAGE_INDEX && role == Qt::CheckStateRole;
  if (!checkEdit && role != Qt::EditRole) return false;
  // A cell that is not editable for this row is refused. Only the user band gets a reason, since
  // it is the one column whose editability depends on the row.
  if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) {
    if (column == USERBAND_INDEX)
      refuse(index.row(), column, tr("only a Unicable_I or Unicable_II transponder has a user band."));
    return false;
  }
  QVariant taken = value;
  // The check state becomes the bool that toSwitch expects.
  if (checkEdit) taken = value.toInt() == Qt::Checked;
  Transponder& tp = (*m_list)[index.row()];
  // Edits go to a copy, so a refused value leaves the stored row untouched.
  Transponder edited = tp;
  // Judged on the stored row before the edit: a satellite for a NoDsq row is refused.
  if (const QString meaningless = meaninglessRefusal(tp, column); !meaningless.isEmpty()) {
    refuse(index.row(), column, meaningless);
    return false;
  }
  if (!store(edited, column, taken)) {
    // A name that store rejects gets the name check's own reason; any other column gets a reason
    // that lists acceptedValues.
    QString reason = column == NICKNAME_INDEX ? vestrano::transponderNameRefusal(value.toString()) : QString();
    if (reason.isEmpty())
      reason = tr("\"%1\" was not taken; enter %2.").arg(value.toString(), acceptedValues(column));
    refuse(index.row(), column, reason);
    return false;
  }
  // A single-cable tuning word that does not fit its frame would switch to another frequency.
  const QString limit = edited.frameLimitError();
  // A row that already breaks the limit may still take edits that leave the tuning word alone,
  // such as name, polarization or user band. An edit to either frequency or to the type must bring
  // the word back into range. Example: Unicable_I with transponder 11953 MHz (IF 1353); typing
  // 5000 as user-band frequency gives (5000 + 1353 + 2) / 4 - 350 = 1238 > 1023, so it is refused.
  if (!limit.isEmpty() && (tp.frameLimitError().isEmpty() || setsTuningWord(column))) {
    refuse(index.row(), column, limit);
    return false;
  }
  tp = std::move(edited);
  // A change can move other cells of the row (band, user band clamped by the type).
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), COLUMN_COUNT - 1));
  emit cellValueChanged(index.row(), column);
  return true;
}

// Each case parses first and calls the setter only on success, so false leaves tp as it was.
bool TranspondersModel::store(Transponder& tp, int column, const QVariant& value) {
  switch (column) {
    case NICKNAME_INDEX: {
      const QString name = value.toString();
      if (!vestrano::transponderNameRefusal(name).isEmpty()) return false;
      tp.setNickName(name);
      return true;
    }
    // Ranges are what the record keeps as typed: the setters would clamp or wrap the rest.
    case TRANSPONDER_INDEX: {
      const auto number = toInteger(value, 0, vestrano::kMaxTransponderFrequency);
      if (!number) return false;
      tp.setRealFrequency(int(*number));
      return true;
    }
    case FREQUENCY_INDEX: {
      const auto number = toInteger(value, 0, Transponder::kMaxFrequency);
      if (!number) return false;
      tp.setFrequency(int(*number));
      return true;
    }
    case SYMBOLRATE_INDEX: {
      const auto number = toInteger(value, 0, vestrano::kMaxSymbolRate);
      if (!number) return false;
      tp.setSymbolRate(uint16_t(*number));
      return true;
    }
    case USERBAND_INDEX: {
      // The upper bound follows the row's current type: 8 for Unicable_I, 32 otherwise.
      const auto number = toInteger(value, 1, maxUserBand(tp));
      if (!number) return false;
      tp.setUB(uint8_t(*number));
      return true;
    }
    case MINMER_INDEX: {
      // 25.5 gives 255.49, truncated to the byte 255, so the top of the range still fits.
      const auto number = toReal(value, 0.0, kMaxMinMer);
      if (!number) return false;
      tp.setMinMER(float(*number));
      return true;
    }
    case MINLEVEL_INDEX: {
      const auto number = toReal(value, 0.0, kMaxMinLevel);
      if (!number) return false;
      tp.setMinLevel(float(*number));
      return true;
    }
    case VOLTAGE_INDEX: {
      const auto on = toSwitch(value);
      if (!on) return false;
      tp.setVoltage(*on);
      return true;
    }
    case POLARIZATION_INDEX: {
      const auto member = vestrano::parsePolarization(toMember(column, value));
      if (!member) return false;
      tp.setPolarization(*member);
      return true;
    }
    case STANDARD_INDEX: {
      const auto member = vestrano::parseStandard(toMember(column, value));
      if (!member) return false;
      tp.setStandard(*member);
      return true;
    }
    case DISEQTYPE_INDEX: {
      const auto member = vestrano::parseDsqType(toMember(column, value));
      if (!member) return false;
      // setDiseqType clamps the user band to the new type, e.g. 20 under Unicable_II becomes 8
      // under Unicable_I.
      tp.setDiseqType(*member);
      return true;
    }
    case SATPOS_INDEX: {
      const auto member = vestrano::parseSatPos(toMember(column, value));
      if (!member) return false;
      // Unicable_I knows two positions: the setter would turn C into A and D into B.
      if (tp.DiseqType() == DsqType::Unicable_I && (*member == SAT_POS::SAT_C || *member == SAT_POS::SAT_D))
        return false;
      tp.setSatPos(*member);
      return true;
    }
    default:
      return false;
  }
}

int TranspondersModel::maxUserBand(const Transponder& tp) {
  // Reached only for single-cable rows, since flags keeps the user band cell read-only for the
  // others.
  return tp.DiseqType() == DsqType::Unicable_I ? 8 : 32;
}

QString TranspondersModel::meaninglessRefusal(const Transponder& tp, int column) {
  // The only column refused by meaning rather than by value.
  if (column == SATPOS_INDEX && tp.DiseqType() == DsqType::NoDsq)
    return tr(
        "the satellite means nothing without a DiSEqC or single-cable LNB type; set the LNB "
        "type first.");
  return {};
}

bool TranspondersModel::setsTuningWord(int column) {
  // Columns whose value enters the single-cable tuning word: the user-band frequency, the
  // transponder frequency, and the type, which chooses the word's formula.
  return column == TRANSPONDER_INDEX || column == FREQUENCY_INDEX || column == DISEQTYPE_INDEX;
}

void TranspondersModel::refuse(int row, int column, const QString& reason) {
  // Traces the cell and the reason, then emits valueRefused; an empty reason is still signalled.
  unitlink::trace("%s: column(%d) row(%d)\n", "grid", column, row);
  if (!reason.isEmpty()) unitlink::trace("%s\n", reason.toUtf8().constData());
  emit valueRefused(row, column, reason);
}

QString TranspondersModel::acceptedValues(int column) {
  switch (column) {
    case NICKNAME_INDEX:
      return tr("at most %1 printable ASCII characters, no \" or ,").arg(maxTextLength(NICKNAME_INDEX));
    case TRANSPONDER_INDEX:
      return tr("a whole number of MHz from 0 to %1").arg(vestrano::kMaxTransponderFrequency);
    case FREQUENCY_INDEX:
      return tr("a whole number of MHz from 0 to %1").arg(Transponder::kMaxFrequency);
    case SYMBOLRATE_INDEX:
      return tr("a whole number from 0 to %1").arg(vestrano::kMaxSymbolRate);
    case USERBAND_INDEX:
      // Fixed text matching the bounds in maxUserBand.
      return tr("1..8 for Unicable_I, 1..32 for Unicable_II");
    case SATPOS_INDEX:
      return tr("one of SAT_A, SAT_B, SAT_C, SAT_D (SAT_A or SAT_B for Unicable_I)");
    case MINMER_INDEX:
      return tr("a number from 0 to %1").arg(kMaxMinMer);
    case MINLEVEL_INDEX:
      return tr("a number from 0 to %1").arg(kMaxMinLevel);
    case VOLTAGE_INDEX:
      return tr("on or off");
    default:
      // The remaining combo columns list their choices, e.g. "one of VERTICAL, HORIZONTAL".
      return tr("one of %1").arg(choices(column).join(QStringLiteral(", ")));
  }
}
