// The Test view against the simulated unit: the station's ten checks in order with their lamps
// and verdict, the operator's answers, units with faults, unplugging in the middle of a run, and
// the serial-number page. The checks run on the worker; the test ticks the page itself instead
// of waiting for the window's 500 ms timer (whose own ticks do the same thing).
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "GuiFixture.h"
#include "LedsTestCtrl.h"
#include "PinDialog.h"
#include "PinDialogLauncher.h"
#include "SerialNumberPage.h"
#include "SimulatedDevice.h"
#include "SmsTestCtrl.h"
#include "TestPage.h"
#include "TuneTestCtrl.h"
#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"

namespace {

constexpr int kTimeoutMs = 10000;
constexpr int kSmsRow = 6;
constexpr int kLedsRow = 7;
constexpr const char* kPhoneNumber = "+4712345678";

// A unit that passes every check: the versions the station expects, a SIM without PIN, and both
// reference transponders in its sky.
sim::SimulatedUnit healthyUnit() {
  sim::SimProfile profile;
  profile.bootloaderVersion = 0x0401;
  profile.firmwareVersion = 0x0501;
  sim::SimulatedUnit unit = sim::makeSimulatedUnit(profile);
  unit.modem->card().lockEnabled = false;
  unit.demod->setSky({{1353, 27500, false, -42.5}, {1067, 22000, true, -43.0}});
  return unit;
}

QString statuses(const TestPage& page) {
  QString out;
  for (const TestStatusCtrl* test : page.tests()) out += QString::number(int(test->GetStatus()));
  return out;
}

}  // namespace

class TestStationTest : public QObject {
  Q_OBJECT

 private:
  sim::SimulatedUnit m_sim;
  std::shared_ptr<DrivenPrompts> m_prompts;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainFormImpl> m_window;
  TestPage* m_page = nullptr;

  QString settingsDir() const { return m_dir->filePath(QStringLiteral("settings")); }
  SmsTestCtrl* smsRow() const { return qobject_cast<SmsTestCtrl*>(m_page->tests()[kSmsRow]); }
  LedsTestCtrl* ledsRow() const { return qobject_cast<LedsTestCtrl*>(m_page->tests()[kLedsRow]); }
  TuneTestCtrl* tuneRow(int i) const { return qobject_cast<TuneTestCtrl*>(m_page->tests()[8 + i]); }
  bool settled() const {
    return !m_page->testRunning() &&
           (m_page->testIndex() >= m_page->tests().size() || !m_page->tests()[m_page->testIndex()]->isBusy());
  }

  void newWindow() {
    m_window = makeWindow(m_prompts, settingsDir());
    // The test ticks itself: a tick of the window's own timer could start the next step between
    // an answer and the test's look at it on a loaded machine.
    m_window->findChild<QTimer*>(QStringLiteral("windowTimer"))->stop();
    m_window->resize(1280, 800);
    m_window->show();
    m_window->ViewTestMenuItem_Click();
    m_page = m_window->testStation();
  }

  // The unit arrives: the page runs the USB check at once.
  void plugIn() {
    {
      std::lock_guard lock(m_sim.unit->mutex());
      m_sim.unit->setPlugged(true);
    }
    m_window->onDeviceArrived(QStringLiteral("/dev/hidraw-test"));
    // qWaitFor looks again after every event batch; the QTRY macros sleep in 50 ms steps.
    QVERIFY(QTest::qWaitFor([&] { return m_page->testIndex() == 1 && settled(); }, kTimeoutMs));
  }

  // One tick, and its answer.
  void tick() {
    m_page->OnTimerTick();
    QVERIFY(QTest::qWaitFor([&] { return settled(); }, kTimeoutMs));
  }

  void unplug() {
    {
      std::lock_guard lock(m_sim.unit->mutex());
      m_sim.unit->setPlugged(false);
    }
    m_window->onDeviceRemoved();
  }

  void tickUntilIndex(int index) {
    for (int i = 0; i < 40 && m_page->testIndex() < index; ++i) tick();
    QCOMPARE(m_page->testIndex(), index);
  }

