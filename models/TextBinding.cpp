/*
 * Keeps one text box and one GenericProperties text property in step. Reads convert the stored
 * text form with Unescape, and writes convert back with fromMultiline. The model's PropertyChanged
 * signal is passed on as displayTextChanged, but only for the bound property's name.
 */
#include "models/TextBinding.h"

#include "models/GenericProperties.h"
#include "models/PropertyTable.h"
#include "models/StringUtils.h"

namespace vestrano {

TextBinding::TextBinding(GenericProperties& model, const PropertyInfo& property, QObject* parent)
    : QObject(parent), m_model(&model), m_property(&property), m_name(QString::fromLatin1(property.name)) {
  connect(&model, &GenericProperties::PropertyChanged, this, &TextBinding::onPropertyChanged);
}

QString TextBinding::displayText() const {
  if (m_model.isNull()) return {};
  const QString text = m_property->get(*m_model).toString();
  return text.isNull() ? QString() : StringUtils::Unescape(text);
}

QString TextBinding::description() const { return QString::fromUtf8(m_property->description); }

bool TextBinding::setDisplayText(const QString& text) {
  if (m_model.isNull()) return false;
  const QString textForm = text.isNull() ? QString() : StringUtils::fromMultiline(text);
  // A null and an empty text are the same to the user.
  if (textForm == m_property->get(*m_model).toString()) return false;
  // m_writing stays set while the setter runs, so the PropertyChanged it raises is not sent back
  // to the box as displayTextChanged.
  m_writing = true;
  m_property->set(*m_model, textForm);
  m_writing = false;
  emit edited();
  return true;
}

void TextBinding::onPropertyChanged(const QString& name) {
  if (m_writing || name != m_name) return;
  emit displayTextChanged(displayText());
}

}  // namespace vestrano
