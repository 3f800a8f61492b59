/*
 * Describes each property of GenericProperties in one static table, kProperties, and converts its
 * values to and from text. Each entry carries getter and setter lambdas built by the TEXT, INTEGER
 * and BOOLEAN macros, so reads and writes go through the model's own accessors; only the two plain
 * fields are read and assigned directly. findProperty locates an entry by exact name.
 * getPropertyText reads through the getter and formats the value, while setPropertyText runs
 * parseValue and calls the setter only once the text is accepted. propertyTextRefusal runs the
 * same parse without writing, so a refusal can be explained before anything changes.
 */
#include "models/PropertyTable.h"

#include <array>
#include <limits>
#include <optional>

#include <QCoreApplication>
#include <QStringList>

#include "models/GenericProperties.h"
#include "models/ValueGate.h"

namespace vestrano {
namespace {

// Leading characters of the display names order the grid's entries within a category.
#define VT "\v"

// Typed access through the model's getter and setter; integers travel as int in the QVariant.
#define TEXT(NAME) \
  PropertyType::Text, [](const GenericProperties& m) { return QVariant(m.NAME()); }, \
      [](GenericProperties& m, const QVariant& v) { m.set_##NAME(v.toString()); }
// The getter widens every integer kind to int, so UInt16 65535 or Int8 -128 keep their value. The
// setter reads the QVariant as a 64-bit integer and casts it to CTYPE, so a value reaching it out
// of range is narrowed as a C++ cast narrows it; refusals are decided earlier, in parseValue.
#define INTEGER(NAME, TYPE, CTYPE) \
  PropertyType::TYPE, [](const GenericProperties& m) { return QVariant(static_cast<int>(m.NAME())); }, \
      [](GenericProperties& m, const QVariant& v) { m.set_##NAME(static_cast<CTYPE>(v.toLongLong())); }
// Bools pass through the QVariant unchanged in both directions; turning text into true or false is
// left to parseBool.
#define BOOLEAN(NAME) \
  PropertyType::Bool, [](const GenericProperties& m) { return QVariant(m.NAME()); }, \
      [](GenericProperties& m, const QVariant& v) { m.set_##NAME(v.toBool()); }

// Help text of trig_reports, one line per bit field. QT_TRANSLATE_NOOP only marks it for
// extraction under the table's context, so the constant itself still holds the source text.
constexpr const char* kTrigReportsDescription =
    QT_TRANSLATE_NOOP("vestrano::PropertyTable",
    "b0: if 1, don't generate 'late monitoring report' i.e. if device was off on time of previous scheduled "
    "monitoring\n"
    "b1: if 1, don't generate first signal_back report (usually after boot all TPs are tuned and fine)\n"
    "b2: if 1, don't 'include' monitoring report just after signal_back report\n"
    "b3: if 1 send monitoring report after all TPs recovered\n"
    "b[5:4] : various setting for additional monitoring reports when signal goes below threshold\n"
    "  00 : do not report further notification after signal_below_threshold \n"
    "  01 : report once after mon_tp_fail_min, if signal still below threshold \n"
    "  10 : report 3 times every mon_tp_fail, and until signal below threshold \n"
    "  11 : report every mon_tp_fail, until signal remains below threshold \n");

// Help text of sim_apn; it contains non-ASCII quotation marks, so like the other help texts it is
// UTF-8.
constexpr const char* kSimApnDescription =
    QT_TRANSLATE_NOOP("vestrano::PropertyTable",
    "The string defining SIM operator\u2019s APN settings: APN,USER,PASSWD\n"
    "Some operators do require APN only, in such case don\u2019t provide any USER & PASSWD strings if not "
    "required e.g. \u201Cinternet\u201D OR \u201Cinternet,user,passwd\u201D");

// Ranges: what the image keeps (interval, number_of_failures and failtp_loops are wider in the
// model than in the image), narrowed where the unit defines valid values (timezone -96..96 or
// -128, interval 0..1440, mon_tbase_min -1..1439, th_cmp_param 0 MER / 1 SNR / 2 LKM).
// clang-format off
const PropertyInfo kProperties[] = {
  {"unique_id", "MAIN", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Unique ID"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Unique ID of the product"), true, TEXT(unique_id)},
  {"street_number", "MAIN", "\t " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Street number"), "", true, TEXT(street_number)},
  {"street_name", "MAIN", "\t " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Street"), "", true, TEXT(street_name)},
  {"zip_code", "MAIN", "\t " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "ZIP code"), "", true, TEXT(zip_code)},
  {"city_name", "MAIN", "\t\t " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "City name"), "", true, TEXT(city_name)},
  {"country_name", "MAIN", "\t\t " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Country name"), "", true, TEXT(country_name)},
  {"phone", "MAIN", VT " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Phone"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "The recipient\u2019s phone number (separate by ; if more than one required)"), true, TEXT(phone), {},
   TextRule::PhoneNumbers},
  {"PIN", "MAIN", VT " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "PIN"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "The PIN code for SIM card"), true, TEXT(PIN), {}, TextRule::Pin},
  {"gps_lat", "MAIN", VT VT " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "GPS latitude"), "", true, TEXT(gps_lat)},
  {"gps_long", "MAIN", VT VT " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "GPS longitude"), "", true, TEXT(gps_long)},
  {"timezone", "MAIN", VT VT " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Timezone offset"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Timezone offset in 15 minutes units, valid range <-96,+96>, or -128 - use GSM network time (default)"), true,
   INTEGER(timezone, Int8, int8_t), {-96, 96, -128}},
  {"sim_apn", "NETWORK", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "APN"), kSimApnDescription, true, TEXT(sim_apn), {}, TextRule::ModemText},
  {"remote_addr", "NETWORK", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Remote address"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "The location of the HTTPS server"), true, TEXT(remote_addr), {},
   TextRule::ModemText},
  {"remote_port", "NETWORK", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Remote port"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "The port number to access the HTTPS server e.g. 443"), true,
   INTEGER(remote_port, UInt16, uint16_t), {0, 65535}},
  {"remote_path", "NETWORK", VT " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Remote path"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Optional path inside remote server."), true, TEXT(remote_path), {},
   TextRule::ModemText},
  {"message_power_up", "POWER-UP", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Message power-up"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Message to be sent on power up of device"), true,
   TEXT(message_power_up)},
  {"trig_reports", "POWER-UP", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Power-up options bit-fields"), kTrigReportsDescription, true,
   INTEGER(trig_reports, UInt16, uint16_t), {0, 65535}},
  {"outage_thr_min", "POWER-UP", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Outage minimum threshold"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "The threshold value of outage(s) duration below which not to generate the power-up reports"), true,
   INTEGER(outage_thr_min, UInt16, uint16_t), {0, 65535}},
  {"interval", "MONITORING", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Interval"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Time interval to send monitoring data in minutes."), true,
   INTEGER(interval, Int32, int32_t), {0, 1440}},
  {"keep_alive_message", "MONITORING", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Keep alive message"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Monitoring report header"), true,
   TEXT(keep_alive_message)},
  {"transponder_message", "MONITORING", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Transponder message"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Message for every TP, you can use %tpnum, %tpname, %tpif, %tpfreq, %tppol"), true, TEXT(transponder_message)},
  {"mon_tbase_enabled", "MONITORING", "mon_tbase_enabled", "", true, BOOLEAN(mon_tbase_enabled)},
  {"mon_tbase_min", "MONITORING", "\t " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Time base"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "The time base 0-1439 in minutes since 00:00AM for monitoring message, otherwise interval periods from "
   "power-up."), true, INTEGER(mon_tbase_min, Int16, int16_t), {-1, 1439}},
  {"mon_tp_fail_min", "MONITORING", "\t\t " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Delay for tp event") " ",
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "If not 0 the delay in minutes for additional monitoring event after last TP fail report"), true,
   INTEGER(mon_tp_fail_min, UInt16, uint16_t), {0, 65535}},
  {"number_of_failures", "NO-SIGNAL", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Number of failures"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "No. of stable states to consider no signal/signal back"), true, INTEGER(number_of_failures, Int32, int32_t), {0, 255}},
  {"signal_lost_message", "NO-SIGNAL", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Signal lost message"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Message to be send when no lock on all TPs"), true,
   TEXT(signal_lost_message)},
  {"signal_back_message", "NO-SIGNAL", "\t " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Signal back message"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Message to be send when locked to all TPs"), true,
   TEXT(signal_back_message)},
  {"failtp_loops", "TP-FAILURE", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Failed TP loops"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Number of failures to lock, before notifying the signal is gone"), true, INTEGER(failtp_loops, Int32, int32_t), {0, 255}},
  {"failed_message_header", "TP-FAILURE", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Failed TP message header"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "The message header to be send to notify TP(s) is not working"), true, TEXT(failed_message_header)},
  {"failed_transponder_message", "TP-FAILURE", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Failed transponder message") "  \t", QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Message for defective transponder"),
   true, TEXT(failed_transponder_message)},
  {"report_All", "TP-FAILURE", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Report all"),
   QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Informs whether all TP should be reported, or only the problematic ones"), true, BOOLEAN(report_All)},
  {"rcovtp_msg_hdr", "TP-FAILURE", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Recovered TP message header"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Message header to be sent to notify recovered TP"),
   true, TEXT(rcovtp_msg_hdr)},
  {"rcovtp_msg_tp", "TP-FAILURE", " " QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Recovered transponder message"), QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Message for each recovered TP"), true,
   TEXT(rcovtp_msg_tp)},
  {"tps_id", "TRANSPONDERS", "tps_id", QT_TRANSLATE_NOOP("vestrano::PropertyTable", "the ID of the TP list"), true, TEXT(tps_id)},
  {"tp_lof", "TRANSPONDERS", "tp_lof", QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Fictive values: LOF1,LOF2,LOSWITCH  [MHz]"), true, PropertyType::UInt16Array,
   [](const GenericProperties& m) { return QVariant::fromValue(m.tp_lof()); },
   [](GenericProperties& m, const QVariant& v) { m.set_tp_lof(v.value<QList<quint16>>()); }, {0, 65535}},
  {"tp_tune_msec", "TRANSPONDERS", "tp_tune_msec", QT_TRANSLATE_NOOP("vestrano::PropertyTable", "Tuning time per transponder"), true,
   INTEGER(tp_tune_msec, UInt16, uint16_t), {0, 65535}},
  // Plain fields: edited by the transponder grid, never shown in a property grid.
  {"th_cmp_param", "", "th_cmp_param", "", false, PropertyType::UInt8,
   [](const GenericProperties& m) { return QVariant(static_cast<int>(m.th_cmp_param)); },
   [](GenericProperties& m, const QVariant& v) { m.th_cmp_param = static_cast<uint8_t>(v.toLongLong()); },
   {0, 2}},
  {"tp_freq_tune", "", "tp_freq_tune", "", false, PropertyType::Bool,
   [](const GenericProperties& m) { return QVariant(m.tp_freq_tune); },
   [](GenericProperties& m, const QVariant& v) { m.tp_freq_tune = v.toBool(); }},
};
// clang-format on

