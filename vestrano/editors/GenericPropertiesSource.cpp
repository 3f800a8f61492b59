#include "GenericPropertiesSource.h"

#include <limits>

#include "vestrano/config/PropertyTable.h"

using vestrano::PropertyType;

namespace {

template <class T>
void setRange(PropertyEntry& entry) {
  entry.minimum = std::numeric_limits<T>::min();
  entry.maximum = std::numeric_limits<T>::max();
}

PropertyEntry entryFor(const vestrano::PropertyInfo& info) {
  PropertyEntry entry;
  entry.name = QString::fromLatin1(info.name);
  entry.category = QString::fromUtf8(info.category);
  const QString display = QString::fromUtf8(info.displayName);
  // Properties shown by their name carry the name itself as display name.
  entry.displayName = display == entry.name ? QString() : display;
  entry.description = QString::fromUtf8(info.description);
  switch (info.type) {
    case PropertyType::Text: entry.kind = PropertyEntry::Kind::Text; break;
    case PropertyType::Bool: entry.kind = PropertyEntry::Kind::Bool; break;
    case PropertyType::Int8: entry.kind = PropertyEntry::Kind::Integer; setRange<int8_t>(entry); break;
    case PropertyType::Int16: entry.kind = PropertyEntry::Kind::Integer; setRange<int16_t>(entry); break;
    case PropertyType::UInt16: entry.kind = PropertyEntry::Kind::Integer; setRange<uint16_t>(entry); break;
    case PropertyType::Int32: entry.kind = PropertyEntry::Kind::Integer; setRange<int32_t>(entry); break;
    case PropertyType::UInt16Array:
      entry.kind = PropertyEntry::Kind::NumberTriple;
      setRange<uint16_t>(entry);
      break;
  }
  return entry;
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
    case PropertyType::Text: return raw.toString();
    case PropertyType::Bool: return raw.toBool();
    case PropertyType::UInt16Array: {
      QList<int> numbers;
      for (quint16 v : raw.value<QList<quint16>>()) numbers.append(v);
      return QVariant::fromValue(numbers);
    }
    default: return raw.toLongLong();
  }
}

void GenericPropertiesSource::setValue(const QString& name, const QVariant& value) {
  const vestrano::PropertyInfo* info = vestrano::findProperty(name);
  if (!info || !m_model) return;
  switch (info->type) {
    case PropertyType::Text: info->set(*m_model, value.toString()); break;
    case PropertyType::Bool: info->set(*m_model, value.toBool()); break;
    case PropertyType::Int8: info->set(*m_model, QVariant::fromValue(qint8(value.toLongLong()))); break;
    case PropertyType::Int16: info->set(*m_model, QVariant::fromValue(qint16(value.toLongLong()))); break;
    case PropertyType::UInt16: info->set(*m_model, QVariant::fromValue(quint16(value.toLongLong()))); break;
    case PropertyType::Int32: info->set(*m_model, QVariant::fromValue(qint32(value.toLongLong()))); break;
    case PropertyType::UInt16Array: {
      QList<quint16> numbers;
      for (int v : value.value<QList<int>>()) numbers.append(quint16(v));
      info->set(*m_model, QVariant::fromValue(numbers));
      break;
    }
  }
}
