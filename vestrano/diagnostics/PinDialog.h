// The SIM code dialog: PIN, PUK, PIN2 or PUK2 entry, PIN change and switching PIN checking off.
// The SIM operation runs on the worker; the dialog waits for its result with the window alive and
// cannot be closed meanwhile. It closes with OK once the operation has answered; a code the SIM
// refused is told first, with the tries left when the modem tells them.
#pragma once

#include <QDialog>
#include <functional>

#include "unitlink/CUnitLink.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace vestrano {
class MyUserSettings;
class UnitLink;
class Worker;
}  // namespace vestrano

class PinDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Mode { EnterCode = 0, ChangePin = 1, DisablePinChecking = 2 };
  // Shows an information message (title, text) and returns when it is answered.
  using Informer = std::function<void(const QString& title, const QString& text)>;

  PinDialog(SimStatus simStatus, vestrano::MyUserSettings* settings, vestrano::Worker* worker,
            QWidget* parent = nullptr);

  // The two modes of the "SIM" menu; call right after construction.
  void DisablePinChecking();
  void ChangePIN();
  void setInformer(Informer informer) { m_informer = std::move(informer); }

  Mode mode() const;
  SimStatus simStatus() const { return m_simStatus; }
  bool waiting() const { return m_waiting; }
  QLabel* caption() const { return label; }
  QLabel* newPinCaption() const { return label1; }
  QLabel* codeLabel() const { return m_codeLabel; }
  QLineEdit* pinBox() const { return pinTextBox; }
  QLineEdit* newPinBox() const { return newPin; }
  QPushButton* applyButton() const { return buttonApply; }

  // Presses "Apply" (as a click does).
  void buttonApply_Click();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  int expectedLength() const;
  void updateInputs();
  void setNewPinRowVisible(bool visible);
  // Runs the SIM operation on the worker; `done` gets its result here.
  void run(std::function<bool(vestrano::UnitLink&)> job, std::function<void(bool)> done);
  void inform(const QString& title, const QString& text);
  void refused(const QString& code);
  void finish();

  QLabel* label;
  QLabel* m_codeLabel;
  QLineEdit* pinTextBox;
  QLabel* label1;
  QLabel* m_newPinLabel;
  QLineEdit* newPin;
  QPushButton* buttonApply;

  SimStatus m_simStatus;
  vestrano::MyUserSettings* m_settings;
  vestrano::Worker* m_worker;
  bool m_disablePIN = false;
  bool m_changePIN = false;
  bool m_waiting = false;
  Informer m_informer;
};