  // Runs the whole sequence, answering "send" with the number and the LED questions with `yes`.
  void runToEnd(bool yes = true) {
    for (int i = 0; i < 60 && m_page->armed(); ++i) {
      if (smsRow()->panelShown()) {
        smsRow()->phoneNumberBox()->setText(QString::fromLatin1(kPhoneNumber));
        QTest::mouseClick(smsRow()->sendButton(), Qt::LeftButton);
      } else if (ledsRow()->answer() == LedsTestCtrl::ANS_WAIT) {
        QTest::mouseClick(yes ? ledsRow()->yesButton() : ledsRow()->noButton(), Qt::LeftButton);
      }
      QTRY_VERIFY_WITH_TIMEOUT(settled(), kTimeoutMs);
      tick();
    }
    QVERIFY(!m_page->armed());
  }

  // Every request posted so far has been answered (and delivered, or dropped).
  void drainWorker() {
    bool done = false;
    m_window->worker()->call<bool>(
        m_window.get(), [](vestrano::UnitLink&) { return true; }, [&done](bool) { done = true; });
    QTRY_VERIFY_WITH_TIMEOUT(done, kTimeoutMs);
  }

  void screenshot(const char* name) {
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    QVERIFY(m_window->grab().save(QStringLiteral(SCREENSHOT_DIR "/") + QLatin1String(name)));
  }

 private slots:
  void init() {
    m_sim = healthyUnit();
    useSimulatedUnit(m_sim.unit);
    unitlink::setClock(m_sim.unit->sharedClock());
    m_prompts = std::make_shared<DrivenPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    newWindow();
  }

  void cleanup() {
    m_window->close();
    m_window.reset();
    m_page = nullptr;
  }

