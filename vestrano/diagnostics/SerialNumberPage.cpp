/*
 * Provides the serial-number page: writeButton_Click checks the typed text with formRefusal and
 * only then asks the worker to write it. The worker job returns an empty reason on success or a
 * reason it builds by checking the connection and reading back the stored number. readButton_Click
 * fetches the stored number into the read-only box. setBusy disables both buttons and makes both
 * handlers return early until the worker has answered.
 */
#include "SerialNumberPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kSerialNumberLength = 16;

// Why the typed number cannot be written, before the unit is asked; empty when it can.
QString formRefusal(const QString& sn) {
  // Printable ASCII from 0x21 to 0x7e is allowed, so a space or an accented letter is refused.
  // This check runs before the length check, so "VS 2605" gets the character message.
  for (const QChar c : sn)
    if (c.unicode() < 0x21 || c.unicode() > 0x7e)
      return SerialNumberPage::tr("The serial number may hold letters, digits and signs only (no spaces, no accents).");
  // Example: 15 typed characters give "exactly 16 characters; 15 were typed". Longer text is cut
  // to 16 by the box's maximum length.
  if (sn.size() != kSerialNumberLength)
    return SerialNumberPage::tr("The serial number has exactly %1 characters; %2 were typed.")
        .arg(kSerialNumberLength)
        .arg(sn.size());
  return {};
}

}  // namespace

SerialNumberPage::SerialNumberPage(vestrano::Worker* worker, ShowMessage showMessage, QWidget* parent)
    : QWidget(parent), m_worker(worker), m_showMessage(std::move(showMessage)) {
  auto* enterLabel = new QLabel(tr("Enter serial number:"), this);
  m_serialNumberBox = new QLineEdit(this);
  m_serialNumberBox->setObjectName(QStringLiteral("serialNumberBox"));
  m_serialNumberBox->setMaxLength(kSerialNumberLength);
  m_serialNumberBox->setPlaceholderText(tr("16 characters, e.g. VS26050000001234"));
  enterLabel->setBuddy(m_serialNumberBox);
  m_writeButton = new QPushButton(tr("Write"), this);

  auto* readLabel = new QLabel(tr("Serial number:"), this);
  m_readSerialNumberBox = new QLineEdit(this);
  m_readSerialNumberBox->setObjectName(QStringLiteral("readSerialNumberBox"));
  m_readSerialNumberBox->setReadOnly(true);
  readLabel->setBuddy(m_readSerialNumberBox);
  m_readButton = new QPushButton(tr("Read"), this);

  // Room for 16 of the widest characters and for the whole hint.
  const QFontMetrics metrics = m_serialNumberBox->fontMetrics();
  // The width is the larger of sixteen 'W's and the placeholder text, plus 16 pixels of margin,
  // and it is shared by both boxes.
  const int boxWidth = std::max(metrics.horizontalAdvance(QString(kSerialNumberLength, QLatin1Char('W'))),
                                metrics.horizontalAdvance(m_serialNumberBox->placeholderText())) +
                       16;
  for (QLineEdit* box : {m_serialNumberBox, m_readSerialNumberBox}) box->setMinimumWidth(boxWidth);
  // Both buttons get the width of "Write" plus 48 pixels, so they line up.
  const int buttonWidth = m_writeButton->fontMetrics().horizontalAdvance(tr("Write")) + 48;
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
  auto* formNote = new QLabel(
      tr("A serial number has exactly 16 letters, digits or signs. It is written once: a unit "
                     "that has one keeps it."),
      this);
  formNote->setObjectName(QStringLiteral("formNote"));
  formNote->setWordWrap(true);
  grid->addWidget(formNote, 2, 0, 1, 3);
  // The empty column 3 and row 3 take up the spare room, keeping the form in the top-left corner.
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(3, 1);

  connect(m_writeButton, &QPushButton::clicked, this, &SerialNumberPage::writeButton_Click);
  // Pressing Enter in the box writes, just as the button does.
  connect(m_serialNumberBox, &QLineEdit::returnPressed, this, &SerialNumberPage::writeButton_Click);
  connect(m_readButton, &QPushButton::clicked, this, &SerialNumberPage::readButton_Click);
}

void SerialNumberPage::setBusy(bool busy) {
  m_busy = busy;
  m_writeButton->setEnabled(!busy);
  m_readButton->setEnabled(!busy);
}

void SerialNumberPage::writeButton_Click() {
  // m_worker is a QPointer, so clicks are ignored once the worker is gone.
  if (m_busy || !m_worker) return;
  const QString sn = m_serialNumberBox->text();
  const auto failed = [this](const QString& reason) {
    // Without a ShowMessage callback a failure is not shown anywhere.
    if (m_showMessage)
      m_showMessage(QStringLiteral("Vestrano"), tr("Serial Number write failed !\n") + reason);
  };
  if (const QString refusal = formRefusal(sn); !refusal.isEmpty()) {
    failed(refusal);
    return;
  }
  setBusy(true);
  // The reason comes back with the result: empty when the number was written.
  m_worker->call<QString>(
      this,
      [sn](vestrano::UnitLink& link) {
        if (!link.isConnected()) return tr("No unit is connected.");
        if (link.writeSerialNumber(sn)) return QString();
        // After a refused write, a stored number that can be read means the unit already has one;
        // an empty read points to the transfer or flash instead.
        const QString stored = link.readSerialNumber();
        if (!stored.isEmpty())
          return tr("The unit already has the serial number %1; it cannot be overwritten.").arg(stored);
        return tr("The unit did not take it (USB transfer or flash programming failed).");
      },
      [this, failed](QString reason) {
        // The buttons come back before the message is shown, so they are usable again once it
        // closes.
        setBusy(false);
        if (!reason.isEmpty()) failed(reason);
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
