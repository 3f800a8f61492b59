#include "PinDialogLauncher.h"

#include <QApplication>

#include "service/Worker.h"

namespace {

constexpr int kRetryMs = 250;

}  // namespace

PinDialogLauncher::PinDialogLauncher(QWidget* window, vestrano::MyUserSettings* settings,
                                     vestrano::Worker* worker, Exec exec, PinDialog::Informer informer)
    : QObject(window),
      m_window(window),
      m_settings(settings),
      m_worker(worker),
      m_exec(std::move(exec)),
      m_informer(std::move(informer)) {
  m_retry.setInterval(kRetryMs);
  connect(&m_retry, &QTimer::timeout, this, &PinDialogLauncher::openWaiting);
}

void PinDialogLauncher::open(SimStatus status, PinDialog::Mode mode) {
  if (m_open) return;
  m_waiting = Request{status, mode};
  openWaiting();
}

// A dialog of the window or a menu that is open would otherwise lose its keys to the PIN box.
bool PinDialogLauncher::anotherDialogOpen() const {
  return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void PinDialogLauncher::openWaiting() {
  if (!m_waiting || m_open) {
    m_retry.stop();
    return;
  }
  if (anotherDialogOpen()) {
    if (!m_retry.isActive()) m_retry.start();
    return;
  }
  m_retry.stop();
  const Request request = *m_waiting;
  m_waiting.reset();
  show(request);
}

void PinDialogLauncher::show(Request request) {
  m_open = true;
  PinDialog dialog(request.status, m_settings, m_worker, m_window);
  if (request.mode == PinDialog::Mode::DisablePinChecking)
    dialog.DisablePinChecking();
  else if (request.mode == PinDialog::Mode::ChangePin)
    dialog.ChangePIN();
  dialog.setInformer(m_informer);
  const bool ok = m_exec(&dialog);
  m_open = false;
  if (ok) emit accepted(request.mode);
}
