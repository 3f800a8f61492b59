// The SMS check: the operator enters a phone number (remembered in the user settings) and presses
// "send"; the unit's modem sends "Test sms." to it. The sequence waits until then. A SIM that held
// the message back for its code (it asks for it after every modem restart) gets it through the
// program's PIN dialog, and the message is sent once more; without the code the row stays red.
#pragma once

#include <functional>

#include "TestStatusCtrl.h"

class QLineEdit;
class QPushButton;
class QWidget;
namespace vestrano {
class MyUserSettings;
namespace station {
struct SmsCheck;
}
}  // namespace vestrano

class SmsTestCtrl : public TestStatusCtrl {
  Q_OBJECT
 public:
  explicit SmsTestCtrl(vestrano::MyUserSettings* settings, QWidget* parent = nullptr);

  // Asks the operator for the code the SIM wants and enters it (the PIN dialog); `entered` learns
  // whether the dialog closed with OK. `withdraw` takes the question back when the row is reset
  // (the unit was pulled). Without an asker, a SIM wanting a code fails the row at once.
  using CodeAsker = std::function<void(SimStatus status, std::function<void(bool entered)> entered)>;
  void setCodeAsker(CodeAsker asker, std::function<void()> withdraw) {
    m_askCode = std::move(asker);
    m_withdrawCode = std::move(withdraw);
  }
  bool askingForCode() const { return m_askingCode; }

  void SetStatus(enTestStatus status) override;
  bool TestFinished() const override { return testIndex > 2; }

  void sendButton_Click();

  int index() const { return testIndex; }
  bool panelShown() const;
  QLineEdit* phoneNumberBox() const { return m_phoneNumber; }
  QPushButton* sendButton() const { return m_sendButton; }

 protected:
  void step(Verdict verdict) override;

 private:
  void showPanel(bool shown);
  void finish(const vestrano::station::SmsCheck& check, const QString& number);

  vestrano::MyUserSettings* m_settings;
  CodeAsker m_askCode;
  std::function<void()> m_withdrawCode;
  bool m_askingCode = false;
  int testIndex = 0;
  QWidget* m_panel;
  QLineEdit* m_phoneNumber;
  QPushButton* m_sendButton;
};
