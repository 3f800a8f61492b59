// The power-up options (trig_reports) as a property grid sees them: b0..b3 as booleans, b54 as a
// number 0..3, in the category "Options". Bits 6..15 are kept as they are.
#pragma once

#include "PropertyGrid.h"
#include "models/GenericProperties.h"

class OptionsSource : public PropertyGridSource {
 public:
  vestrano::GenericProperties::Options options;

  QList<PropertyEntry> entries() const override;
  QVariant value(const QString& name) const override;
  void setValue(const QString& name, const QVariant& value) override;
  QString refusal(const QString& name, const QVariant& value) const override;
};
