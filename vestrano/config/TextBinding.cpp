/*
 * Forwards between one GenericProperties text property and one text box: reads pass the getter's
 * value through StringUtils::Unescape, writes pass the box's text through
 * StringUtils::fromMultiline to the setter, and PropertyChanged for the bound name becomes
 * displayTextChanged.
 */
#include "vestrano/config/TextBinding.h"

#include "vestrano/config/GenericProperties.h"
#include "vestrano/config/PropertyTable.h"
#include "vestrano/config/StringUtils.h"

namespace vestrano {

TextBinding::TextBinding(GenericProperties& model, const PropertyInfo& property, QObject* parent)
    : QObject(parent), m_model(&model), m_property(&property), m_name(QString::fromLatin1(property.name)) {
  connect(&model, &GenericProperties::PropertyChanged, this, &TextBinding::onPropertyChanged);
}

QString TextBinding::displayText() const {
  // m_model is a QPointer, so once the model is destroyed, reads give a null string and writes are
  // dropped.
  if (m_model.isNull()) return {};
  const QString text = m_property->get(*m_model).toString();
  return text.isNull() ? QString() : StringUtils::Unescape(text);
}

void TextBinding::setDisplayText(const QString& text) {
  if (m_model.isNull()) return;
  m_writing = true;
  m_property->set(*m_model, text.isNull() ? QString() : StringUtils::fromMultiline(text));
  m_writing = false;
}

void TextBinding::onPropertyChanged(const QString& name) {
  if (m_writing || name != m_name) return;
  emit displayTextChanged(displayText());
}

}  // namespace vestrano