#undef TEXT
#undef INTEGER
#undef BOOLEAN
#undef VT

// Numbers of an optional "+" and digits, separated by ";": the unit puts them into its own AT
// commands, so nothing else may reach it.
bool isPhoneList(const QString& text) {
  // An empty list is accepted, so the phone property may stay unset. Example: "+123;456" passes,
  // while "+" alone, "12;;34" and "12;" fail because each yields a part with no digit.
  if (text.isEmpty()) return true;
  for (const QString& number : text.split(QLatin1Char(';'))) {
    // A leading + is skipped before the digit test; start also serves as the minimum length, so
    // every part needs at least one digit after the optional +.
    const qsizetype start = number.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (number.size() <= start) return false;
    // Only ASCII 0 to 9 count as digits; a space, dash or any other character makes the whole list
    // fail.
    for (qsizetype i = start; i < number.size(); ++i)
      if (number[i] < u'0' || number[i] > u'9') return false;
  }
  return true;
}

// Accepts surrounding whitespace, decimal with an optional sign, or hexadecimal after a 0x or 0X
// prefix: " 0x1F " gives 31 and "-96" gives -96. A sign before the prefix is not recognised, so
// "-0x10" fails. Empty text, stray characters or a value outside qint64 make toLongLong report
// failure, and the result is nullopt.
std::optional<qint64> parseInteger(QString text) {
  text = text.trimmed();
  bool ok = false;
  qint64 value = 0;
  if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
    value = text.mid(2).toLongLong(&ok, 16);
  else
    value = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// Trimmed and case-insensitive: "TRUE" and " 1 " give true, "false" and "0" give false; anything
// else, such as "yes" or "2", gives nullopt rather than a default.
std::optional<bool> parseBool(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
  if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
  return std::nullopt;
}

}  // namespace

