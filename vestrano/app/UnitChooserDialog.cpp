/*
 * Shows one row per plugged unit, in the given order, with columns for serial, port and node; a
 * unit with a problem shows that problem in the serial column and can be neither enabled nor
 * selected. The list is made wide enough for every column, up to nine tenths of the screen. The
 * last-chosen node is proposed if it can be chosen, otherwise the first row that can, and OK is
 * enabled only while `chosen()` finds a row that can be chosen. Because rows are added in input
 * order, `chosen()` returns an index into the `units` list given to the constructor.
 */
#include "UnitChooserDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

UnitChooserDialog::UnitChooserDialog(const QList<UnitChoiceRow>& units, const QString& preferredNode,
                                     QWidget* parent)
    : QDialog(parent), m_list(new QTreeWidget(this)) {
  setWindowTitle(tr("Choose a unit"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("%1 units are plugged in. Connect to:").arg(units.size()), this));
  m_list->setHeaderLabels({tr("Serial number"), tr("USB port"), tr("Device")});
  m_list->setRootIsDecorated(false);
  m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (const UnitChoiceRow& unit : units) {
    // The problem wins over the serial, and an empty serial gets a placeholder so the cell is
    // never blank.
    const QString serial = !unit.problem.isEmpty() ? unit.problem
                           : unit.serial.isEmpty() ? tr("(no serial number)")
                                                   : unit.serial;
    auto* item = new QTreeWidgetItem(m_list, {serial, unit.port, unit.node});
    // A disabled row cannot be selected, so `chosen()` never returns it.
    if (!unit.problem.isEmpty()) item->setFlags(item->flags() & ~Qt::ItemIsEnabled & ~Qt::ItemIsSelectable);
  }
  // Every column readable without scrolling sideways, as far as the screen allows.
  int width = 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < m_list->columnCount(); ++column) {
    m_list->resizeColumnToContents(column);
    width += m_list->columnWidth(column);
  }
  // Capped at 9/10 of the available width, e.g. 1728 pixels on a 1920-pixel screen; beyond that
  // the list scrolls.
  m_list->setMinimumWidth(qMin(width, screen()->availableGeometry().width() * 9 / 10));
  layout->addWidget(m_list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("connect"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  const auto enableOk = [this, buttons] { buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen() >= 0); };
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, enableOk);
  // The unit chosen last time, else the first one that can be opened.
  QTreeWidgetItem* proposed = nullptr;
  for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = m_list->topLevelItem(i);
    // The first enabled row is taken; a later enabled row replaces it only when its node matches,
    // e.g. rows A (disabled), B, C (preferred) give B, then C.
    if ((item->flags() & Qt::ItemIsEnabled) && (!proposed || item->text(2) == preferredNode)) proposed = item;
  }
  if (proposed) m_list->setCurrentItem(proposed);
  // Needed when nothing was proposed: no selection signal fires then, and OK must start disabled.
  enableOk();
}

int UnitChooserDialog::chosen() const {
  QTreeWidgetItem* item = m_list->currentItem();
  // The current item may exist without being selected, e.g. after a ctrl-click clears the
  // selection.
  if (!item || !item->isSelected() || !(item->flags() & Qt::ItemIsEnabled)) return -1;
  return m_list->indexOfTopLevelItem(item);
}
