/*
 * Shows a source's properties in a two-column tree of names and values, with one bold row per
 * category. The tree is rebuilt from the source when the source, the category filter or the
 * palette changes. m_entries keeps the filtered, sorted copy of the entries, and every property
 * row stores its property name, so itemFor and entryFor can link a tree row and its entry by name.
 * The delegate picks an editor by the entry's kind and sends every edit to commit, which asks the
 * source for a refusal, writes the value, re-reads it and emits one of the two signals. The pane
 * below shows the help of the current row.
 */
#include "PropertyGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// kPropertyRole holds the property name on both columns of a property row. kCategoryRole holds the
// untranslated category on a category row, so grouping compares the raw name while the row shows
// its translation.
constexpr int kPropertyRole = Qt::UserRole + 1;
constexpr int kCategoryRole = Qt::UserRole + 2;
constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;

// The categories the property tables use; a category row shows its translation, the rows keep
// the name itself for grouping and filtering.
[[maybe_unused]] constexpr const char* kCategoryNames[] = {
    QT_TRANSLATE_NOOP("vestrano::PropertyGrid", "MAIN"), QT_TRANSLATE_NOOP("vestrano::PropertyGrid", "NETWORK"),
    QT_TRANSLATE_NOOP("vestrano::PropertyGrid", "TRANSPONDERS"), QT_TRANSLATE_NOOP("vestrano::PropertyGrid", "Options")};

// These are the leading characters that visibleName strips and sortKey keeps, so they order rows
// without being shown.
bool isOrderingChar(QChar c) { return c == u'\t' || c == u'\v' || c == u' '; }

// Digits are taken as typed, whatever the range: the source refuses what it cannot keep, with a
// reason, instead of the editor cutting the number.
QLineEdit* numberEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  // The pattern accepts an optional minus sign and up to nine digits, and it also accepts "" and
  // "-". Those two fail toLongLong, so typedNumber passes them on as text.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), edit));
  return edit;
}

// The typed number, or the typed text when it is none (the source's refusal names it).
QVariant typedNumber(const QString& text) {
  bool ok = false;
  // For example, "42" becomes qint64 42, while "" and "-" stay strings, so the source's refusal
  // can quote what was typed.
  const qint64 number = text.toLongLong(&ok);
  return ok ? QVariant(number) : QVariant(text);
}

// Three numbers in one row: the editor of a fixed three-element array.
class TripleEditor : public QWidget {
 public:
  explicit TripleEditor(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The loop takes a reference to each pointer, so each of the three slots is filled with its
    // own edit.
    for (auto*& box : m_boxes) {
      box = numberEdit(this);
      row->addWidget(box);
    }
    // The editor fills its background so the cell's text does not show through the gaps between
    // the boxes.
    setAutoFillBackground(true);
    setFocusProxy(m_boxes[0]);
  }
  void setValues(const QList<int>& values) {
    // Missing elements show as 0, so a list holding only {5} shows 5, 0, 0.
    for (int i = 0; i < 3; ++i) m_boxes[i]->setText(QString::number(i < values.size() ? values[i] : 0));
  }
  // An empty box counts as 0 (no oscillator).
  QList<int> values() const {
    QList<int> numbers;
    // toInt gives 0 for "" and "-", so the result always has exactly three numbers.
    for (const QLineEdit* box : m_boxes) numbers << box->text().toInt();
    return numbers;
  }

 private:
  QLineEdit* m_boxes[3];
};

