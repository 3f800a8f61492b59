/*
 * Presents the member options to a property grid by field name. entries walks Options::fields(),
 * giving each field the shared category and a description translated under the
 * "vestrano::PropertyTable" context. It types b54 as an integer in 0..kB54Max and every other
 * field as a boolean. value and setValue match names against the getters and setters: an unknown
 * name yields an invalid QVariant or is ignored. refusal checks only b54 and returns an empty
 * string when the value is accepted.
 */
#include "OptionsSource.h"

#include <QCoreApplication>

using Options = vestrano::GenericProperties::Options;

namespace {
// Serves both as the grid's maximum and as the bound checked in refusal.
constexpr qint64 kB54Max = 3;  // two bits
}  // namespace

QList<PropertyEntry> OptionsSource::entries() const {
  QList<PropertyEntry> out;
  for (const Options::Field& field : Options::fields()) {
    PropertyEntry entry;
    entry.name = QString::fromLatin1(field.name);
    entry.category = QString::fromLatin1(Options::kCategory);
    entry.description = QCoreApplication::translate("vestrano::PropertyTable", field.description);
    if (entry.name == QLatin1String("b54")) {
      entry.kind = PropertyEntry::Kind::Integer;
      entry.minimum = 0;
      entry.maximum = kB54Max;
    } else {
      entry.kind = PropertyEntry::Kind::Bool;
    }
    out.append(entry);
  }
  return out;
}

QVariant OptionsSource::value(const QString& name) const {
  if (name == QLatin1String("b0")) return options.b0();
  if (name == QLatin1String("b1")) return options.b1();
  if (name == QLatin1String("b2")) return options.b2();
  if (name == QLatin1String("b3")) return options.b3();
  // Widened to qint64 so the value matches the Integer kind given in entries.
  if (name == QLatin1String("b54")) return qint64(options.b54());
  return {};
}

void OptionsSource::setValue(const QString& name, const QVariant& value) {
  if (name == QLatin1String("b0"))
    options.set_b0(value.toBool());
  else if (name == QLatin1String("b1"))
    options.set_b1(value.toBool());
  else if (name == QLatin1String("b2"))
    options.set_b2(value.toBool());
  else if (name == QLatin1String("b3"))
    options.set_b3(value.toBool());
  else if (name == QLatin1String("b54"))
    options.set_b54(uint8_t(value.toLongLong()));
}

QString OptionsSource::refusal(const QString& name, const QVariant& value) const {
  if (name != QLatin1String("b54")) return {};
  bool number = false;
  // A value that cannot be read as a whole number, such as "abc", leaves number false; 5 passes
  // this step and fails the next with "b54: 5 is out of range (0..3)".
  const qint64 code = value.toLongLong(&number);
  if (!number) return QCoreApplication::translate("OptionsSource", "b54: '%1' is not a whole number").arg(value.toString());
  if (code < 0 || code > kB54Max) return QCoreApplication::translate("OptionsSource", "b54: %1 is out of range (0..%2)").arg(code).arg(kB54Max);
  return {};
}
