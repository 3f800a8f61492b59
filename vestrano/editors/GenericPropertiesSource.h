// The general properties as a property grid sees them: the entries of the model's property table
// with editors by type, values read and written through the table's typed access.
#pragma once

#include <QPointer>

#include "PropertyGrid.h"
#include "models/GenericProperties.h"

class GenericPropertiesSource : public PropertyGridSource {
 public:
  explicit GenericPropertiesSource(vestrano::GenericProperties* model = nullptr) : m_model(model) {}

  void setModel(vestrano::GenericProperties* model) { m_model = model; }
  vestrano::GenericProperties* model() const { return m_model; }

  QList<PropertyEntry> entries() const override;
  QVariant value(const QString& name) const override;
  void setValue(const QString& name, const QVariant& value) override;
  QString refusal(const QString& name, const QVariant& value) const override;

 private:
  QPointer<vestrano::GenericProperties> m_model;
};
