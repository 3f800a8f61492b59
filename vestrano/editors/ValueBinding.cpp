/*
 * Ties one QSpinBox or QCheckBox to one named property of a GenericProperties object. The binding
 * is a QObject child of its control, so it dies with the control, and prepare keeps one binding
 * per control by deleting the earlier one, found by object name. Values leave the control through
 * store and come back through show, which runs on the model's PropertyChanged for that name.
 * m_showing keeps the control's own change signals from writing back while show updates it. The
 * model is held in a QPointer, so both directions stop once the model is gone.
 */
#include "ValueBinding.h"

#include <QCheckBox>
#include <QSpinBox>

#include "models/GenericProperties.h"
#include "models/PropertyTable.h"
#include "models/ValueGate.h"

namespace {
// The object name that prepare searches for to find a control's earlier binding.
constexpr const char* kBindingName = "vestranoValueBinding";
}

ValueBinding::ValueBinding(QWidget* control, vestrano::GenericProperties& model,
                           const vestrano::PropertyInfo& property)
    : QObject(control), m_control(control), m_model(&model), m_property(&property) {
  setObjectName(QLatin1String(kBindingName));
  const QString name = QString::fromLatin1(property.name);
  // The name is captured by value; notices for any other property are ignored.
  connect(&model, &vestrano::GenericProperties::PropertyChanged, this, [this, name](const QString& changed) {
    if (changed == name) show();
  });
}

const vestrano::PropertyInfo* ValueBinding::prepare(QWidget* control, const QString& property) {
  // Only direct children are searched, so bindings on child controls stay. When there is no
  // earlier binding, nullptr is deleted, which does nothing.
  delete control->findChild<ValueBinding*>(QLatin1String(kBindingName), Qt::FindDirectChildrenOnly);
  return vestrano::findProperty(property);
}

ValueBinding* ValueBinding::bind(QSpinBox* box, vestrano::GenericProperties& model, const QString& property) {
  const vestrano::PropertyInfo* info = prepare(box, property);
  if (info == nullptr) return nullptr;
  auto* binding = new ValueBinding(box, model, *info);
  // Digit by digit, 200 would pass through 2 and 20 on its way.
  box->setKeyboardTracking(false);
  connect(box, &QSpinBox::valueChanged, binding, [binding](int value) { binding->store(value); });
  // Shows the model's value at once, before any user change.
  binding->show();
  return binding;
}

ValueBinding* ValueBinding::bind(QCheckBox* box, vestrano::GenericProperties& model,
                                 const QString& property) {
  const vestrano::PropertyInfo* info = prepare(box, property);
  if (info == nullptr) return nullptr;
  auto* binding = new ValueBinding(box, model, *info);
  connect(box, &QCheckBox::toggled, binding, [binding](bool on) { binding->store(on); });
  binding->show();
  return binding;
}

// A value the control cannot hold (a number out of its range) is shown clamped but not stored:
// only the user's own changes reach the model.
void ValueBinding::show() {
  if (m_model.isNull()) return;
  // setValue and setChecked emit valueChanged or toggled synchronously; the flag makes store
  // ignore those.
  m_showing = true;
  const QVariant value = m_property->get(*m_model);
  if (auto* box = qobject_cast<QSpinBox*>(m_control))
    box->setValue(value.toInt());
  else if (auto* check = qobject_cast<QCheckBox*>(m_control))
    check->setChecked(value.toBool());
  m_showing = false;
}

void ValueBinding::store(const QVariant& value) {
  if (m_showing || m_model.isNull()) return;
  if (qobject_cast<QSpinBox*>(m_control)) {
    // An empty text means the gate accepts the number; check box values are not passed through the
    // gate.
    const QString refusal = vestrano::integerRefusal(*m_property, value.toLongLong());
    if (!refusal.isEmpty()) {
      // After the box's own signal: it shows the model's value again.
      QMetaObject::invokeMethod(this, &ValueBinding::show, Qt::QueuedConnection);
      emit valueRefused(refusal);
      return;
    }
  }
  // The setter notifies, so show runs again with the stored value.
  m_property->set(*m_model, value);
}
