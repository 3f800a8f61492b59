#include "SerialNumberPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kSerialNumberLength = 16;

}  // namespace

SerialNumberPage::SerialNumberPage(vestrano::Worker* worker, ShowMessage showMessage, QWidget* parent)
    : QWidget(parent), m_worker(worker), m_showMessage(std::move(showMessage)) {
  auto* enterLabel = new QLabel(QStringLiteral("Enter serial number:"), this);
  m_serialNumberBox = new QLineEdit(this);
  m_serialNumberBox->setObjectName(QStringLiteral("serialNumberBox"));
  m_serialNumberBox->setMaxLength(kSerialNumberLength);
  enterLabel->setBuddy(m_serialNumberBox);
  m_writeButton = new QPushButton(QStringLiteral("Write"), this);

  auto* readLabel = new QLabel(QStringLiteral("Serial number:"), this);
  m_readSerialNumberBox = new QLineEdit(this);
  m_readSerialNumberBox->setObjectName(QStringLiteral("readSerialNumberBox"));
  m_readSerialNumberBox->setReadOnly(true);
  readLabel->setBuddy(m_readSerialNumberBox);
  m_readButton = new QPushButton(QStringLiteral("Read"), this);

  // Room for 16 of the widest characters.
  const int boxWidth =
      m_serialNumberBox->fontMetrics().horizontalAdvance(QString(kSerialNumberLength, QLatin1Char('W'))) + 16;
  for (QLineEdit* box : {m_serialNumberBox, m_readSerialNumberBox}) box->setMinimumWidth(boxWidth);
  const int buttonWidth = m_writeButton->fontMetrics().horizontalAdvance(QStringLiteral("Write")) + 48;
  for (QPushButton* button : {m_writeButton, m_readButton}) button->setMinimumWidth(buttonWidth);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(12);
  grid->addWidget(enterLabel, 0, 0);
  grid->addWidget(m_serialNumberBox, 0, 1);
  grid->addWidget(m_writeButton, 0, 2);
  grid->addWidget(readLabel, 1, 0);
  grid->addWidget(m_readSerialNumberBox, 1, 1);
  grid->addWidget(m_readButton, 1, 2);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(2, 1);

  connect(m_writeButton, &QPushButton::clicked, this, &SerialNumberPage::writeButton_Click);
  connect(m_serialNumberBox, &QLineEdit::returnPressed, this, &SerialNumberPage::writeButton_Click);
  connect(m_readButton, &QPushButton::clicked, this, &SerialNumberPage::readButton_Click);
}

void SerialNumberPage::setBusy(bool busy) {
  m_busy = busy;
  m_writeButton->setEnabled(!busy);
  m_readButton->setEnabled(!busy);
}

void SerialNumberPage::writeButton_Click() {
  if (m_busy || !m_worker) return;
  setBusy(true);
  const QString sn = m_serialNumberBox->text();
  m_worker->call<bool>(
      this, [sn](vestrano::UnitLink& link) { return link.writeSerialNumber(sn); },
      [this](bool written) {
        setBusy(false);
        if (!written && m_showMessage)
          m_showMessage(QStringLiteral("Vestrano"), QStringLiteral("Serial Number write failed !"));
      });
}

void SerialNumberPage::readButton_Click() {
  if (m_busy || !m_worker) return;
  setBusy(true);
  m_worker->call<QString>(
      this, [](vestrano::UnitLink& link) { return link.readSerialNumber(); },
      [this](QString sn) {
        setBusy(false);
        m_readSerialNumberBox->setText(sn);  // empty when the read failed
      });
}