// A secret text: masked while typed, shown on request.
class SecretEditor : public QWidget {
 public:
  explicit SecretEditor(QWidget* parent) : QWidget(parent) {
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setEchoMode(QLineEdit::Password);
    m_reveal = new QToolButton(this);
    m_reveal->setObjectName(QStringLiteral("reveal"));
    m_reveal->setText(QCoreApplication::translate("PropertyGrid", "Show"));
    m_reveal->setCheckable(true);
    m_reveal->setAutoRaise(true);
    // Clicking the reveal button leaves the keyboard focus in the text field.
    m_reveal->setFocusPolicy(Qt::NoFocus);
    m_reveal->setToolTip(QCoreApplication::translate("PropertyGrid", "Show the text while editing"));
    // The connection uses the edit as its context, so it ends when the editor is destroyed.
    QObject::connect(m_reveal, &QToolButton::toggled, m_edit, [this](bool shown) {
      m_edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
      m_reveal->setText(shown ? QCoreApplication::translate("PropertyGrid", "Hide") : QCoreApplication::translate("PropertyGrid", "Show"));
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_reveal);
    setAutoFillBackground(true);
    setFocusProxy(m_edit);
  }
  QLineEdit* edit() const { return m_edit; }

 private:
  QLineEdit* m_edit;
  QToolButton* m_reveal;
};

// A secret's value column shows this character once per character of the value, so its length
// shows but not its text.
constexpr QChar kMaskChar(0x2022);

}  // namespace

// For example, a display name of "\t\tPort" gives "Port", and an empty display name gives the
// property name.
QString PropertyEntry::visibleName() const {
  if (displayName.isEmpty()) return name;
  qsizetype i = 0;
  while (i < displayName.size() && isOrderingChar(displayName[i])) ++i;
  return displayName.mid(i);
}

// Editors by kind; every commit goes through PropertyGrid::commit so the model and the signal stay
// in one place.
class PropertyGridDelegate : public QStyledItemDelegate {
 public:
  // The delegate reaches the grid's source and entries directly (it is a friend class).
  explicit PropertyGridDelegate(PropertyGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    // entryAt is null for the name column and for category rows, so only value cells of properties
    // get an editor.
    const PropertyEntry* entry = entryAt(index);
    if (!entry) return nullptr;
    switch (entry->kind) {
      case PropertyEntry::Kind::Text: {
        if (entry->secret) return new SecretEditor(parent);
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
      }
      case PropertyEntry::Kind::Integer:
        return numberEdit(parent);
      case PropertyEntry::Kind::Bool: {
        auto* combo = new QComboBox(parent);
        combo->addItems({QCoreApplication::translate("PropertyGrid", "False"), QCoreApplication::translate("PropertyGrid", "True")});
        // A choice commits at once, as a check box would.
        QObject::connect(combo, &QComboBox::activated, combo,
                         [this, combo] { const_cast<PropertyGridDelegate*>(this)->commitData(combo); });
        return combo;
      }
      case PropertyEntry::Kind::NumberTriple:
        return new TripleEditor(parent);
    }
    // This line is reached only for a kind outside the enum.
    return nullptr;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const PropertyEntry* entry = entryAt(index);
    // The editor is filled from the source, not from the cell text, so a secret is edited as its
    // real text and not as its mask.
    if (!entry || !m_grid->m_source) return;
    const QVariant value = m_grid->m_source->value(entry->name);
    switch (entry->kind) {
      case PropertyEntry::Kind::Text:
        textEdit(editor, *entry)->setText(value.toString());
        break;
      case PropertyEntry::Kind::Integer:
        // A value that is no number reads as 0 here.
        static_cast<QLineEdit*>(editor)->setText(QString::number(value.toLongLong()));
        break;
      case PropertyEntry::Kind::Bool:
        static_cast<QComboBox*>(editor)->setCurrentIndex(value.toBool() ? 1 : 0);
        break;
      case PropertyEntry::Kind::NumberTriple:
        // Any other variant type converts to an empty list, which setValues pads to 0, 0, 0.
        static_cast<TripleEditor*>(editor)->setValues(value.value<QList<int>>());
        break;
    }
  }

