// Model side of a text box bound to a text property of GenericProperties: the box shows the
// display form (StringUtils::Unescape), the model keeps the text form
// (StringUtils::fromMultiline) and is updated on every change of the box's text. The widget
// side connects displayTextChanged() to the box and the box's edits to setDisplayText().
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace vestrano {

class GenericProperties;
struct PropertyInfo;

class TextBinding : public QObject {
  Q_OBJECT

 public:
  TextBinding(GenericProperties& model, const PropertyInfo& property, QObject* parent = nullptr);

  const QString& propertyName() const { return m_name; }
  // The property's value in display form (a null value stays null).
  QString displayText() const;
  // Stores the box's text, converted to text form, through the property's setter.
  void setDisplayText(const QString& text);

 signals:
  // The model announced a change of the bound property (not echoed for our own writes).
  void displayTextChanged(const QString& text);

 private:
  void onPropertyChanged(const QString& name);

  QPointer<GenericProperties> m_model;
  const PropertyInfo* m_property;
  QString m_name;
  bool m_writing = false;
};

}  // namespace vestrano
