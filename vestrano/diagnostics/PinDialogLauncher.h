// Opens the PIN dialog for the main window: one at a time, and never over another dialog. A SIM
// asking for a code while a PIN dialog is open is left to that dialog; while another dialog is
// open, the request waits until it is closed (a newer request replaces a waiting one).
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "PinDialog.h"

class PinDialogLauncher : public QObject {
  Q_OBJECT
 public:
  // Shows a dialog modally; true when it closed with OK.
  using Exec = std::function<bool(QDialog*)>;

  PinDialogLauncher(QWidget* window, vestrano::MyUserSettings* settings, vestrano::Worker* worker, Exec exec,
                    PinDialog::Informer informer);

  void open(SimStatus status, PinDialog::Mode mode);
  bool isOpen() const { return m_open; }
  bool hasWaitingRequest() const { return m_waiting.has_value(); }

 signals:
  // The dialog closed with OK.
  void accepted(PinDialog::Mode mode);

 private:
  struct Request {
    SimStatus status;
    PinDialog::Mode mode;
  };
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
  QTimer m_retry;
};
