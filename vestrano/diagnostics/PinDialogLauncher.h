// Opens the PIN dialog for the main window and the test station: one at a time, and never over
// another dialog. A SIM asking for a code while a PIN dialog is open is left to that dialog; while
// another dialog is open, the request waits until it is closed (a newer request replaces a waiting
// one, and whoever waited for the older one learns the newer one's answer).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "PinDialog.h"

class PinDialogLauncher : public QObject {
  Q_OBJECT
 public:
  // Shows a dialog modally; true when it closed with OK.
  using Exec = std::function<bool(QDialog*)>;

  PinDialogLauncher(QWidget* window, vestrano::MyUserSettings* settings, vestrano::Worker* worker, Exec exec,
                    PinDialog::Informer informer);

  // The window's request: `accepted` tells when the dialog closed with OK.
  void open(SimStatus status, PinDialog::Mode mode);
  // The code the SIM wants, for a caller that goes on by itself afterwards (the test station):
  // `answered` learns once whether the dialog (or the PIN dialog already open) closed with OK;
  // `accepted` is not emitted for it.
  using Answer = std::function<void(bool accepted)>;
  void askForCode(SimStatus status, Answer answered);
  // The callers of askForCode no longer need the code (their unit is gone): their answers are
  // dropped, and a dialog shown or waiting only for them is closed or dropped.
  void withdrawQuestions();
  bool isOpen() const { return m_open; }
  bool hasWaitingRequest() const { return m_waiting.has_value(); }

 signals:
  // The dialog closed with OK.
  void accepted(PinDialog::Mode mode);

 private:
  struct Request {
    SimStatus status;
    PinDialog::Mode mode;
    bool announce;  // emit `accepted` after OK
    std::vector<Answer> answers;
  };
  void request(Request request);
  bool anotherDialogOpen() const;
  void openWaiting();
  void show(Request request);

  QWidget* m_window;
  vestrano::MyUserSettings* m_settings;
  QPointer<vestrano::Worker> m_worker;
  Exec m_exec;
  PinDialog::Informer m_informer;
  bool m_open = false;
  std::optional<Request> m_waiting;
  std::vector<Answer> m_openAnswers;  // told how the open dialog closed
  QPointer<PinDialog> m_openDialog;
  bool m_openAnnounced = false;  // the open dialog is the window's
  QTimer m_retry;
};
