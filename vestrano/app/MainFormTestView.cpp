// The Test view: the test station "Test Station 1" and the serial-number page.
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTabWidget>

#include "LedsTestCtrl.h"
#include "MainFormImpl.h"
#include "PinDialogLauncher.h"
#include "SerialNumberPage.h"
#include "SmsTestCtrl.h"
#include "TestPage.h"
#include "TuneTestCtrl.h"
#include "service/StationChecks.h"

// The station tab comes before the serial-number tab. After a tab change the active panel follows
// the current tab only while the Test view is shown, so timer ticks reach the station only when
// its tab is in front.
void MainFormImpl::buildTestView() {
  testTabControl = new QTabWidget(m_viewStack);
  testTabControl->setObjectName(QStringLiteral("testTabControl"));
  CreateTestStation1();
  testSerialPage = new SerialNumberPage(
      m_worker,
      [this](const QString& title, const QString& text) {
        ask(QMessageBox::Information, title, text, QMessageBox::Ok);
      },
      testTabControl);
  testSerialPage->setObjectName(QStringLiteral("testSerialPage"));
  testTabControl->addTab(testSerialPage, tr("Serial Number"));
  m_viewStack->addWidget(testTabControl);
  connect(testTabControl, &QTabWidget::currentChanged, this, [this] {
    if (m_view == View::Test) m_activeViewPanel = testTabControl->currentWidget();
  });
}

void MainFormImpl::CreateTestStation1() {
  namespace station = vestrano::station;
  testStation1 = new TestPage(QStringLiteral("Test Station 1"), m_worker, testTabControl);
  testStation1->setObjectName(QStringLiteral("testStation1"));
  // Each self-test calls a UnitLink member function on the worker's link. Its caption is
  // translated in the "vestrano::station" context.
  for (const station::SelfTest& check : station::selfTests())
    testStation1->AddTest(QCoreApplication::translate("vestrano::station", check.caption),
                          [run = check.run](vestrano::UnitLink& link) { return (link.*run)(); });
  auto* sms = new SmsTestCtrl(mySettings.get());
  // The window's PIN dialog (made after the views, hence looked up when asked).
  sms->setCodeAsker(
      [this](SimStatus status, std::function<void(bool)> entered) {
        m_pinDialogs->askForCode(status, std::move(entered));
      },
      [this] { m_pinDialogs->withdrawQuestions(); });
  testStation1->AddTest(sms);
  testStation1->AddTest(new LedsTestCtrl);
  // Tests are added in order: the self-tests, SMS, LEDs, then one tune test per reference
  // transponder, each holding its own transponder.
  for (const vestrano::Transponder& tp : station::referenceTransponders()) {
    auto* tune = new TuneTestCtrl;
    tune->SetTransponder(tp);
    testStation1->AddTest(tune);
  }
  testTabControl->addTab(testStation1, tr("Test Station 1"));
}