// The span views the static array, so it stays valid for the whole program and lists the entries
// in table order.
std::span<const PropertyInfo> propertyTable() { return kProperties; }

// Linear search with an exact, case-sensitive comparison; the first entry with the name wins. The
// pointer points into the static table, so it needs no freeing and never dangles.
const PropertyInfo* findProperty(QAnyStringView name) {
  for (const PropertyInfo& info : kProperties)
    if (QAnyStringView::compare(name, QLatin1String(info.name)) == 0) return &info;
  return nullptr;
}

// Only the PhoneNumbers rule is tested here; for every other rule, Pin and ModemText included, the
// result is true whatever the text.
bool textAllowed(const PropertyInfo& info, const QString& text) {
  return info.textRule != TextRule::PhoneNumbers || isPhoneList(text);
}

// Example: for timezone (-96..96, special -128), -128 and 96 pass and -97 fails. Entries without a
// range keep the default {0, 0}, so for them only 0 passes.
bool valueAllowed(const PropertyInfo& info, qint64 value) { return info.range.contains(value); }

QString allowedValues(const PropertyInfo& info) {
  if (info.type == PropertyType::Text) {
    switch (info.textRule) {
      case TextRule::PhoneNumbers:
        return QCoreApplication::translate("vestrano::ValueGate",
                                           "phone numbers of an optional + and digits, separated by ;");
      case TextRule::Pin:
        return QCoreApplication::translate("vestrano::ValueGate", "4 to 8 digits");
      case TextRule::ModemText:
        return QCoreApplication::translate("vestrano::ValueGate", "a text of printable ASCII characters");
      case TextRule::Any:
        break;
    }
    return QCoreApplication::translate("vestrano::ValueGate", "a text");
  }
  if (info.type == PropertyType::Bool)
    return QCoreApplication::translate("vestrano::ValueGate", "true or false");
  // Integer kinds and tp_lof are described by their range: in the untranslated text interval gives
  // "0..1440", timezone "-96..96 or -128", and tp_lof "three numbers 0..65535".
  QString text = QStringLiteral("%1..%2").arg(info.range.minimum).arg(info.range.maximum);
  if (info.range.special)
    text = QCoreApplication::translate("vestrano::ValueGate", "%1 or %2").arg(text).arg(*info.range.special);
  if (info.type == PropertyType::UInt16Array)
    text = QCoreApplication::translate("vestrano::ValueGate", "three numbers %1").arg(text);
  return text;
}

