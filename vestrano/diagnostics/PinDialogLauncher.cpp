/*
 * Serialises the PIN dialogs of the window and the test station through request. While a dialog is
 * open, new answers join the open one. Otherwise they merge into a single waiting request: the
 * newer status and mode win, announce is kept if either request wanted it, and the older answers
 * are appended. openWaiting shows the waiting request at once or retries every 250 ms while a
 * modal widget or popup is active. show runs the dialog through m_exec, then emits accepted for an
 * announced request and calls every collected answer with the result.
 */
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

void PinDialogLauncher::open(SimStatus status, PinDialog::Mode mode) { request({status, mode, true, {}}); }

void PinDialogLauncher::askForCode(SimStatus status, Answer answered) {
  request({status, PinDialog::Mode::EnterCode, false, {std::move(answered)}});
}

void PinDialogLauncher::request(Request request) {
  if (m_open) {
    // The new request's status and mode are dropped; only its answers join the open dialog.
    for (Answer& answer : request.answers) m_openAnswers.push_back(std::move(answer));
    return;
  }
  if (m_waiting) {
    // The merged request still emits accepted if either request was the window's.
    request.announce = request.announce || m_waiting->announce;
    for (Answer& answer : m_waiting->answers) request.answers.push_back(std::move(answer));
  }
  m_waiting = std::move(request);
  openWaiting();
}

void PinDialogLauncher::withdrawQuestions() {
  m_openAnswers.clear();
  // Only a dialog opened solely for askForCode is closed; PinDialog refuses reject while its SIM
  // operation runs.
  if (m_open && !m_openAnnounced && m_openDialog) m_openDialog->reject();  // kept open while the SIM answers
  if (!m_waiting) return;
  m_waiting->answers.clear();
  // A waiting request is kept only if it is the window's own.
  if (!m_waiting->announce) m_waiting.reset();
}

// A dialog of the window or a menu that is open would otherwise lose its keys to the PIN box.
bool PinDialogLauncher::anotherDialogOpen() const {
  return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void PinDialogLauncher::openWaiting() {
  // With nothing waiting, or a dialog already open, the retry timer has no work left.
  if (!m_waiting || m_open) {
    m_retry.stop();
    return;
  }
  if (anotherDialogOpen()) {
    if (!m_retry.isActive()) m_retry.start();
    return;
  }
  m_retry.stop();
  // The request is moved out and cleared before show, because show blocks in m_exec and new
  // requests must queue behind it meanwhile.
  Request request = std::move(*m_waiting);
  m_waiting.reset();
  show(std::move(request));
}

void PinDialogLauncher::show(Request request) {
  m_open = true;
  m_openAnswers = std::move(request.answers);
  m_openAnnounced = request.announce;
  PinDialog dialog(request.status, m_settings, m_worker, m_window);
  // The QPointer to the stack dialog is cleared when the dialog is destroyed as show returns.
  m_openDialog = &dialog;
  if (request.mode == PinDialog::Mode::DisablePinChecking)
    dialog.DisablePinChecking();
  else if (request.mode == PinDialog::Mode::ChangePin)
    dialog.ChangePIN();
  dialog.setInformer(m_informer);
  const bool ok = m_exec(&dialog);
  // m_open is cleared and the answers are swapped out before any callback runs. A callback that
  // asks again then becomes a fresh request rather than joining the list being called.
  m_open = false;
  std::vector<Answer> answers;
  answers.swap(m_openAnswers);
  if (ok && request.announce) emit accepted(request.mode);
  for (Answer& answer : answers) answer(ok);
}
