// A number box or check box bound to a number or bool property of the general properties: the
// control shows the value, the user's changes go through the property's setter (which notifies),
// and the model's change notices come back to the control. A number box takes a typed number when
// it is typed in whole (never digit by digit); one the value gate refuses is not stored, the box
// shows the model's value again and valueRefused says why.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QSpinBox;
namespace vestrano {
class GenericProperties;
struct PropertyInfo;
}  // namespace vestrano

class ValueBinding : public QObject {
  Q_OBJECT
 public:
  // Bind the control, replacing its earlier binding. Null when the property is unknown.
  static ValueBinding* bind(QSpinBox* box, vestrano::GenericProperties& model, const QString& property);
  static ValueBinding* bind(QCheckBox* box, vestrano::GenericProperties& model, const QString& property);

 signals:
  void valueRefused(const QString& reason);

 private:
  ValueBinding(QWidget* control, vestrano::GenericProperties& model, const vestrano::PropertyInfo& property);
  static const vestrano::PropertyInfo* prepare(QWidget* control, const QString& property);
  void show();
  void store(const QVariant& value);

  QWidget* m_control;
  QPointer<vestrano::GenericProperties> m_model;
  const vestrano::PropertyInfo* m_property;
  bool m_showing = false;
};
