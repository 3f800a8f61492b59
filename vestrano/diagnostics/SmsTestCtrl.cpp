/*
 * Runs the SMS row in steps counted by testIndex. The first step shows the phone-number panel and
 * moves to 1. sendButton_Click moves to 2 and runs runSmsCheck on the device. If the SIM wants a
 * code and m_askCode is set, the row asks for it, waits for the answer and sends once more. finish
 * sets the pass or fail status, advances the index and saves the number to the settings.
 * SetStatus(TS_PENDING) withdraws a code question still open through m_withdrawCode and resets the
 * row.
 */
#include "SmsTestCtrl.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "service/MyUserSettings.h"
#include "service/StationChecks.h"

SmsTestCtrl::SmsTestCtrl(vestrano::MyUserSettings* settings, QWidget* parent)
    : TestStatusCtrl(tr("SMS test"), {}, parent), m_settings(settings) {
  m_panel = new QWidget(this);
  m_panel->setObjectName(QStringLiteral("smsPanel"));
  auto* caption = new QLabel(tr("Phone number:"), m_panel);
  m_phoneNumber = new QLineEdit(m_panel);
  m_phoneNumber->setObjectName(QStringLiteral("phoneNumberBox"));
  // The last number used, saved by finish, is offered again.
  if (m_settings) m_phoneNumber->setText(m_settings->TestSmsPhoneNumber());
  caption->setBuddy(m_phoneNumber);
  m_sendButton = new QPushButton(tr("send"), m_panel);
  m_sendButton->setDefault(true);
  auto* layout = new QHBoxLayout(m_panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(caption);
  layout->addWidget(m_phoneNumber, 1);
  layout->addWidget(m_sendButton);
  rowLayout()->addWidget(m_panel, 1);
  connect(m_sendButton, &QPushButton::clicked, this, &SmsTestCtrl::sendButton_Click);
  connect(m_phoneNumber, &QLineEdit::returnPressed, this, &SmsTestCtrl::sendButton_Click);
  showPanel(false);
}

bool SmsTestCtrl::panelShown() const { return !m_panel->isHidden(); }

void SmsTestCtrl::showPanel(bool shown) {
  m_panel->setVisible(shown);
  nameLabel()->setVisible(!shown);
}

void SmsTestCtrl::SetStatus(enTestStatus status) {
  TestStatusCtrl::SetStatus(status);
  if (status == TS_PENDING) {
    // m_askingCode is true only between asking for the code and getting the answer, so the
    // question is withdrawn only while it is still open.
    if (m_askingCode && m_withdrawCode) m_withdrawCode();
    m_askingCode = false;
    testIndex = 0;
    SetName(tr("SMS test"));
    showPanel(false);
  }
}

void SmsTestCtrl::step(Verdict verdict) {
  if (testIndex == 0) {
    showPanel(true);
    m_phoneNumber->setFocus();
    // Later steps leave the panel alone; sendButton_Click is what moves the index on.
    testIndex = 1;
  }
  // Until "send" has answered the row waits, showing the step as passed.
  verdict(TestFinished() ? m_status == TS_PASSED : true);
}

void SmsTestCtrl::sendButton_Click() {
  using vestrano::station::SmsCheck;
  // Send counts only while the panel's step is current, so a second Enter or click during the send
  // is ignored.
  if (testIndex != 1 || isBusy()) return;
  showPanel(false);
  ++testIndex;
  const QString number = m_phoneNumber->text();
  const std::function<SmsCheck(vestrano::UnitLink&)> send = [number](vestrano::UnitLink& link) {
    return vestrano::station::runSmsCheck(link, number);
  };
  // The number is captured so finish saves the number that was actually sent.
  const std::function<void(SmsCheck)> done = [this, number](SmsCheck check) { finish(check, number); };
  // The code goes in through the dialog, then the same message once more; a cancelled dialog
  // leaves the first attempt's reason.
  const std::function<void(SmsCheck)> sent = [this, send, done](SmsCheck first) {
    // When no code is wanted, or there is nobody to ask, the first result is final.
    if (!first.simWantsCode() || !m_askCode) return done(first);
    m_askingCode = true;
    // m_askCode receives the SIM status from the first attempt along with the callback that
    // awaitAnswer hands over.
    awaitAnswer<bool>([this, status = first.sim](std::function<void(bool)> entered) { m_askCode(status, entered); },
                      [this, send, done, first](bool entered) {
                        m_askingCode = false;
                        // A cancelled dialog, or a retry that cannot be posted, leaves the first
                        // attempt's result.
                        if (!entered || !onDevice<SmsCheck>(send, done)) done(first);
                      });
  };
  // If even the first send cannot be posted, the row fails with a fixed reason.
  if (!onDevice<SmsCheck>(send, sent))
    finish({false, tr("the unit is not connected")}, number);
}

void SmsTestCtrl::finish(const vestrano::station::SmsCheck& check, const QString& number) {
  SetStatus(check.sent ? TS_PASSED : TS_FAILED);
  // A red row says why; the next run starts with the plain caption again.
  if (!check.sent)
    SetName(tr("SMS test: ") + QCoreApplication::translate("vestrano::station", check.reason.toUtf8().constData()));
  ++testIndex;
  if (!m_settings) return;
  m_settings->setTestSmsPhoneNumber(number);
  if (!m_settings->Save()) {
    // A failed save is only printed to stdout; the row's status does not change.
    std::printf("the settings could not be saved to %s\n", qPrintable(m_settings->fileName()));
    std::fflush(stdout);
  }
}
