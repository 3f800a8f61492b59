// Rendering of a record with the configuration read together with the log: the report text the
// entry stands for and the per-transponder measurement rows.
#include <QLocale>

#include "models/GenericProperties.h"
#include "models/StringUtils.h"
#include "models/Transponder.h"
#include "service/log/LogMsg.h"

namespace vestrano {

namespace {

// The per-transponder line appended after the report header. It is null for kinds whose report has
// no transponder lines, such as SIGNAL_LOSS and SIGNAL_BACK, so createSms then adds only the
// header.
const QString* transponderTemplate(const GenericProperties& props, LogMsg::TYPE type) {
  switch (type) {
    case LogMsg::TP_PROBLEM: return &props.failed_transponder_message();
    case LogMsg::TP_RECOVER: return &props.rcovtp_msg_tp();
    case LogMsg::MONITORING: return &props.transponder_message();
    default: return nullptr;
  }
}

// These five kinds have TYPE values equal to report kinds; createSms renders every other kind as
// an empty string.
bool sendsReport(LogMsg::TYPE type) {
  switch (type) {
    case LogMsg::SIGNAL_LOSS:
    case LogMsg::SIGNAL_BACK:
    case LogMsg::TP_PROBLEM:
    case LogMsg::TP_RECOVER:
    case LogMsg::MONITORING:
      return true;
    default:
      return false;
  }
}

QString fillTransponderTemplate(const QString& line, int index, const Transponder& tp, float mer, float power) {
  QString text = line;
  // %tpnum is the index plus one, so the first measurement is transponder 1.
  text.replace(QStringLiteral("%%"), QStringLiteral("%"));
  text.replace(QStringLiteral("%tpnum"), QString::number(index + 1));
  text.replace(QStringLiteral("%tpname"), tp.NickName());
  text.replace(QStringLiteral("%tpif"), QString::number(tp.Frequency()));
  text.replace(QStringLiteral("%tpfreq"), QString::number(tp.RealFrequency()));
  text.replace(QStringLiteral("%tppol"), memberName(tp.Polarization()));
  text.replace(QStringLiteral("%tpsr"), QString::number(tp.SymbolRate()));
  text.replace(QStringLiteral("%tpstd"), memberName(tp.Standard()));
  text.replace(QStringLiteral("%tpband"), memberName(tp.Band()));
  text.replace(QStringLiteral("%tpmer"), LogMsg::formatValue(mer));
  text.replace(QStringLiteral("%tpss"), LogMsg::formatValue(power));
  // A positive MER counts as locked, and %tpmsl repeats the MER value.
  text.replace(QStringLiteral("%tplock"), mer > 0 ? QStringLiteral("1") : QStringLiteral("0"));
  text.replace(QStringLiteral("%tptmer"), LogMsg::formatValue(tp.MinMER()));
  text.replace(QStringLiteral("%tptss"), LogMsg::formatValue(tp.MinLevel()));
  text.replace(QStringLiteral("%tpmsl"), LogMsg::formatValue(mer));
  return text;
}

// The generator reads the wall-clock fields and the local offset of the time it is given; the
// record keeps its date as plain fields.
QDateTime asLocalTime(const QDateTime& fields) { return QDateTime(fields.date(), fields.time(), Qt::LocalTime); }

}  // namespace

QString LogMsg::createSms(GenericProperties& props, std::span<const Transponder> tps) const {
  if (!sendsReport(Type)) return QStringLiteral("");
  // The record's TYPE is cast straight to the report kind; the sendsReport check above limits this
  // to the values that match.
  QString text = props.generateMessage(static_cast<SMS_TYPE>(Type), asLocalTime(dateTime), false);

  if (const QString* line = transponderTemplate(props, Type)) {
    // Without report_All, a problem report lists only transponders below their MER or level
    // threshold; recovery and monitoring reports list every measurement.
    const bool onlyFailing = Type == TP_PROBLEM && !props.report_All();
    for (qsizetype i = 0; i < m_mer.size(); ++i) {
      // Measurements past the end of tps use a default transponder built from the index, so
      // rendering never reads outside the span.
      const Transponder unused{int(i)};
      const Transponder& tp = std::size_t(i) < tps.size() ? tps[std::size_t(i)] : unused;
      const float mer = m_mer[i];
      const float power = m_pwr[i];
      if (onlyFailing && mer >= tp.MinMER() && power >= tp.MinLevel()) continue;
      text += fillTransponderTemplate(*line, int(i), tp, mer, power);
    }
  }
  // Escapes in the configured texts, such as \x0A, become real characters only after all lines are
  // joined.
  return StringUtils::Unescape(text);
}

QList<QStringList> LogMsg::fillTpList(const GenericProperties& /*props*/, std::span<const Transponder> tps) const {
  QList<QStringList> rows;
  rows.reserve(m_mer.size());
  for (qsizetype i = 0; i < m_mer.size(); ++i) {
    // When tps has no entry at a position, the row is named by its 0-based index, unlike %tpnum;
    // props is not read.
    const QString name = std::size_t(i) < tps.size() ? tps[std::size_t(i)].NickName() : QString::number(i);
    rows.append({name, formatValue(m_mer[i]), formatValue(m_pwr[i])});
  }
  return rows;
}

}  // namespace vestrano
