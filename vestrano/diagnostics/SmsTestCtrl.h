// The SMS check: the operator enters a phone number (remembered in the user settings) and presses
// "send"; the unit's modem sends "Test sms." to it. The sequence waits until then.
#pragma once

#include "TestStatusCtrl.h"

class QLineEdit;
class QPushButton;
class QWidget;
namespace vestrano {
class MyUserSettings;
}

class SmsTestCtrl : public TestStatusCtrl {
  Q_OBJECT
 public:
  explicit SmsTestCtrl(vestrano::MyUserSettings* settings, QWidget* parent = nullptr);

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

  vestrano::MyUserSettings* m_settings;
  int testIndex = 0;
  QWidget* m_panel;
  QLineEdit* m_phoneNumber;
  QPushButton* m_sendButton;
};
