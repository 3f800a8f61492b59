#include "GenericPropertiesSource.h"

#include <algorithm>

#include <QCoreApplication>

#include "models/PropertyTable.h"

using vestrano::PropertyType;

namespace {

// The entry carries the property table's range, a special value outside it (timezone -128)
// included; what is typed is checked whole on commit, by the value gate.
void setRange(PropertyEntry& entry, const vestrano::ValueRange& range) {
  entry.minimum = range.special ? std::min(range.minimum, *range.special) : range.minimum;
  entry.maximum = range.special ? std::max(range.maximum, *range.special) : range.maximum;
}

// The property table's texts in the window's language. A display name keeps its leading and
// trailing tabs and spaces (they order the grid); only the words between are translated.
QString translatedDisplayName(const char* displayName) {
  const QString display = QString::fromUtf8(displayName);
  qsizetype begin = 0;
  qsizetype end = display.size();
  while (begin < end && display[begin].isSpace()) ++begin;
  while (end > begin && display[end - 1].isSpace()) --end;
  if (begin == end) return display;
  const QString words = display.mid(begin, end - begin);
  return display.left(begin) +
         QCoreApplication::translate("vestrano::PropertyTable", words.toUtf8().constData()) + display.mid(end);
}

QString translatedDescription(const char* description) {
  return *description ? QCoreApplication::translate("vestrano::PropertyTable", description) : QString();
}

PropertyEntry entryFor(const vestrano::PropertyInfo& info) {
  PropertyEntry entry;
  entry.name = QString::fromLatin1(info.name);
  entry.category = QString::fromUtf8(info.category);
  const QString display = QString::fromUtf8(info.displayName);
  // Properties shown by their name carry the name itself as display name.
  entry.displayName = display == entry.name ? QString() : translatedDisplayName(info.displayName);
  entry.description = translatedDescription(info.description);
  // The SIM PIN the unit uses: masked as unitctl masks it.
  entry.secret = entry.name == QLatin1String("PIN");
  switch (info.type) {
    case PropertyType::Text:
      entry.kind = PropertyEntry::Kind::Text;
      break;
    case PropertyType::Bool:
      entry.kind = PropertyEntry::Kind::Bool;
      break;
    case PropertyType::UInt16Array:
      entry.kind = PropertyEntry::Kind::NumberTriple;
      setRange(entry, info.range);
      break;
    default:
      entry.kind = PropertyEntry::Kind::Integer;
      setRange(entry, info.range);
      break;
  }
  return entry;
}

// A grid value in the text form `unitctl config set` takes (a typed text that is no number stays
// as typed).
QString textForm(const vestrano::PropertyInfo& info, const QVariant& value) {
  switch (info.type) {
    case PropertyType::Text:
      return value.toString();
    case PropertyType::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case PropertyType::UInt16Array: {
      QStringList numbers;
      for (int v : value.value<QList<int>>()) numbers << QString::number(v);
      return numbers.join(QLatin1Char(','));
    }
    default:
      return value.typeId() == QMetaType::QString ? value.toString() : QString::number(value.toLongLong());
  }
}

}  // namespace

QList<PropertyEntry> GenericPropertiesSource::entries() const {
  QList<PropertyEntry> result;
  for (const vestrano::PropertyInfo& info : vestrano::propertyTable())
    if (info.browsable) result.append(entryFor(info));
  return result;
}

QVariant GenericPropertiesSource::value(const QString& name) const {
  const vestrano::PropertyInfo* info = vestrano::findProperty(name);
  if (!info || !m_model) return {};
  const QVariant raw = info->get(*m_model);
  switch (info->type) {
    case PropertyType::Text:
      return raw.toString();
    case PropertyType::Bool:
      return raw.toBool();
    case PropertyType::UInt16Array: {
      QList<int> numbers;
      for (quint16 v : raw.value<QList<quint16>>()) numbers.append(v);
      return QVariant::fromValue(numbers);
    }
    default:
      return raw.toLongLong();
  }
}

void GenericPropertiesSource::setValue(const QString& name, const QVariant& value) {
  const vestrano::PropertyInfo* info = vestrano::findProperty(name);
  if (!info || !m_model || !refusal(name, value).isEmpty()) return;
  switch (info->type) {
    case PropertyType::Text:
      info->set(*m_model, value.toString());
      break;
    case PropertyType::Bool:
      info->set(*m_model, value.toBool());
      break;
    case PropertyType::Int8:
      info->set(*m_model, QVariant::fromValue(qint8(value.toLongLong())));
      break;
    case PropertyType::UInt8:
      info->set(*m_model, QVariant::fromValue(quint8(value.toLongLong())));
      break;
    case PropertyType::Int16:
      info->set(*m_model, QVariant::fromValue(qint16(value.toLongLong())));
      break;
    case PropertyType::UInt16:
      info->set(*m_model, QVariant::fromValue(quint16(value.toLongLong())));
      break;
    case PropertyType::Int32:
      info->set(*m_model, QVariant::fromValue(qint32(value.toLongLong())));
      break;
    case PropertyType::UInt16Array: {
      QList<quint16> numbers;
      for (int v : value.value<QList<int>>()) numbers.append(quint16(v));
      info->set(*m_model, QVariant::fromValue(numbers));
      break;
    }
  }
}

// The same gate as `unitctl config set`: nothing the unit could not keep or must not see. An
// unknown placeholder is kept for the window to name at once ("Unknown key ..."); the write
// refuses it.
QString GenericPropertiesSource::refusal(const QString& name, const QVariant& value) const {
  const vestrano::PropertyInfo* info = vestrano::findProperty(name);
  if (!info) return name + QStringLiteral(": no such property");
  return vestrano::propertyTextRefusal(*info, textForm(*info, value), vestrano::Placeholders::CheckAtWrite);
}
