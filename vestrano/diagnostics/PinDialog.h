// The SIM code dialog (PIN or PUK entry, PIN change, PIN checking off). Only its frame for now:
// the window opens it where a code is needed; the SIM operations come with the debug console.
#pragma once

#include <QDialog>
#include <cstdint>

class QLineEdit;
namespace vestrano { class MyUserSettings; }

class PinDialog : public QDialog {
  Q_OBJECT
 public:
  enum Mode { EnterCode = 0, ChangePIN = 1, DisablePinChecking = 2 };
  PinDialog(int32_t simStatus, vestrano::MyUserSettings* settings, Mode mode = EnterCode, QWidget* parent = nullptr);

  Mode mode() const { return m_mode; }
  int32_t simStatus() const { return m_simStatus; }

 private:
  Mode m_mode;
  int32_t m_simStatus;
  QLineEdit* m_code;
};
