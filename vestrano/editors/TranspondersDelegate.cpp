/*
 * Paints and edits the cells of a transponders table. Unused rows are drawn blank, choice columns
 * are drawn as combo boxes, and the voltage column is drawn as a centred check box. Choices are
 * edited with a combo box that opens its list at once and commits on a choice. The voltage check
 * box is toggled by a click or Space through editorEvent. Other columns use the default editor
 * with a length limit and alignment. setModelData writes only when the text differs from the
 * model's.
 */
#include "TranspondersDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "models/TranspondersModel.h"

namespace {

// A row with no name, no frequency and no L-band frequency is an unused slot: its default
// values ("0", "VERTICAL", ...) say nothing, so it is drawn empty until edited.
bool isUnusedRow(const QModelIndex& index) {
  const QAbstractItemModel* model = index.model();
  // An index without a model is never treated as unused.
  if (!model) return false;
  const int row = index.row();
  // toInt gives 0 for text that is no number, so such a frequency also counts as unset.
  return model->index(row, TranspondersModel::NICKNAME_INDEX).data().toString().isEmpty() &&
         model->index(row, TranspondersModel::TRANSPONDER_INDEX).data().toInt() == 0 &&
         model->index(row, TranspondersModel::FREQUENCY_INDEX).data().toInt() == 0;
}

}  // namespace

void TranspondersDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const int column = index.column();
  if (isUnusedRow(index)) {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The cell's background and selection are still drawn; only its text and check box are left
    // out.
    cell.text.clear();
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    return;
  }
  if (TranspondersModel::isComboColumn(column)) {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    QStyleOptionComboBox combo;
    combo.rect = option.rect.adjusted(1, 1, -1, -1);
    // The focus state is removed and enabled is forced on, so every combo cell looks alike
    // whatever the row's state.
    combo.state = option.state & ~QStyle::State_HasFocus;
    combo.state |= QStyle::State_Enabled;
    combo.currentText = index.data(Qt::DisplayRole).toString();
    combo.frame = true;
    combo.palette = option.palette;
    style->drawComplexControl(QStyle::CC_ComboBox, &combo, painter, widget);
    // CC_ComboBox draws the frame and arrow only, so the current text is drawn by the label call.
    style->drawControl(QStyle::CE_ComboBoxLabel, &combo, painter, widget);
    return;
  }
  if (column == TranspondersModel::VOLTAGE_INDEX) {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The default indicator is removed, so only the centred box from checkRect is drawn.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    QStyleOptionButton check;
    check.rect = checkRect(option);
    check.state = QStyle::State_Enabled |
                  (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

QRect TranspondersDelegate::checkRect(const QStyleOptionViewItem& option) {
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
  const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
  // A cell from x 0 to 99 has its centre at 49; with a 13-pixel indicator, the box starts at 43.
  return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}

bool TranspondersDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  if (index.column() != TranspondersModel::VOLTAGE_INDEX) {
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }
  // A voltage cell that cannot be checked takes no input.
  if (!(index.flags() & Qt::ItemIsUserCheckable)) return false;
  const bool toggle =
      (event->type() == QEvent::MouseButtonRelease &&
       static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
       option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) ||
      (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
  // Press and double click are reported as handled, so only the release toggles and the view does
  // not act on them.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) return true;
  if (!toggle) return false;
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  // The toggle's success is whatever the model's setData returns.
  return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

QWidget* TranspondersDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  const int column = index.column();
  if (TranspondersModel::isComboColumn(column)) {
    auto* combo = new QComboBox(parent);
    // The choices come from the model's ChoicesRole for this cell.
    combo->addItems(index.data(TranspondersModel::ChoicesRole).toStringList());
    // Commit on choice, without waiting for the cell to lose focus.
    connect(combo, &QComboBox::activated, this, [this, combo] {
      auto* self = const_cast<TranspondersDelegate*>(this);
      emit self->commitData(combo);
      emit self->closeEditor(combo);
    });
    // The popup opens on the next event loop pass, after the view has placed and shown the editor,
    // so one click shows the list.
    QTimer::singleShot(0, combo, [combo] { combo->showPopup(); });
    return combo;
  }
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    const int maxLength = TranspondersModel::maxTextLength(column);
    // A limit of 0 or less leaves the editor's default length.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->setAlignment(column == TranspondersModel::NICKNAME_INDEX ? Qt::AlignLeft : Qt::AlignRight);
  }
  return editor;
}

void TranspondersDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // A value that is not among the choices gives index -1, so no item is selected.
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TranspondersDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // Writing only on a change keeps reopened, unchanged cells from calling setData.
    if (combo->currentText() != index.data(Qt::EditRole).toString())
      model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    if (edit->text() != index.data(Qt::EditRole).toString()) model->setData(index, edit->text(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void TranspondersDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
  // The editor covers the whole cell.
  editor->setGeometry(option.rect);
}
