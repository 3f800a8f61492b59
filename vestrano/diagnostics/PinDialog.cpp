#include "PinDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

PinDialog::PinDialog(int32_t simStatus, vestrano::MyUserSettings*, Mode mode, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_simStatus(simStatus) {
  setWindowTitle(mode == ChangePIN ? QStringLiteral("Change PIN")
                 : mode == DisablePinChecking ? QStringLiteral("Disable PIN checking")
                                              : QStringLiteral("Enter PIN"));
  m_code = new QLineEdit(this);
  m_code->setEchoMode(QLineEdit::Password);
  m_code->setMaxLength(8);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(simStatus == 4 || simStatus == 6 ? QStringLiteral("PUK:") : QStringLiteral("PIN:"), m_code);
  form->addRow(buttons);
}
