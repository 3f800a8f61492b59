// Category marker of a property and the property grid's category filter. Equality is a
// containment test, so one filter text such as "MAIN,NETWORK,TRANSPONDERS" admits several
// categories.
#pragma once

#include <QString>

namespace vestrano {

class MyCategoryAttribute {
 public:
  // The filter of the main window's property grid.
  static constexpr const char* kMainGridFilter = "MAIN,NETWORK,TRANSPONDERS";

  explicit MyCategoryAttribute(QString category) : m_category(std::move(category)) {}

  const QString& Category() const { return m_category; }
  // True when this category text contains the other's (ordinal substring search).
  bool equals(const MyCategoryAttribute& other) const {
    return m_category.contains(other.m_category, Qt::CaseSensitive);
  }

 private:
  QString m_category;
};

}  // namespace vestrano