  // The item model is not written here. The cell's text is updated by commit's refresh, and only
  // when the source kept the value.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const PropertyEntry* entry = entryAt(index);
    if (!entry) return;
    QVariant value;
    switch (entry->kind) {
      case PropertyEntry::Kind::Text:
        value = textEdit(editor, *entry)->text();
        break;
      case PropertyEntry::Kind::Integer:
        // Text that is no number is passed on as text, so the source can name it in its refusal.
        value = typedNumber(static_cast<QLineEdit*>(editor)->text());
        break;
      case PropertyEntry::Kind::Bool:
        // Index 1 is "True", in the order the items were added in createEditor.
        value = static_cast<QComboBox*>(editor)->currentIndex() == 1;
        break;
      case PropertyEntry::Kind::NumberTriple:
        value = QVariant::fromValue(static_cast<TripleEditor*>(editor)->values());
        break;
    }
    m_grid->commit(entry->name, value);
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    // The editor covers the whole cell, including its padding.
    editor->setGeometry(option.rect);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are at least the font height plus 8 pixels tall; for example, a font 16 pixels high
    // gives rows of at least 24.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 8));
    return size;
  }

 private:
  static QLineEdit* textEdit(QWidget* editor, const PropertyEntry& entry) {
    // The cast must match createEditor: a secret Text entry's editor is a SecretEditor that wraps
    // the line edit.
    return entry.secret ? static_cast<SecretEditor*>(editor)->edit() : static_cast<QLineEdit*>(editor);
  }
  const PropertyEntry* entryAt(const QModelIndex& index) const {
    if (index.column() != kValueColumn) return nullptr;
    // The name is looked up in m_entries, so the editor follows the entries of the latest rebuild.
    return m_grid->entryFor(index.data(kPropertyRole).toString());
  }
  PropertyGrid* m_grid;
};

PropertyGrid::PropertyGrid(QWidget* parent) : QWidget(parent) {
  m_tree = new QTreeWidget(this);
  m_tree->setColumnCount(2);
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setIndentation(14);
  m_tree->setUniformRowHeights(true);
  m_tree->setAlternatingRowColors(false);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  // With every trigger on, making a value cell current can open its editor, and openEditor relies
  // on that.
  m_tree->setEditTriggers(QAbstractItemView::AllEditTriggers);
  m_tree->setItemDelegate(new PropertyGridDelegate(this));
  m_tree->header()->setSectionResizeMode(kNameColumn, QHeaderView::Interactive);
  m_tree->header()->setStretchLastSection(true);
  m_tree->setColumnWidth(kNameColumn, 220);
  // The style is set here once and again by changeEvent after a palette change.
  applyItemStyle();

  auto* descFrame = new QFrame(this);
  descFrame->setFrameShape(QFrame::StyledPanel);
  descFrame->setMinimumHeight(64);
  auto* descLayout = new QVBoxLayout(descFrame);
  descLayout->setContentsMargins(8, 6, 8, 6);
  descLayout->setSpacing(2);
  m_descTitle = new QLabel(descFrame);
  QFont bold = m_descTitle->font();
  bold.setBold(true);
  m_descTitle->setFont(bold);
  m_descText = new QLabel(descFrame);
  m_descText->setWordWrap(true);
  m_descText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  m_descText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  descLayout->addWidget(m_descTitle);
  descLayout->addWidget(m_descText, 1);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(m_tree);
  splitter->addWidget(descFrame);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setSizes({400, 90});
  // Neither the tree nor the help pane can be dragged shut.
  splitter->setChildrenCollapsible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  // The help pane follows the current row, including a row made current by rebuild or
  // selectProperty.
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { showDescription(); });
}

PropertyGrid::~PropertyGrid() = default;

