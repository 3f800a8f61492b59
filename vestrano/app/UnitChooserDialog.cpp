#include "UnitChooserDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

UnitChooserDialog::UnitChooserDialog(const QList<UnitChoiceRow>& units, QWidget* parent)
    : QDialog(parent), m_list(new QTreeWidget(this)) {
  setWindowTitle(QStringLiteral("Choose a unit"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("%1 units are plugged in. Connect to:").arg(units.size()), this));
  m_list->setHeaderLabels({QStringLiteral("Serial number"), QStringLiteral("USB port"), QStringLiteral("Device")});
  m_list->setRootIsDecorated(false);
  m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (const UnitChoiceRow& unit : units) {
    const QString serial = !unit.problem.isEmpty() ? unit.problem
                           : unit.serial.isEmpty() ? QStringLiteral("(no serial number)")
                                                   : unit.serial;
    auto* item = new QTreeWidgetItem(m_list, {serial, unit.port, unit.node});
    if (!unit.problem.isEmpty()) item->setFlags(item->flags() & ~Qt::ItemIsEnabled & ~Qt::ItemIsSelectable);
  }
  layout->addWidget(m_list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("connect"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  const auto enableOk = [this, buttons] { buttons->button(QDialogButtonBox::Ok)->setEnabled(chosen() >= 0); };
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, enableOk);
  for (int i = 0; i < m_list->topLevelItemCount(); ++i)
    if (m_list->topLevelItem(i)->flags() & Qt::ItemIsEnabled) {
      m_list->setCurrentItem(m_list->topLevelItem(i));
      break;
    }
  enableOk();
}

int UnitChooserDialog::chosen() const {
  QTreeWidgetItem* item = m_list->currentItem();
  if (!item || !item->isSelected() || !(item->flags() & Qt::ItemIsEnabled)) return -1;
  return m_list->indexOfTopLevelItem(item);
}
