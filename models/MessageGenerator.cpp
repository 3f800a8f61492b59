// Sample and logged report texts: the report templates with their placeholders filled in.
#include "models/MessageGenerator.h"

#include <QLocale>

#include "models/GenericProperties.h"
#include "models/Transponder.h"

namespace vestrano {
namespace {

// Limits on a placeholder's width: at most three digits and a value of at most 255. "%12city"
// keeps 12 characters, while "%1234city" and "%300city" are left as they are.
constexpr int kMaxWidthDigits = 3;
constexpr int kMaxWidth = 255;
// Headers shorter than this give an empty report.
constexpr qsizetype kShortestTemplate = 3;
// A cached sample list at least this long is reused; a shorter one, such as the initial empty one,
// is rebuilt.
constexpr qsizetype kKeptOutagesMinimum = 7;
constexpr int kSampleOutages = 7;

// Sample measurements of the previews (single-precision values, as the unit reports them).
constexpr float kSampleMer = 2.3f;
constexpr float kSampleSignalStrength = -22.1f;
constexpr float kSampleSnr = 15.8f;

// "general format, up to 7 significant digits, user's decimal separator"
QString number(double value) {
  // The float is widened to double, 2.2999999523… for 2.3f, and 7 significant digits round it back
  // to "2.3"; with a comma-decimal locale it prints "2,3".
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 7);
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// "+2", "-5", "+0": whole hours of the offset from UTC at that time.
QString utcOffsetHours(const QDateTime& time) {
  const int seconds = time.offsetFromUtc();
  // Integer division drops minutes toward zero: +5:30 (19800 s) gives "+5", -3:30 gives "-3", UTC
  // gives "+0".
  return (seconds < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::abs(seconds) / 3600);
}

}  // namespace

// The keyword is matched as a prefix of the text after the optional digits, so "%cityx" is filled
// as the city followed by "x". A '%' that does not match is skipped and the scan goes on to the
// next one.
void replaceTag(QString& buffer, const QString& keyword, const QString& value) {
  if (keyword.isEmpty()) return;
  for (qsizetype at = buffer.indexOf(u'%'); at >= 0; at = buffer.indexOf(u'%', at + 1)) {
    qsizetype end = at + 1;
    while (end < buffer.size() && isAsciiDigit(buffer[end])) ++end;
    const qsizetype digits = end - at - 1;
    if (digits > kMaxWidthDigits || !QStringView(buffer).mid(end).startsWith(keyword)) continue;
    const int width = digits > 0 ? buffer.mid(at + 1, digits).toInt() : 0;
    if (width > kMaxWidth) continue;

    // The first placeholder found decides which form ("%city" or "%3city") is replaced.
    const QString placeholder = buffer.mid(at, 1 + digits + keyword.size());
    // A null value fills the placeholder with an empty text.
    QString replacement = value.isNull() ? QString(QLatin1String("")) : value;
    // With "%3city" and "Berlin", the result is "Ber".
    if (width > 0 && replacement.size() > width) replacement.truncate(width);
    // Every occurrence of this exact placeholder text is replaced in one call, and the function
    // then returns.
    buffer.replace(placeholder, replacement);
    return;
  }
}

// Points at the member holding the template; UNKNOWN gives null, which generateMessage turns into
// an empty report.
const QString* GenericProperties::headerTemplate(SMS_TYPE kind) const {
  switch (kind) {
    case SMS_TYPE::SIGNAL_LOSS: return &m_signal_lost_message;
    case SMS_TYPE::SIGNAL_BACK: return &m_signal_back_message;
    case SMS_TYPE::TP_PROBLEM: return &m_failed_message_header;
    case SMS_TYPE::TP_RECOVER: return &m_rcovtp_msg_hdr;
    case SMS_TYPE::MONITORING: return &m_keep_alive_message;
    case SMS_TYPE::POWER_UP: return &m_message_power_up;
    case SMS_TYPE::UNKNOWN: break;
  }
  return nullptr;
}

// Only the failure, recovery and monitoring kinds have a per-transponder template; other kinds
// return the header alone.
const QString* GenericProperties::transponderTemplate(SMS_TYPE kind) const {
  switch (kind) {
    case SMS_TYPE::TP_PROBLEM: return &m_failed_transponder_message;
    case SMS_TYPE::TP_RECOVER: return &m_rcovtp_msg_tp;
    case SMS_TYPE::MONITORING: return &m_transponder_message;
    default: return nullptr;
  }
}

QString GenericProperties::generateMessage(SMS_TYPE kind, const QDateTime& time, bool sample) {
  const QString* header = headerTemplate(kind);
  if (header == nullptr || header->size() < kShortestTemplate) return QLatin1String("");

  QString text = *header;
  replaceTag(text, QStringLiteral("uid"), m_unique_id);
  replaceTag(text, QStringLiteral("snum"), m_street_number);
  replaceTag(text, QStringLiteral("sname"), m_street_name);
  replaceTag(text, QStringLiteral("zip"), m_zip_code);
  replaceTag(text, QStringLiteral("city"), m_city_name);
  replaceTag(text, QStringLiteral("country"), m_country_name);
  replaceTag(text, QStringLiteral("phone"), m_phone);
  replaceTag(text, QStringLiteral("sim_pin"), m_PIN);
  replaceTag(text, QStringLiteral("gps_lat"), m_gps_lat);
  replaceTag(text, QStringLiteral("gps_long"), m_gps_long);
  // Outages are filled only in sample mode; otherwise "%outages" stays in the text.
  if (sample) replaceTag(text, QStringLiteral("outages"), simulateOutages());

  // In a header the placeholders above are filled before "%%" becomes "%".
  if (text.contains(u'%')) {
    const QLocale locale;
    text.replace(QLatin1String("%%"), QLatin1String("%"));
    text.replace(QLatin1String("%time"), locale.toString(time.time(), QLocale::ShortFormat));
    text.replace(QLatin1String("%date"), locale.toString(time.date(), QLocale::ShortFormat));
    text.replace(QLatin1String("%YY"), time.toString(QStringLiteral("yy")));
    text.replace(QLatin1String("%MM"), time.toString(QStringLiteral("MM")));
    text.replace(QLatin1String("%DD"), time.toString(QStringLiteral("dd")));
    text.replace(QLatin1String("%hh"), time.toString(QStringLiteral("HH")));
    text.replace(QLatin1String("%mm"), time.toString(QStringLiteral("mm")));
    text.replace(QLatin1String("%ss"), time.toString(QStringLiteral("ss")));
    text.replace(QLatin1String("%tz"), utcOffsetHours(time));
  }
  return text;
}

QString GenericProperties::generateMessageWithTpList(SMS_TYPE kind, const QDateTime& time,
                                                     std::span<const Transponder> list) {
  // The header is always built in sample mode, so "%outages" is filled from the sample list.
  QString report = generateMessage(kind, time, true);
  const QString* perTransponder = transponderTemplate(kind);
  if (perTransponder == nullptr || perTransponder->isEmpty()) return report;

  // A failure report lists, unless report_All is set, only the transponders whose thresholds
  // the sample measurements would miss.
  const bool onlyFailing = kind == SMS_TYPE::TP_PROBLEM && !m_report_All;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Transponder& tp = list[i];
    // Frequency 0 marks an unused entry. It is skipped, but the index still advances, so "%tpnum"
    // stays the 1-based list position.
    if (tp.Frequency() == 0) continue;
    if (onlyFailing && !(static_cast<double>(tp.MinMER()) > static_cast<double>(kSampleMer) ||
                         static_cast<double>(tp.MinLevel()) > static_cast<double>(kSampleSignalStrength)))
      continue;

    // Here "%%" becomes "%" before the placeholders are filled.
    QString line = *perTransponder;
    line.replace(QLatin1String("%%"), QLatin1String("%"));
    replaceTag(line, QStringLiteral("tpnum"), QString::number(i + 1));
    replaceTag(line, QStringLiteral("tpname"), tp.NickName());
    replaceTag(line, QStringLiteral("tpif"), QString::number(tp.Frequency()));
    replaceTag(line, QStringLiteral("tpfreq"), QString::number(tp.RealFrequency()));
    replaceTag(line, QStringLiteral("tppol"), memberName(tp.Polarization()));
    replaceTag(line, QStringLiteral("tpsr"), QString::number(tp.SymbolRate()));
    replaceTag(line, QStringLiteral("tpstd"), memberName(tp.Standard()));
    replaceTag(line, QStringLiteral("tpband"), memberName(tp.Band()));
    // The measured fields take the fixed sample values; "%tpmsl" also shows the sample MER.
    replaceTag(line, QStringLiteral("tpmer"), number(kSampleMer));
    replaceTag(line, QStringLiteral("tpss"), number(kSampleSignalStrength));
    replaceTag(line, QStringLiteral("tpsnr"), number(kSampleSnr));
    replaceTag(line, QStringLiteral("tplock"), QStringLiteral("1"));
    replaceTag(line, QStringLiteral("tptmer"), number(tp.MinMER()));
    replaceTag(line, QStringLiteral("tptss"), number(tp.MinLevel()));
    replaceTag(line, QStringLiteral("tpmsl"), number(kSampleMer));
    report += line;
  }
  return report;
}

