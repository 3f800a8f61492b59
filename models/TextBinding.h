// Model side of a text box bound to a text property of GenericProperties: the box shows the
// display form (StringUtils::Unescape), the model keeps the text form
// (StringUtils::fromMultiline) and is updated on every change of the box's text. The widget
// side connects displayTextChanged() to the box and the box's edits to setDisplayText(); an edit
// that changes the stored text is announced by edited(), so an editor can follow it (preview,
// modified mark) knowing the model held the old text until then.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace vestrano {

class GenericProperties;
struct PropertyInfo;

class TextBinding : public QObject {
  Q_OBJECT
  // The bound property's help text ("" when it has none), shown by labeled boxes.
  Q_PROPERTY(QString description READ description CONSTANT)

 public:
  TextBinding(GenericProperties& model, const PropertyInfo& property, QObject* parent = nullptr);

  const QString& propertyName() const { return m_name; }
  QString description() const;
  // The property's value in display form (a null value stays null).
  QString displayText() const;
  // Stores the box's text, converted to text form, through the property's setter when that
  // differs from the stored text; true (and edited()) when it did.
  bool setDisplayText(const QString& text);

 signals:
  // The model announced a change of the bound property (not echoed for our own writes).
  void displayTextChanged(const QString& text);
  // setDisplayText() changed the stored text.
  void edited();

 private:
  void onPropertyChanged(const QString& name);

  QPointer<GenericProperties> m_model;
  const PropertyInfo* m_property;
  QString m_name;
  bool m_writing = false;
};

}  // namespace vestrano