// Returns false, leaving out unchanged, only when the name is unknown; every known property yields
// text.
bool getPropertyText(const GenericProperties& model, QAnyStringView name, QString& out) {
  const PropertyInfo* info = findProperty(name);
  if (info == nullptr) return false;
  const QVariant value = info->get(model);
  switch (info->type) {
    case PropertyType::Text:
      out = value.toString();
      // A null QString from an unset text is replaced by an empty, non-null one, so callers never
      // receive a null string.
      if (out.isNull()) out = QLatin1String("");
      return true;
    case PropertyType::Bool:
      out = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
      return true;
    case PropertyType::UInt16Array: {
      QStringList parts;
      // tp_lof becomes comma-separated decimals such as "1,2,3", the same form parseValue accepts
      // back.
      for (quint16 element : value.value<QList<quint16>>()) parts << QString::number(element);
      out = parts.join(QLatin1Char(','));
      return true;
    }
    // All integer kinds land here. Because the getters return int, an Int8 of -128 prints as
    // "-128" and a UInt16 of 65535 as "65535".
    default:
      out = QString::number(value.toLongLong());
      return true;
  }
}

namespace {

// The value to store, or the reason it cannot be.
std::optional<QVariant> parseValue(const PropertyInfo& info, const QString& text, QString& refusal,
                                   Placeholders placeholders = Placeholders::CheckNow) {
  // The refusal names the field by its property name, not its display name, so the message does
  // not depend on what the grid shows.
  const QString field = QString::fromLatin1(info.name);
  // notA fills refusal with the standard message and returns nullopt, which converts to an empty
  // std::optional<QVariant> at each return site.
  const auto notA = [&](const QString& what) {
    refusal = QCoreApplication::translate("vestrano::ValueGate", "%1: '%2' is not %3").arg(field, text, what);
    return std::nullopt;
  };
  switch (info.type) {
    case PropertyType::Text:
      // Text checks are left to textRefusal, which also gets the Placeholders mode; a non-empty
      // refusal rejects the text.
      refusal = textRefusal(info, text, placeholders);
      if (!refusal.isEmpty()) return std::nullopt;
      // An empty text is stored as a null QString, the model's form of an unset text.
      return text.isEmpty() ? QVariant(QString()) : QVariant(text);
    case PropertyType::Bool: {
      // On success the Bool branch leaves refusal untouched, so callers must pass it in empty for
      // an empty refusal to mean acceptance.
      const auto value = parseBool(text);
      if (!value) return notA(QCoreApplication::translate("vestrano::ValueGate", "true or false"));
      return QVariant(*value);
    }
    case PropertyType::UInt16Array: {
      // The count is checked before any number is parsed: "1,2" or "1,2,3,4" is refused as a
      // whole, and an empty part as in "1,,3" then fails parseInteger.
      const QStringList parts = text.split(QLatin1Char(','));
      if (parts.size() != 3)
        return notA(QCoreApplication::translate("vestrano::ValueGate", "three numbers separated by commas"));
      QList<quint16> values;
      // Each part is parsed and checked on its own. The first bad part ends the parse with its
      // refusal, and no value is returned.
      for (const QString& part : parts) {
        const auto value = parseInteger(part);
        if (!value)
          return notA(
              QCoreApplication::translate("vestrano::ValueGate", "three numbers separated by commas"));
        refusal = integerRefusal(info, *value);
        if (!refusal.isEmpty()) return std::nullopt;
        values << static_cast<quint16>(*value);
      }
      return QVariant::fromValue(values);
    }
    default: {
      // Every other integer kind ends here. The value stays a qint64 in the QVariant, and the
      // setter's cast narrows it to the property's type.
      const auto value = parseInteger(text);
      if (!value) return notA(QCoreApplication::translate("vestrano::ValueGate", "a whole number"));
      refusal = integerRefusal(info, *value);
      if (!refusal.isEmpty()) return std::nullopt;
      return QVariant(*value);
    }
  }
}

}  // namespace

// Parses only to learn the refusal and drops the value. refusal starts empty, so an empty result
// means the text would be stored; the Placeholders mode matters only for Text properties.
QString propertyTextRefusal(const PropertyInfo& info, const QString& text, Placeholders placeholders) {
  QString refusal;
  parseValue(info, text, refusal, placeholders);
  return refusal;
}

// Parses with the default Placeholders::CheckNow and discards the refusal text. The setter runs
// only after a successful parse, so on any failure the model is unchanged.
bool setPropertyText(GenericProperties& model, QAnyStringView name, const QString& text) {
  const PropertyInfo* info = findProperty(name);
  if (info == nullptr) return false;
  QString refusal;
  const auto value = parseValue(*info, text, refusal);
  if (!value) return false;
  info->set(model, *value);
  return true;
}

}  // namespace vestrano