  void theTestViewHoldsTheStationAndTheSerialPage() {
    QTabWidget* tabs = m_window->testTabs();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Test Station 1"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Serial Number"));
    QStringList captions;
    for (const TestStatusCtrl* test : m_page->tests()) captions << test->name();
    QCOMPARE(captions, (QStringList{"USB connection", "Bootloader and firmware versions",
                                    "Flash write and read", "Communication with 2G/3G",
                                    "Communication with tuner/demodulator", "Voltage levels", "SMS test",
                                    "Leds test", "Tune 11953 HORIZONTAL", "Tune 10817 VERTICAL"}));
    QCOMPARE(tuneRow(0)->transponder().Frequency(), 1353);
    QCOMPARE(tuneRow(1)->transponder().Frequency(), 1067);
    // Before a unit is plugged in, the page waits for it rather than claiming a running test.
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Plug in the next unit"));
    QCOMPARE(m_page->statusLabel()->font().pointSizeF(), 20.25);
  }

  // The page says when it waits for a unit, marks the check that runs, and starts over on
  // "Restart".
  void waitingRunningMarkAndRestart() {
    QVERIFY(m_page->isWaiting());
    plugIn();
    QVERIFY(!m_page->isWaiting());
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test started"));
    m_page->OnTimerTick();  // the firmware check is on its way
    QVERIFY(m_page->tests()[1]->isRunning());
    QVERIFY(m_page->tests()[1]->findChild<QLabel*>(QStringLiteral("nameLabel"))->font().bold());
    QVERIFY(!m_page->tests()[0]->isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kTimeoutMs);
    QVERIFY(!m_page->tests()[1]->isRunning());
    tickUntilIndex(3);
    QCOMPARE(statuses(*m_page), QStringLiteral("1110000000"));

    QTest::mouseClick(m_page->restartButton(), Qt::LeftButton);
    QCOMPARE(statuses(*m_page), QStringLiteral("0000000000"));
    QVERIFY(m_page->armed());
    drainWorker();
    tick();  // the USB check again, then the rest in order
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test started"));
    QCOMPARE(statuses(*m_page), QStringLiteral("1000000000"));
    runToEnd();
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test succeded"));
  }

  // After the last row the verdict stays on show when the unit is pulled, beside the hint for the
  // next one; the next unit starts over.
  void aFinishedRunKeepsItsVerdictWhenTheUnitIsPulled() {
    plugIn();
    runToEnd(false);
    QCOMPARE(statuses(*m_page), QStringLiteral("1111111211"));
    QVERIFY(m_page->nextUnitHint()->isHidden());
    unplug();
    QCOMPARE(statuses(*m_page), QStringLiteral("1111111211"));
    QCOMPARE(m_page->status(), TS_FAILED);
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test failed"));
    QVERIFY(m_page->isWaiting());
    QVERIFY(!m_page->nextUnitHint()->isHidden());
    QCOMPARE(m_page->nextUnitHint()->text(), QStringLiteral("Plug in the next unit"));
    screenshot("test-station-pulled.png");
    tick();
    QCOMPARE(statuses(*m_page), QStringLiteral("1111111211"));

    plugIn();
    QCOMPARE(statuses(*m_page), QStringLiteral("1000000000"));
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test started"));
    QVERIFY(m_page->nextUnitHint()->isHidden());
  }

  void aHealthyUnitPassesEveryCheck() {
    plugIn();
    QCOMPARE(m_page->tests()[0]->GetStatus(), TS_PASSED);
    tickUntilIndex(kSmsRow);
    QCOMPARE(statuses(*m_page), QStringLiteral("1111110000"));

    // The SMS row waits for "send"; its number is kept in the settings.
    tick();
    QVERIFY(smsRow()->panelShown());
    for (int i = 0; i < 3; ++i) tick();
    QCOMPARE(m_page->testIndex(), kSmsRow);
    QVERIFY(!ledsRow()->questionShown());
    screenshot("test-station-sms.png");
    smsRow()->phoneNumberBox()->setText(QString::fromLatin1(kPhoneNumber));
    QTest::mouseClick(smsRow()->sendButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(smsRow()->TestFinished(), kTimeoutMs);
    QCOMPARE(smsRow()->GetStatus(), TS_PASSED);
    QCOMPARE(smsRow()->name(), QStringLiteral("SMS test"));
    {
      std::lock_guard lock(m_sim.unit->mutex());
      QCOMPARE(int(m_sim.modem->outbox().size()), 1);
      QCOMPARE(m_sim.modem->outbox()[0].number, std::string(kPhoneNumber));
      QCOMPARE(m_sim.modem->outbox()[0].text, std::string("Test sms."));
    }
    QCOMPARE(
        vestrano::MyUserSettings(settingsDir(), QStringLiteral("1.0.0"), std::make_unique<MemorySecrets>())
            .TestSmsPhoneNumber(),
        QString::fromLatin1(kPhoneNumber));
    tick();
    QCOMPARE(m_page->testIndex(), kLedsRow);

    // Each question comes while the unit shows its pattern.
    const struct {
      LedState led1, led2;
      const char* question;
    } patterns[] = {{LED_GREEN, LED_RED, "Do you see green LED above red LED ?"},
                    {LED_RED, LED_GREEN, "Do you see red LED above green LED ?"},
                    {LED_OFF, LED_OFF, "Do you see both LEDs off ?"}};
    tick();
    for (const auto& pattern : patterns) {
      QTRY_VERIFY_WITH_TIMEOUT(ledsRow()->answer() == LedsTestCtrl::ANS_WAIT, kTimeoutMs);
      QVERIFY(ledsRow()->questionShown());
      QCOMPARE(ledsRow()->height(), 70);
      QCOMPARE(ledsRow()->question(), QString::fromLatin1(pattern.question));
      QCOMPARE(m_sim.unit->led1(), pattern.led1);
      QCOMPARE(m_sim.unit->led2(), pattern.led2);
      if (pattern.led1 == LED_GREEN) screenshot("test-station-leds.png");
      QTest::mouseClick(ledsRow()->yesButton(), Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kTimeoutMs);
    QVERIFY(!ledsRow()->questionShown());
    QCOMPARE(ledsRow()->height(), 40);

    runToEnd();
    QCOMPARE(statuses(*m_page), QStringLiteral("1111111111"));
    QCOMPARE(m_page->status(), TS_PASSED);
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test succeded"));
    // The level as the unit measures it (the simulated sky sends -42.5 and -43.0 dBm).
    QVERIFY2(QRegularExpression(QStringLiteral("^Tuned 11953 HORIZONTAL, signal -4[23]\\.\\d dbm$"))
                 .match(tuneRow(0)->name())
                 .hasMatch(),
             qPrintable(tuneRow(0)->name()));
    QVERIFY2(QRegularExpression(QStringLiteral("^Tuned 10817 VERTICAL, signal -4[234](\\.\\d)? dbm$"))
                 .match(tuneRow(1)->name())
                 .hasMatch(),
             qPrintable(tuneRow(1)->name()));
    screenshot("test-station-passed.png");

    // The verdict stays until the next unit; then the rows start over with their first captions.
    for (int i = 0; i < 3; ++i) tick();
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test succeded"));
    plugIn();
    QCOMPARE(statuses(*m_page), QStringLiteral("1000000000"));
    QCOMPARE(tuneRow(0)->name(), QStringLiteral("Tune 11953 HORIZONTAL"));
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test started"));
    // The number typed last is offered again.
    cleanup();
    newWindow();
    QCOMPARE(smsRow()->phoneNumberBox()->text(), QString::fromLatin1(kPhoneNumber));
  }

  // A red SMS row says why; nothing goes to the modem for a number it would refuse, and the
  // next run starts with the plain caption.
  void aFailedSmsRowSaysWhy_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("caption");
    const QString number = QString::fromLatin1(kPhoneNumber);
    QTest::newRow("SIM asking for its PIN") << QStringLiteral("pin") << number
                                            << QStringLiteral("SMS test: the SIM needs its PIN (SIM menu)");
    QTest::newRow("no SIM") << QStringLiteral("nosim") << number
                            << QStringLiteral("SMS test: no SIM card in the unit");
    QTest::newRow("no number") << QString() << QString() << QStringLiteral("SMS test: no phone number");
    QTest::newRow("letters in the number")
        << QString() << QStringLiteral("+47 1234")
        << QStringLiteral("SMS test: not a phone number (up to 20 digits, a leading + allowed)");
  }

  void aFailedSmsRowSaysWhy() {
    QFETCH(QString, fault);
    QFETCH(QString, number);
    QFETCH(QString, caption);
    {
      std::lock_guard lock(m_sim.unit->mutex());
      m_sim.modem->card().lockEnabled = fault == QLatin1String("pin");
      m_sim.modem->faults().noSim = fault == QLatin1String("nosim");
    }
    plugIn();
    tickUntilIndex(kSmsRow);
    tick();
    smsRow()->phoneNumberBox()->setText(number);
    QTest::mouseClick(smsRow()->sendButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(smsRow()->TestFinished(), kTimeoutMs);
    QCOMPARE(smsRow()->GetStatus(), TS_FAILED);
    QCOMPARE(smsRow()->name(), caption);
    {
      std::lock_guard lock(m_sim.unit->mutex());
      QVERIFY(m_sim.modem->outbox().empty());
      if (fault.isEmpty())
        for (const std::string& line : m_sim.modem->commandLog()) QVERIFY(line.rfind("AT+CMGS", 0) != 0);
    }
    QTest::mouseClick(m_page->restartButton(), Qt::LeftButton);
    QCOMPARE(smsRow()->name(), QStringLiteral("SMS test"));
  }

  // The modem check restarts the modem, and a SIM with PIN checking on then asks for its PIN: the
  // SMS row opens the PIN dialog (pre-filled with the remembered PIN), which enters the code, and
  // the message goes once more. Cancel, or a code the SIM refuses, leaves the row red with why.
  void aSimAskingForItsPinGetsItThroughTheDialog_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("answer");  // typed code, or "cancel"
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("pinTriesLeft");
    QTest::newRow("remembered PIN") << "1234" << "" << "1111111111" << 3;
    QTest::newRow("PIN typed") << "" << "1234" << "1111111111" << 3;
    QTest::newRow("cancelled") << "1234" << "cancel" << "1111112111" << 3;
    QTest::newRow("wrong PIN") << "" << "9999" << "1111112111" << 2;
  }

  void aSimAskingForItsPinGetsItThroughTheDialog() {
    QFETCH(QString, remembered);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    QFETCH(int, pinTriesLeft);
    {
      std::lock_guard lock(m_sim.unit->mutex());
      m_sim.modem->card().lockEnabled = true;  // as the demo unit's SIM
    }
    m_window->settings().setSimPIN(remembered);
    QString prefilled;
    bool masked = false;
    m_prompts->onDialog = [&](QDialog* dialog) {
      auto* pin = qobject_cast<PinDialog*>(dialog);
      QVERIFY(pin);
      QCOMPARE(pin->simStatus(), SIM_NEED_PIN);
      prefilled = pin->pinBox()->text();
      masked = pin->pinBox()->echoMode() == QLineEdit::Password;
      if (answer == QLatin1String("cancel")) {
        pin->reject();
        return;
      }
      if (!answer.isEmpty()) {
        pin->pinBox()->clear();
        QTest::keyClicks(pin->pinBox(), answer);
      }
      QTest::mouseClick(pin->applyButton(), Qt::LeftButton);
    };
    plugIn();
    runToEnd();
    QCOMPARE(m_prompts->dialogsShown.count(QStringLiteral("PinDialog")), 1);  // one dialog, one more send
    QCOMPARE(prefilled, remembered);
    QVERIFY(masked);
    QCOMPARE(statuses(*m_page), expected);
    const bool passed = expected == QLatin1String("1111111111");
    QCOMPARE(m_page->statusLabel()->text(), passed ? QStringLiteral("Test succeded") : QStringLiteral("Test failed"));
    QCOMPARE(smsRow()->name(),
             passed ? QStringLiteral("SMS test") : QStringLiteral("SMS test: the SIM needs its PIN (SIM menu)"));
    {
      std::lock_guard lock(m_sim.unit->mutex());
      QCOMPARE(int(m_sim.modem->outbox().size()), passed ? 1 : 0);
      QCOMPARE(m_sim.modem->card().pinTriesLeft, pinTriesLeft);
    }
    // A refused code is told with the tries left.
    if (answer == QLatin1String("9999")) {
      QCOMPARE(m_prompts->shown.size(), 1);
      QCOMPARE(m_prompts->shown[0].text, QStringLiteral("The SIM refused the PIN (2 tries left)."));
    }
  }

  // Pulling the unit while its PIN is asked for takes the question back: the dialog closes, no
  // code goes anywhere, and every row is grey again.
  void pullingTheUnitClosesItsPinDialog() {
    {
      std::lock_guard lock(m_sim.unit->mutex());
      m_sim.modem->card().lockEnabled = true;
    }
    bool closedByItself = false;
    m_prompts->onDialog = [&](QDialog* dialog) {
      QVERIFY(smsRow()->askingForCode());
      unplug();
      closedByItself = !dialog->isVisible() && dialog->result() == QDialog::Rejected;
    };
    plugIn();
    tickUntilIndex(kSmsRow);
    tick();
    smsRow()->phoneNumberBox()->setText(QString::fromLatin1(kPhoneNumber));
    QTest::mouseClick(smsRow()->sendButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->dialogsShown.count(QStringLiteral("PinDialog")), 1, kTimeoutMs);
    QVERIFY(closedByItself);
    QVERIFY(!smsRow()->askingForCode());
    QVERIFY(!m_window->pinDialogs()->isOpen());
    drainWorker();
    QCOMPARE(statuses(*m_page), QStringLiteral("0000000000"));
    QCOMPARE(smsRow()->name(), QStringLiteral("SMS test"));
    std::lock_guard lock(m_sim.unit->mutex());
    for (const std::string& line : m_sim.modem->commandLog()) QVERIFY(line.rfind("AT+CPIN=", 0) != 0);
    QCOMPARE(m_sim.modem->card().pinTriesLeft, 3);
  }

  void noToTheFirstLedQuestionFailsTheRowAtOnce() {
    plugIn();
    tickUntilIndex(kSmsRow);
    tick();
    smsRow()->phoneNumberBox()->setText(QString::fromLatin1(kPhoneNumber));
    smsRow()->sendButton_Click();
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kTimeoutMs);
    tickUntilIndex(kLedsRow);
    tick();
    QTRY_VERIFY_WITH_TIMEOUT(ledsRow()->answer() == LedsTestCtrl::ANS_WAIT, kTimeoutMs);
    QCOMPARE(ledsRow()->question(), QStringLiteral("Do you see green LED above red LED ?"));
    const auto ledFrames = [this] {
      std::lock_guard lock(m_sim.unit->mutex());
      return m_sim.unit->requests(0x24).size();
    };
    // Bringing the window to the front does not connect the unit behind the station's back
    // (which would switch the LEDs under the operator's eyes).
    m_window->onActivated();
    drainWorker();
    QCOMPARE(m_sim.unit->led1(), LED_GREEN);
    QCOMPARE(m_sim.unit->led2(), LED_RED);
    QVERIFY(!m_window->isConnectedView());
    const std::size_t before = ledFrames();
    QTest::mouseClick(ledsRow()->noButton(), Qt::LeftButton);
    QCOMPARE(ledsRow()->GetStatus(), TS_FAILED);
    QVERIFY(!ledsRow()->questionShown());
    QVERIFY(ledsRow()->TestFinished());
    runToEnd();
    QCOMPARE(ledFrames(), before);  // no other pattern was shown
    QCOMPARE(statuses(*m_page), QStringLiteral("1111111211"));
    QCOMPARE(m_page->status(), TS_FAILED);
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test failed"));
    screenshot("test-station-failed.png");
  }

  void aFaultFailsItsRowsAndTheRunGoesOn_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("RS6000 chip: identified, but not tunable") << "rs6000"
                                                              << "1111111122";
    QTest::newRow("no lock on either transponder") << "nolock"
                                                   << "1111111122";
    QTest::newRow("older firmware") << "firmware"
                                    << "1211111111";
    QTest::newRow("12 V line low") << "voltage"
                                   << "1111121111";
    QTest::newRow("flash that does not program") << "flash"
                                                 << "1121111111";
  }

  void aFaultFailsItsRowsAndTheRunGoesOn() {
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    {
      std::lock_guard lock(m_sim.unit->mutex());
      if (fault == QLatin1String("rs6000")) m_sim.demod->setChip(sim::DemodChip::RS6000);
      if (fault == QLatin1String("nolock")) m_sim.demod->faults().noLock = true;
      if (fault == QLatin1String("firmware")) m_sim.unit->profile().firmwareVersion = 0x0500;
      if (fault == QLatin1String("voltage")) m_sim.adc->setVoltage(1, 11.0);
      if (fault == QLatin1String("flash")) {
        m_sim.unit->faults().failProgramStart = 0x1F800;
        m_sim.unit->faults().failProgramEnd = 0x1FC00;
      }
    }
    plugIn();
    runToEnd();
    QCOMPARE(statuses(*m_page), expected);
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test failed"));
    // A tuning row that did not lock keeps its caption.
    if (expected.endsWith(QLatin1String("22"))) {
      QCOMPARE(tuneRow(0)->name(), QStringLiteral("Tune 11953 HORIZONTAL"));
      QCOMPARE(tuneRow(1)->name(), QStringLiteral("Tune 10817 VERTICAL"));
    }
  }

  void unpluggingResetsEveryRowAndDropsTheLateResult() {
    plugIn();
    tickUntilIndex(3);
    m_page->OnTimerTick();  // the modem check is on its way...
    QVERIFY(m_page->testRunning());
    {
      std::lock_guard lock(m_sim.unit->mutex());
      m_sim.unit->setPlugged(false);
    }
    m_window->onDeviceRemoved();  // ...when the unit goes
    QCOMPARE(statuses(*m_page), QStringLiteral("0000000000"));
    QVERIFY(!m_page->armed());
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Plug in the next unit"));
    QVERIFY(m_page->nextUnitHint()->isHidden());
    drainWorker();
    QCOMPARE(statuses(*m_page), QStringLiteral("0000000000"));
    QCOMPARE(m_page->testIndex(), 0);
    tick();
    QCOMPARE(m_page->testIndex(), 0);

    plugIn();  // starts again from check 1
    QCOMPARE(statuses(*m_page), QStringLiteral("1000000000"));
    runToEnd();
    QCOMPARE(m_page->statusLabel()->text(), QStringLiteral("Test succeded"));
  }

  void showingTheViewAgainResetsTheRows() {
    plugIn();
    tickUntilIndex(2);
    m_page->OnTimerTick();
    m_window->ViewNormalMenuItem_Click();
    m_window->ViewTestMenuItem_Click();
    QCOMPARE(statuses(*m_page), QStringLiteral("0000000000"));
    QVERIFY(m_page->armed());
    drainWorker();
    QCOMPARE(statuses(*m_page), QStringLiteral("0000000000"));
  }

  // For looking at: the LED question in a dark style.
  void darkStyleScreenshot() {
    const QPalette light = QApplication::palette();
    const QString style = QApplication::style()->name();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(darkPalette());
    plugIn();
    tickUntilIndex(kSmsRow);
    tick();
    smsRow()->sendButton_Click();
    QTRY_VERIFY_WITH_TIMEOUT(settled(), kTimeoutMs);
    tickUntilIndex(kLedsRow);
    tick();
    QTRY_VERIFY_WITH_TIMEOUT(ledsRow()->questionShown(), kTimeoutMs);
    screenshot("test-station-dark.png");
    QApplication::setPalette(light);
    QApplication::setStyle(style);
  }

  void serialNumberWriteAndRead() {
    plugIn();  // the station's first check connects the unit
    m_window->testTabs()->setCurrentIndex(1);
    SerialNumberPage* page = m_window->serialNumberPage();
    QCOMPARE(m_window->activeViewPanel(), page);
    QCOMPARE(page->serialNumberBox()->maxLength(), 16);

    QTest::mouseClick(page->readButton(), Qt::LeftButton);  // nothing written yet
    QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), kTimeoutMs);
    QCOMPARE(page->readSerialNumberBox()->text(), QString());

    page->serialNumberBox()->setText(QStringLiteral("VST2607TEST0001"));  // 15 characters
    QTest::mouseClick(page->writeButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), kTimeoutMs);
    QCOMPARE(m_prompts->shown.size(), 1);
    QCOMPARE(m_prompts->shown[0].title, QStringLiteral("Vestrano"));
    QCOMPARE(m_prompts->shown[0].text,
             QStringLiteral("Serial Number write failed !\n"
                            "The serial number has exactly 16 characters; 15 were typed."));

    page->serialNumberBox()->setText(QStringLiteral("VST2607TEST00012"));
    QTest::mouseClick(page->writeButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), kTimeoutMs);
    QCOMPARE(m_prompts->shown.size(), 1);
    QTest::mouseClick(page->readButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), kTimeoutMs);
    QCOMPARE(page->readSerialNumberBox()->text(), QStringLiteral("VST2607TEST00012"));

    // The unit keeps its first number.
    page->serialNumberBox()->setText(QStringLiteral("VST2607TEST00099"));
    QTest::mouseClick(page->writeButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), kTimeoutMs);
    QCOMPARE(m_prompts->shown.size(), 2);
    QCOMPARE(m_prompts->shown[1].text,
             QStringLiteral("Serial Number write failed !\n"
                            "The unit already has the serial number VST2607TEST00012; it cannot be overwritten."));
    QCOMPARE(page->readSerialNumberBox()->text(), QStringLiteral("VST2607TEST00012"));
    screenshot("serial-number-page.png");
  }
};

QTEST_MAIN(TestStationTest)
#include "TestStationTest.moc"
