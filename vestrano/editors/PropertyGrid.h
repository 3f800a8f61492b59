// A categorized property grid: one row per property, grouped by category, edited in place with an
// editor chosen by the property's kind; the description of the selected row shows below the grid.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

struct PropertyEntry {
  enum class Kind { Text, Integer, Bool, NumberTriple };

  QString name;  // the model's property name
  QString category;
  QString displayName;  // leading ordering characters + visible text; empty: shown by its name
  QString description;
  Kind kind = Kind::Text;
  qint64 minimum = 0;  // Integer and NumberTriple (per number)
  qint64 maximum = 0;
  bool secret = false;  // Text shown masked; its editor reveals it on request

  // Whole name used for ordering, leading characters included.
  QString sortKey() const { return displayName.isEmpty() ? name : displayName; }
  // What the row shows: the display name without its leading ordering characters.
  QString visibleName() const;
};

// What a grid edits. Values: QString (Text), qint64 (Integer; the typed text when it is no
// number), bool (Bool), QList<int> (triple).
class PropertyGridSource {
 public:
  virtual ~PropertyGridSource() = default;
  virtual QList<PropertyEntry> entries() const = 0;
  virtual QVariant value(const QString& name) const = 0;
  virtual void setValue(const QString& name, const QVariant& value) = 0;
  // Why the value cannot be stored, naming the property, the value and what is allowed; empty
  // when it can.
  virtual QString refusal(const QString& name, const QVariant& value) const = 0;
};

class PropertyGrid : public QWidget {
  Q_OBJECT
 public:
  explicit PropertyGrid(QWidget* parent = nullptr);
  ~PropertyGrid() override;

  // The grid does not own the source; null empties the grid.
  void setSource(PropertyGridSource* source);
  PropertyGridSource* source() const { return m_source; }
  // Only categories contained in this text are shown (containment test); empty shows all.
  void setBrowsableCategories(const QString& filter);
  // Re-reads every value from the source.
  void refresh();

  QStringList categories() const;                            // as shown, in order
  QStringList propertyNames(const QString& category) const;  // as shown, in order
  QString visibleName(const QString& property) const;
  QString displayedValue(const QString& property) const;
  bool selectProperty(const QString& property);
  QString selectedProperty() const;
  QString descriptionText() const;
  // Commits a value as if the user had edited it (tests, scripted edits).
  bool editValue(const QString& property, const QVariant& value);
  // Opens the in-place editor of a property's value, as a click would; null when it has none.
  QWidget* openEditor(const QString& property);
  // The tree, for looks and tests.
  QTreeWidget* tree() const { return m_tree; }

 signals:
  // A value was changed through the grid; the model already holds the new value.
  void propertyValueChanged(const QString& name, const QVariant& oldValue);
  // A value was not taken (the source's refusal); the model is unchanged.
  void valueRefused(const QString& name, const QString& reason);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  friend class PropertyGridDelegate;
  void applyItemStyle();
  void rebuild();
  void showDescription();
  QTreeWidgetItem* itemFor(const QString& property) const;
  const PropertyEntry* entryFor(const QString& property) const;
  static QString formatValue(const PropertyEntry& entry, const QVariant& value);
  void commit(const QString& property, const QVariant& value);

  PropertyGridSource* m_source = nullptr;
  QString m_filter;
  QList<PropertyEntry> m_entries;  // browsable entries
  QTreeWidget* m_tree;
  QLabel* m_descTitle;
  QLabel* m_descText;
};
