// One description of every property of GenericProperties (and its two plain fields), read by
// the property grid and by the command-line tool: name, type, category, display name, help
// text, and typed access by name.
#pragma once

#include <QAnyStringView>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>

#include "models/ValueGate.h"

namespace vestrano {

class GenericProperties;

// The values an integer property (or each number of tp_lof) may take: what the image can keep,
// narrowed to the valid range where the unit defines one, plus one special value where it has
// one (timezone -128: the network's time).
struct ValueRange {
  qint64 minimum = 0;
  qint64 maximum = 0;
  std::optional<qint64> special;

  bool contains(qint64 value) const { return (value >= minimum && value <= maximum) || special == value; }
};

// What a text property may hold beyond the template codec's rules.
enum class TextRule : uint8_t {
  Any,
  PhoneNumbers,  // empty, or numbers of an optional "+" and digits, separated by ";"
  Pin,           // empty, or 4 to 8 digits
  ModemText,     // printable characters only: the text goes into the modem's commands
};

enum class PropertyType : uint8_t {
  Text,         // QString in text form; null when unset
  Int8,         // qint8
  Int16,        // qint16
  UInt8,        // quint8
  UInt16,       // quint16
  Int32,        // qint32
  Bool,         // bool
  UInt16Array,  // QList<quint16>; text form "a,b,c"
};

struct PropertyInfo {
  const char* name;         // property name, e.g. "unique_id"
  const char* category;     // "MAIN", "NETWORK", ... ; "" for the plain fields
  const char* displayName;  // UTF-8, leading TAB/VT/SP included (they order the grid); the name
                            // itself for properties shown by their name
  const char* description;  // UTF-8 help text; "" when there is none
  bool browsable;           // false for the plain fields th_cmp_param and tp_freq_tune
  PropertyType type;
  // Typed access through the model's own getter and setter (so a setter that notifies does).
  // Integers travel as int; set() narrows the value to the property's type as a cast does.
  QVariant (*get)(const GenericProperties& model);
  void (*set)(GenericProperties& model, const QVariant& value);
  ValueRange range{};  // integer kinds and UInt16Array
  TextRule textRule = TextRule::Any;
};

// Every property in the order of the model (grid order comes from the display names).
std::span<const PropertyInfo> propertyTable();
// Null when no property has this exact name.
const PropertyInfo* findProperty(QAnyStringView name);

// True when a text property may hold the text (its TextRule).
bool textAllowed(const PropertyInfo& info, const QString& text);
// True when an integer (or tp_lof number) is within the property's range.
bool valueAllowed(const PropertyInfo& info, qint64 value);
// Why a value is refused, for the user: "0..1440", "-96..96 or -128", "an optional + and digits...".
QString allowedValues(const PropertyInfo& info);

// Text access by name for the command-line tool and the grid's text editors. Integers are
// written in decimal, bools as "true"/"false", arrays as comma-separated numbers, texts in their
// text form (a null text as the empty string).
bool getPropertyText(const GenericProperties& model, QAnyStringView name, QString& out);
// Why the text is not a value the property can store (it does not parse as the property's type:
// decimal or 0x-prefixed hexadecimal integers, true/false/1/0, exactly 3 numbers for tp_lof; or
// the value gate refuses it), naming the field; empty when it can be set.
QString propertyTextRefusal(const PropertyInfo& info, const QString& text,
                            Placeholders placeholders = Placeholders::CheckNow);
// Stores the text through the setter when propertyTextRefusal has nothing against it. False,
// with the model untouched, on an unknown name or a refused value.
bool setPropertyText(GenericProperties& model, QAnyStringView name, const QString& text);

}  // namespace vestrano