QString GenericProperties::simulateOutages() { return simulateOutages(QDateTime::currentDateTime()); }

QString GenericProperties::simulateOutages(const QDateTime& now) {
  // Once built, the list is returned unchanged, and later calls ignore `now`.
  if (m_simulatedOutages.size() >= kKeptOutagesMinimum) return m_simulatedOutages;
  // "# yy/MM/dd HH:mm - yy/MM/dd HH:mm" CR LF, seven outages of 14 minutes, 8 hours apart
  const QString format = QStringLiteral("yy/MM/dd HH:mm");
  // The first outage starts 182 h 59 min before now, and each outage start is 8 h 14 min after the
  // previous one. With now at 12:00, the first runs 21:01–21:15 eight days earlier, and the next
  // runs 05:15–05:29 the following day.
  QDateTime t = now.addSecs(-((7 * 24 + 14) * 3600 + 59 * 60));
  QString list;
  for (int i = 0; i < kSampleOutages; ++i) {
    list += QLatin1String("# ") + t.toString(format) + QLatin1Char(' ');
    t = t.addSecs(14 * 60);
    list += QLatin1String("- ") + t.toString(format) + QLatin1String("\r\n");
    t = t.addSecs(8 * 3600);
  }
  // Cached per object, so every preview shows the same dates.
  m_simulatedOutages = list;
  return list;
}

}  // namespace vestrano
