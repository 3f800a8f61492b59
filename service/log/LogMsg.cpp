#include "service/log/LogMsg.h"

#include <QLocale>

#include <array>

#include "service/log/LogFormat.h"

namespace vestrano {

using namespace eventlog;

namespace {

struct TypeName {
  LogMsg::TYPE type;
  const char* name;
};

constexpr std::array<TypeName, 12> kTypeNames = {{
    {LogMsg::UNKNOWN, "UNKNOWN"},
    {LogMsg::USB_CONNECTED, "USB_CONNECTED"},
    {LogMsg::SIGNAL_LOSS, "SIGNAL_LOSS"},
    {LogMsg::SIGNAL_BACK, "SIGNAL_BACK"},
    {LogMsg::TP_PROBLEM, "TP_PROBLEM"},
    {LogMsg::TP_RECOVER, "TP_RECOVER"},
    {LogMsg::MONITORING, "MONITORING"},
    {LogMsg::TPs_NUM, "TPs_NUM"},
    {LogMsg::NW_TIME, "NW_TIME"},
    {LogMsg::SMS_PROC, "SMS_PROC"},
    {LogMsg::ISSUE_IND, "ISSUE_IND"},
    {LogMsg::RESET, "RESET"},
}};

LogMsg::TYPE typeOfEntry(uint8_t typeByte) {
  const uint8_t nibble = typeByte >> 4;
  switch (nibble) {
    case ENTRY_OTHERS:
      return (typeByte & 0x0F) == kOthersUsbConnected ? LogMsg::USB_CONNECTED : LogMsg::UNKNOWN;
    case ENTRY_SIGLOSS:
    case ENTRY_SIGBACK:
    case ENTRY_TPPROB:
    case ENTRY_TPRCOV:
    case ENTRY_MONITORING:
    case ENTRY_TPS_NUM:
    case ENTRY_NWTIME:
    case ENTRY_SMS_PROC:
    case ENTRY_ISSUE_IND:
    case ENTRY_HW_RESET:
      return static_cast<LogMsg::TYPE>(nibble * 16);
    default:
      return LogMsg::UNKNOWN;
  }
}

// resetData: B1 of a HW_RESET entry.
QString resetDescription(uint8_t resetData) {
  const QString count = QStringLiteral("#TPs:%1").arg(resetData & kTpCountMask);
  const bool db1 = resetData & kResetDb1Recovered;
  const bool db2 = resetData & kResetDb2Recovered;
  if (db1 && db2) return count + QStringLiteral(" | DB1 & DB2 has been recovered");
  if (db2) return count + QStringLiteral(" | DB2 has been recovered");
  if (db1) return count + QStringLiteral(" | DB1 has been recovered");
  if ((resetData & kTpCountMask) != 0) return count;
  return {};
}

QString hexUpper(unsigned value) { return QString::number(value, 16).toUpper(); }

}  // namespace

void LogMsg::init(uint8_t typeByte, uint16_t timeStamp) {
  Type = typeOfEntry(typeByte);
  dateTime = zeroDate();
  TimeOffset = (Type == TPs_NUM || Type == RESET) ? 0 : timeStamp;
  m_mer.clear();
  m_pwr.clear();
  m_desc = Type == RESET ? resetDescription(static_cast<uint8_t>(timeStamp & 0xFF)) : QString();
}

void LogMsg::setErrData(uint16_t code) {
  if (code & kIssueI2c)
    m_desc = QStringLiteral("I2C error (#%1)").arg(hexUpper(code & 0xFF));
  else if (code & kIssueSms)
    m_desc = QStringLiteral("Sending SMS failed (#%1)").arg(hexUpper(code & 0xFF));
  else
    m_desc = QStringLiteral("Unknown error (#%1)").arg(hexUpper(code));
}

//   B0 = 0xB<month>   B1 = stamp   P0 = ddddd hhh   P1 = hh mmmmmm
void LogMsg::setTime(const uint8_t* entry) {
  const int month = entry[0] & 0x0F;
  const int day = entry[2] >> 3;
  const int hour = (entry[2] & 0x07) * 4 + (entry[3] >> 6);
  const int minute = entry[3] & 0x3F;
  const QDate date(kNetworkTimeYear, month, day);
  const QTime time(hour, minute);
  dateTime = date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : zeroDate();
}

void LogMsg::setMerPwr(const uint8_t* pairs, int32_t count) {
  const int32_t n = count > int32_t(kMaxStoredPairs) ? int32_t(kMaxStoredPairs) : count;
  if (n < 1) return;
  m_mer.resize(n);
  m_pwr.resize(n);
  for (int32_t i = 0; i < n; ++i) {
    m_mer[n - 1 - i] = pairs[2 * i] / 10.0f;
    m_pwr[n - 1 - i] = pairs[2 * i + 1] * 0.5f;
  }
}

// Calendar arithmetic is done on UTC values so that a daylight-saving change cannot shift the
// wall-clock fields the unit logged.
// Made once: every record starts with it and dating compares with it.
QDateTime LogMsg::zeroDate() {
  static const QDateTime zero(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
  return zero;
}

void LogMsg::updateTime(const LogMsg& anchor) {
  dateTime = anchor.dateTime;
  const int64_t minutes = int64_t(TimeOffset) - anchor.TimeOffset;
  if (minutes != 0) dateTime = dateTime.addSecs(minutes * 60);
}

// Each network time dates back to the previous network time (or up to and including a RESET) and
// forward to the next network time or RESET. A later anchor overrides an earlier one. A network
// time that carried no valid date anchors nothing.
void LogMsg::updateListTime(QList<LogMsg>& list) {
  const qsizetype count = list.size();
  for (qsizetype a = 0; a < count; ++a) {
    if (list.at(a).Type != NW_TIME || !list.at(a).isDated()) continue;
    const LogMsg anchor = list[a];  // a copy: writing into a shared list may move its items
    for (qsizetype i = a - 1; i >= 0; --i) {
      if (list[i].Type == NW_TIME) break;
      list[i].updateTime(anchor);
      if (list[i].Type == RESET) break;
    }
    for (qsizetype i = a + 1; i < count; ++i) {
      if (list[i].Type == NW_TIME || list[i].Type == RESET) break;
      list[i].updateTime(anchor);
    }
  }
}

QString LogMsg::typeName(TYPE type) {
  for (const auto& entry : kTypeNames)
    if (entry.type == type) return QString::fromLatin1(entry.name);
  return QString::number(int32_t(type));
}

QString LogMsg::name() const { return typeName(Type); }

QString LogMsg::desc() const { return m_desc.isNull() ? QStringLiteral("") : m_desc; }

QStringList LogMsg::toListItem() const {
  if (Type == TPs_NUM) return {name()};
  QStringList row{name(), QLocale::c().toString(dateTime, QStringLiteral("MM.dd / HH:mm")),
                  QString::number(TimeOffset)};
  if (!m_desc.isEmpty()) row << m_desc;
  return row;
}

QString LogMsg::formatValue(float value) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(double(value), 'g', 7);
}

}  // namespace vestrano
