// The SIM menu and the SIM status: entering, changing and disabling the PIN.
#include "MainFormImpl.h"

#include <QAction>

#include "PinDialogLauncher.h"

// A status at or above SIM_NEED_PIN opens code entry and leaves the menu as it is. Otherwise Enter
// PIN stays enabled until the SIM is ready, and Disable PIN checking works only when it is.
void MainFormImpl::OnSimStatus(SimStatus status) {
  if (status >= SIM_NEED_PIN) {
    openPinDialog(status, PinDialog::Mode::EnterCode);
    return;
  }
  m_enterPinAction->setEnabled(status != SIM_READY);
  m_disablePinCheckingAction->setEnabled(status == SIM_READY);
}

void MainFormImpl::openPinDialog(SimStatus status, PinDialog::Mode mode) { m_pinDialogs->open(status, mode); }

// This only asks for the status. A dialog opens from OnSimStatus if the answer needs a code.
void MainFormImpl::enterPINMenuItemClick() { m_worker->getSimStatus(); }

void MainFormImpl::changePINMenuItemClick() {
  m_worker->call<SimStatus>(
      this, [](vestrano::UnitLink& link) { return link.getSimStatus(); },
      [this](SimStatus status) { openPinDialog(status, PinDialog::Mode::ChangePin); });
}

void MainFormImpl::disablePINCheckingMenuItemClick() {
  m_worker->call<bool>(
      this, [](vestrano::UnitLink& link) { return link.getPinChecking(); },
      [this](bool checking) {
        // Checking is read from the unit first, so the dialog opens only when there is something
        // to disable.
        if (!checking) {
          ask(QMessageBox::Information, QString::fromLatin1(kProgramName),
              tr("The PIN checking is already disabled."), QMessageBox::Ok);
          return;
        }
        openPinDialog(SIM_NEED_PIN, PinDialog::Mode::DisablePinChecking);
      });
}