// Styling the items takes them out of the style's own selection drawing: the selected row is given
// the palette's highlight explicitly, so it reads in light and dark palettes alike.
void PropertyGrid::applyItemStyle() {
  m_tree->setStyleSheet(QStringLiteral(
      "QTreeView::item { border-bottom: 1px solid palette(midlight); border-right: 1px solid "
      "palette(midlight); "
      "padding: 1px 4px; }"
      "QTreeView::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
}

void PropertyGrid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The style sheet takes the palette's colours when it is set: take them again after a change.
  if (event->type() == QEvent::PaletteChange) {
    applyItemStyle();
    // Category rows copy the AlternateBase brush when they are made, so only a rebuild picks up
    // the new colour.
    rebuild();  // the category rows' background
  }
}

void PropertyGrid::setSource(PropertyGridSource* source) {
  m_source = source;
  rebuild();
}

void PropertyGrid::setBrowsableCategories(const QString& filter) {
  m_filter = filter;
  rebuild();
}

void PropertyGrid::rebuild() {
  // The selection is kept by name, because clear deletes every item.
  const QString selected = selectedProperty();
  m_tree->clear();
  m_entries.clear();
  if (!m_source) {
    showDescription();
    return;
  }
  for (const PropertyEntry& entry : m_source->entries()) {
    // A filter of "MAIN NETWORK" shows both of those categories. Being a containment test, it
    // would also show a category named "AIN".
    if (m_filter.isEmpty() || m_filter.contains(entry.category)) m_entries.append(entry);
  }
  // Categories alphabetically, then entries by their whole display name (ordinal, so the leading
  // characters order them).
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const PropertyEntry& a, const PropertyEntry& b) {
    const int byCategory = QString::compare(a.category, b.category, Qt::CaseSensitive);
    if (byCategory != 0) return byCategory < 0;
    return QString::compare(a.sortKey(), b.sortKey(), Qt::CaseSensitive) < 0;
  });

  QTreeWidgetItem* categoryItem = nullptr;
  QFont bold = m_tree->font();
  bold.setBold(true);
  for (const PropertyEntry& entry : m_entries) {
    // After sorting, equal categories are adjacent, so each category gets exactly one row. The
    // comparison uses the raw name, not the translated text.
    if (!categoryItem || categoryItem->data(kNameColumn, kCategoryRole).toString() != entry.category) {
      categoryItem = new QTreeWidgetItem(
          m_tree, {QCoreApplication::translate("vestrano::PropertyGrid", entry.category.toUtf8().constData())});
      categoryItem->setData(kNameColumn, kCategoryRole, entry.category);
      categoryItem->setFirstColumnSpanned(true);
      categoryItem->setFont(kNameColumn, bold);
      // A category row is enabled only: it can be current, but it cannot be selected or edited.
      categoryItem->setFlags(Qt::ItemIsEnabled);
      categoryItem->setBackground(kNameColumn, m_tree->palette().brush(QPalette::AlternateBase));
    }
    auto* item = new QTreeWidgetItem(categoryItem,
                                     {entry.visibleName(), formatValue(entry, m_source->value(entry.name))});
    item->setData(kNameColumn, kPropertyRole, entry.name);
    // The name is stored on both columns, so a lookup finds the property from either column's
    // index.
    item->setData(kValueColumn, kPropertyRole, entry.name);
    item->setToolTip(kNameColumn, entry.visibleName());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  }
  m_tree->expandAll();
  // The help pane says something from the start: the first property's help until one is chosen.
  if (selected.isEmpty() || !selectProperty(selected)) {
    if (!m_entries.isEmpty()) selectProperty(m_entries.front().name);
  }
  showDescription();
}

// Only the value texts are updated; rows and order stay as the last rebuild made them.
void PropertyGrid::refresh() {
  if (!m_source) return;
  for (const PropertyEntry& entry : m_entries) {
    if (QTreeWidgetItem* item = itemFor(entry.name))
      item->setText(kValueColumn, formatValue(entry, m_source->value(entry.name)));
  }
}

// For example, the triple {1, 2, 3} shows as "1, 2, 3", and the secret "abc" shows three mask
// characters.
QString PropertyGrid::formatValue(const PropertyEntry& entry, const QVariant& value) {
  switch (entry.kind) {
    case PropertyEntry::Kind::Text:
      if (entry.secret) return QString(value.toString().size(), kMaskChar);
      return value.toString();
    case PropertyEntry::Kind::Integer:
      return QString::number(value.toLongLong());
    case PropertyEntry::Kind::Bool:
      return value.toBool() ? QCoreApplication::translate("PropertyGrid", "True") : QCoreApplication::translate("PropertyGrid", "False");
    case PropertyEntry::Kind::NumberTriple: {
      QStringList parts;
      for (int v : value.value<QList<int>>()) parts << QString::number(v);
      return parts.join(QStringLiteral(", "));
    }
  }
  return {};
}

void PropertyGrid::commit(const QString& property, const QVariant& value) {
  const PropertyEntry* entry = entryFor(property);
  if (!entry || !m_source) return;
  const QVariant oldValue = m_source->value(property);
  // An unchanged value neither asks the source nor emits a signal. An Integer edit left as "" is a
  // string, so it differs from the stored qint64 and goes to the refusal.
  if (oldValue == value) return;
  if (const QString reason = m_source->refusal(property, value); !reason.isEmpty()) {
    // Refreshing puts back the kept value in place of the typed text.
    refresh();  // the row shows the value kept
    emit valueRefused(property, reason);
    return;
  }
  m_source->setValue(property, value);
  // The value is re-read after writing, so a source that ignores a value emits nothing.
  if (m_source->value(property) == oldValue) return;  // refused by the source: nothing changed
  refresh();
  emit propertyValueChanged(property, oldValue);
}

// The return value only says whether the property is shown; it is true even when the value is
// refused or unchanged.
bool PropertyGrid::editValue(const QString& property, const QVariant& value) {
  if (!entryFor(property)) return false;
  selectProperty(property);
  commit(property, value);
  return true;
}

QWidget* PropertyGrid::openEditor(const QString& property) {
  QTreeWidgetItem* item = itemFor(property);
  if (!item) return nullptr;
  m_tree->setCurrentItem(item, kValueColumn);  // opens the editor (every edit trigger is on)
  // When the item was already current, no edit trigger fires, so the editor is opened explicitly.
  if (!m_tree->indexWidget(m_tree->currentIndex())) m_tree->editItem(item, kValueColumn);
  return m_tree->indexWidget(m_tree->currentIndex());
}

QTreeWidgetItem* PropertyGrid::itemFor(const QString& property) const {
  // The search is linear over categories and then their rows, so its cost grows with the number of
  // shown properties.
  for (int c = 0; c < m_tree->topLevelItemCount(); ++c) {
    QTreeWidgetItem* category = m_tree->topLevelItem(c);
    for (int i = 0; i < category->childCount(); ++i)
      if (category->child(i)->data(kNameColumn, kPropertyRole).toString() == property)
        return category->child(i);
  }
  return nullptr;
}

const PropertyEntry* PropertyGrid::entryFor(const QString& property) const {
  for (const PropertyEntry& entry : m_entries)
    if (entry.name == property) return &entry;
  return nullptr;
}

QStringList PropertyGrid::categories() const {
  QStringList result;
  // These are the shown texts, so categories are listed translated.
  for (int c = 0; c < m_tree->topLevelItemCount(); ++c) result << m_tree->topLevelItem(c)->text(kNameColumn);
  return result;
}

QStringList PropertyGrid::propertyNames(const QString& category) const {
  QStringList result;
  for (int c = 0; c < m_tree->topLevelItemCount(); ++c) {
    QTreeWidgetItem* item = m_tree->topLevelItem(c);
    // The category is matched against the shown, translated text.
    if (item->text(kNameColumn) != category) continue;
    for (int i = 0; i < item->childCount(); ++i)
      result << item->child(i)->data(kNameColumn, kPropertyRole).toString();
  }
  return result;
}

QString PropertyGrid::visibleName(const QString& property) const {
  const QTreeWidgetItem* item = itemFor(property);
  return item ? item->text(kNameColumn) : QString();
}

QString PropertyGrid::displayedValue(const QString& property) const {
  const QTreeWidgetItem* item = itemFor(property);
  return item ? item->text(kValueColumn) : QString();
}

bool PropertyGrid::selectProperty(const QString& property) {
  QTreeWidgetItem* item = itemFor(property);
  if (!item) return false;
  m_tree->setCurrentItem(item, kValueColumn);
  return true;
}

QString PropertyGrid::selectedProperty() const {
  const QTreeWidgetItem* item = m_tree->currentItem();
  // A category row has no property name, so it gives an empty string.
  return item ? item->data(kNameColumn, kPropertyRole).toString() : QString();
}

QString PropertyGrid::descriptionText() const { return m_descText->text(); }

void PropertyGrid::showDescription() {
  const PropertyEntry* entry = entryFor(selectedProperty());
  // On a category row the title is the category and the text is empty; with no current row both
  // are empty.
  if (!entry) {
    const QTreeWidgetItem* item = m_tree->currentItem();
    m_descTitle->setText(item ? item->text(kNameColumn) : QString());
    m_descText->clear();
    return;
  }
  m_descTitle->setText(entry->visibleName());
  m_descText->setText(entry->description);
}
