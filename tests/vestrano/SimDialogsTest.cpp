// The PIN dialog against the simulated SIM (PIN, PUK, change and disable modes, with the card's
// counters), and how the main window opens it: one at a time, never over another dialog.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "GuiFixture.h"
#include "PinDialog.h"
#include "PinDialogLauncher.h"
#include "SimulatedDevice.h"
#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"
#include "service/Worker.h"

using sim::SimState;

// Powers the modem up through the library and keeps the worker's idle work (modem bring-up, SIM
// polling) away, so that the card's state is the test's alone.
bool startModem(vestrano::Worker& worker, QObject* context) {
  // Factory test mode comes first so that idle work does not touch the card. The "AT" exchange
  // then brings the modem up through the library.
  worker.enterFactoryTest();
  bool done = false;
  worker.call<bool>(
      context, [](vestrano::UnitLink& link) { return link.sendATCmdWaitOK(QStringLiteral("AT"), 5); },
      [&done](bool) { done = true; });
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done;
}

class SimDialogsTest : public QObject {
  Q_OBJECT

 private:
  sim::SimulatedUnit m_whole;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<vestrano::MyUserSettings> m_settings;
  std::unique_ptr<vestrano::Worker> m_worker;
  QStringList m_informed;

  // Runs `f` on the simulated card under the unit's mutex and returns its result. Callers that
  // only change the card return 0, so the lambda has a return type.
  template <class F>
  auto withCard(F f) {
    std::lock_guard lock(m_whole.unit->mutex());
    return f(m_whole.modem->card());
  }
  // Returns a copy of the modem's command log, taken under the unit's mutex.
  std::vector<std::string> commands() {
    std::lock_guard lock(m_whole.unit->mutex());
    return m_whole.modem->commandLog();
  }
  // `rfind(prefix, 0) == 0` is a starts-with test. Returns the first matching index, or -1 when
  // none matches.
  int indexOf(const std::vector<std::string>& list, const std::string& prefix) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].rfind(prefix, 0) == 0) return int(i);
    return -1;
  }

  std::unique_ptr<PinDialog> makeDialog(SimStatus status) {
    // The informer collects "title: text" strings in `m_informed` instead of showing boxes, so
    // tests compare the messages.
    auto dialog = std::make_unique<PinDialog>(status, m_settings.get(), m_worker.get());
    dialog->setInformer(
        [this](const QString& title, const QString& text) { m_informed << title + ": " + text; });
    return dialog;
  }
  // Presses "Apply" as a user would; true when the dialog then closed with OK.
  bool apply(PinDialog& dialog) {
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    // The dialog may already have finished during the click. Checking the spy first avoids waiting
    // the full 10 s for a signal that was already emitted.
    if (finished.isEmpty() && !finished.wait(10000)) return false;
    return dialog.result() == QDialog::Accepted;
  }

 private slots:
  void init() {
    // Each test gets a fresh simulated unit, settings file and worker, so PIN counters and
    // remembered codes do not carry over.
    m_whole = sim::makeSimulatedUnit();
    useSimulatedUnit(m_whole.unit);
    unitlink::setClock(m_whole.unit->sharedClock());
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<vestrano::MyUserSettings>(m_dir->filePath(QStringLiteral("settings")),
                                                            QStringLiteral("1.0.0"),
                                                            std::make_unique<MemorySecrets>());
    m_worker =
        std::make_unique<vestrano::Worker>(vestrano::UnitLink::getInstance(), m_whole.unit->sharedClock());
    // The spy is created before `connect()`, so the first state report cannot be missed. The test
    // waits up to 5 s for one before starting the modem.
    QSignalSpy states(m_worker.get(), &vestrano::Worker::stateReported);
    m_worker->enterFactoryTest();
    m_worker->start();
    m_worker->connect();
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), 5000);
    QVERIFY(startModem(*m_worker, this));
    // Messages from setup are dropped, so each test sees only its own.
    m_informed.clear();
  }

  void cleanup() {
    // The worker is stopped and destroyed before the clock is cleared. The settings and folder
    // stay until the next `init` replaces them.
    m_worker->stop();
    m_worker.reset();
    unitlink::setClock(nullptr);
  }

  void constructionByStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("newPinShown");
    QTest::newRow("ready") << int(SIM_READY) << "Enter PIN"
                           << "PIN:" << 4 << false;
    QTest::newRow("need PIN") << int(SIM_NEED_PIN) << "Enter PIN"
                              << "PIN:" << 4 << false;
    QTest::newRow("need PUK") << int(SIM_NEED_PUK) << "Enter PUK"
                              << "PUK:" << 8 << true;
    QTest::newRow("need PIN2") << int(SIM_NEED_PIN2) << "Enter PIN2"
                               << "PIN:" << 4 << false;
    QTest::newRow("need PUK2") << int(SIM_NEED_PUK2) << "Enter PUK2"
                               << "PUK:" << 8 << true;
    // Only the unknown status gives a caption ending in a colon. PUK modes take 8 digits and show
    // the new-PIN row.
    QTest::newRow("unknown") << int(SIM_UNKNOWN) << "Enter PIN:"
                             << "PIN:" << 4 << false;
  }
  void constructionByStatus() {
    QFETCH(int, status);
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(bool, newPinShown);
    auto dialog = makeDialog(SimStatus(status));
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Enter PIN"));
    QCOMPARE(dialog->caption()->text(), caption);
    QCOMPARE(dialog->codeLabel()->text(), field);
    QCOMPARE(dialog->pinBox()->maxLength(), length);
    QCOMPARE(dialog->newPinBox()->isVisible(), newPinShown);
    QCOMPARE(dialog->newPinCaption()->isVisible(), newPinShown);
    // With nothing typed, Apply and the new-PIN box both start disabled.
    QVERIFY(!dialog->applyButton()->isEnabled());
    QVERIFY(!dialog->newPinBox()->isEnabled());
    // Masked with "*", digits only.
    QCOMPARE(dialog->pinBox()->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog->newPinBox()->echoMode(), QLineEdit::Password);
    // The letter is dropped from "12a3", leaving three digits shown as three asterisks.
    QTest::keyClicks(dialog->pinBox(), QStringLiteral("12a3"));
    QCOMPARE(dialog->pinBox()->text(), QStringLiteral("123"));
    QCOMPARE(dialog->pinBox()->displayText(), QStringLiteral("***"));
  }

  void rememberedPinIsPrefilledOnlyWhenThePinIsAskedFor() {
    // A remembered four-digit PIN is prefilled only for NEED_PIN and then enables Apply at once.
    // The five-digit "43210" is not prefilled even for NEED_PIN.
    m_settings->setSimPIN(QStringLiteral("4321"));
    auto needPin = makeDialog(SIM_NEED_PIN);
    QCOMPARE(needPin->pinBox()->text(), QStringLiteral("4321"));
    QVERIFY(needPin->applyButton()->isEnabled());
    QVERIFY(makeDialog(SIM_READY)->pinBox()->text().isEmpty());
    QVERIFY(makeDialog(SIM_NEED_PUK)->pinBox()->text().isEmpty());
    m_settings->setSimPIN(QStringLiteral("43210"));
    QVERIFY(makeDialog(SIM_NEED_PIN)->pinBox()->text().isEmpty());
  }

  void pinEntryUnlocksTheSimAndIsRemembered() {
    auto wrong = makeDialog(SIM_NEED_PIN);
    QTest::keyClicks(wrong->pinBox(), QStringLiteral("0000"));
    QVERIFY(apply(*wrong));  // a rejected PIN still closes with OK; the status tells the rest
    // One wrong PIN takes the tries from 3 to 2, as the informer's text reports. The rejected PIN
    // is not remembered.
    QCOMPARE(withCard([](sim::SimCard& c) { return c.pinTriesLeft; }), 2);
    QCOMPARE(m_informed, QStringList{"Vestrano: The SIM refused the PIN (2 tries left)."});
    QVERIFY(m_settings->SimPIN().isEmpty());

    auto right = makeDialog(SIM_NEED_PIN);
    QTest::keyClicks(right->pinBox(), QStringLiteral("1234"));
    QVERIFY(right->applyButton()->isEnabled());
    QSignalSpy finished(right.get(), &QDialog::finished);
    right->show();
    QTest::mouseClick(right->applyButton(), Qt::LeftButton);
    // Waiting on the worker: the window lives, the dialog stays and cannot be closed.
    QVERIFY(right->waiting());
    QVERIFY(!right->applyButton()->isEnabled());
    // `reject()` while waiting on the worker does nothing: the dialog stays visible and finishes
    // with Accepted once the reply arrives.
    right->reject();
    QVERIFY(right->isVisible());
    QVERIFY(finished.wait(10000));
    QCOMPARE(right->result(), int(QDialog::Accepted));
    QCOMPARE(withCard([](sim::SimCard& c) { return c.state(); }), SimState::Ready);
    // The correct PIN unlocks the card, restores its tries to 3, and is stored in the settings.
    QCOMPARE(withCard([](sim::SimCard& c) { return c.pinTriesLeft; }), 3);
    QCOMPARE(m_settings->SimPIN(), QStringLiteral("1234"));
  }

  void pukEntrySetsTheNewPin() {
    // PIN tries at 0 together with the PUK state puts the card where only a PUK unlocks it.
    withCard([](sim::SimCard& c) {
      c.pinTriesLeft = 0;
      c.setState(SimState::NeedPuk);
      return 0;
    });
    auto dialog = makeDialog(SIM_NEED_PUK);
    dialog->show();
    QTest::keyClicks(dialog->pinBox(), QStringLiteral("12345678"));
    QVERIFY(dialog->newPinBox()->isEnabled());  // 8 PUK digits lead on to the new PIN only
    QVERIFY(!dialog->applyButton()->isEnabled());
    QTest::keyClicks(dialog->newPinBox(), QStringLiteral("2468"));
    QVERIFY(dialog->applyButton()->isEnabled());
    QVERIFY(apply(*dialog));
    QCOMPARE(withCard([](sim::SimCard& c) { return c.state(); }), SimState::Ready);
    QCOMPARE(withCard([](sim::SimCard& c) { return c.pin; }), std::string("2468"));
    QCOMPARE(m_settings->SimPIN(), QStringLiteral("2468"));

    // A wrong PUK costs a PUK try and leaves the remembered PIN alone.
    withCard([](sim::SimCard& c) {
      c.setState(SimState::NeedPuk);
      return 0;
    });
    auto wrong = makeDialog(SIM_NEED_PUK);
    QTest::keyClicks(wrong->pinBox(), QStringLiteral("87654321"));
    QTest::keyClicks(wrong->newPinBox(), QStringLiteral("1111"));
    QVERIFY(apply(*wrong));
    // The message's "9 tries left" after one wrong PUK means `kPukTries` is 10 for this card.
    QCOMPARE(withCard([](sim::SimCard& c) { return c.pukTriesLeft; }), sim::SimCard::kPukTries - 1);
    QCOMPARE(m_informed.last(), QStringLiteral("Vestrano: The SIM refused the PUK (9 tries left)."));
    QCOMPARE(m_settings->SimPIN(), QStringLiteral("2468"));
  }

  void changePinFirstSwitchesCheckingOn() {
    withCard([](sim::SimCard& c) {
      c.setState(SimState::Ready);
      c.lockEnabled = false;
      return 0;
    });
    auto dialog = makeDialog(SIM_READY);
    // The card's lock is off, so the change is expected to switch checking on first; afterwards
    // `lockEnabled` must be true.
    dialog->ChangePIN();
    dialog->show();
    QCOMPARE(dialog->mode(), PinDialog::Mode::ChangePin);
    QVERIFY(dialog->newPinBox()->isVisible());
    QCOMPARE(dialog->newPinCaption()->text(), QStringLiteral("Enter new PIN:"));
    QTest::keyClicks(dialog->pinBox(), QStringLiteral("1234"));
    QVERIFY(!dialog->applyButton()->isEnabled());  // a change needs the new PIN too
    QTest::keyClicks(dialog->newPinBox(), QStringLiteral("5678"));
    QVERIFY(apply(*dialog));
    QCOMPARE(withCard([](sim::SimCard& c) { return c.pin; }), std::string("5678"));
    QVERIFY(withCard([](sim::SimCard& c) { return c.lockEnabled; }));

    // With a wrong current PIN the switch is still tried first: two tries are gone.
    auto wrong = makeDialog(SIM_READY);
    wrong->ChangePIN();
    QTest::keyClicks(wrong->pinBox(), QStringLiteral("0000"));
    QTest::keyClicks(wrong->newPinBox(), QStringLiteral("9999"));
    QVERIFY(apply(*wrong));
    // A fresh card has 3 tries. The failed lock command and the failed change each take one,
    // leaving 1, and the PIN stays "5678".
    QCOMPARE(withCard([](sim::SimCard& c) { return c.pinTriesLeft; }), 1);
    QCOMPARE(withCard([](sim::SimCard& c) { return c.pin; }), std::string("5678"));
    const std::vector<std::string> sent = commands();
    // Both commands carry the wrong current PIN. The change must appear in the log after the lock.
    const int lock = indexOf(sent, "AT+CLCK=\"SC\",1,\"0000\"");
    const int change = indexOf(sent, "AT+CPWD=\"SC\",\"0000\",\"9999\"");
    QVERIFY(lock >= 0);
    QVERIFY(change > lock);
  }

  void disablePinChecking() {
    withCard([](sim::SimCard& c) {
      c.setState(SimState::Ready);
      return 0;
    });
    auto wrong = makeDialog(SIM_NEED_PIN);
    wrong->DisablePinChecking();
    wrong->show();
    // The title is compared exactly, including its trailing space.
    QCOMPARE(wrong->windowTitle(), QStringLiteral("Disable PIN checking for SIM "));
    QCOMPARE(wrong->caption()->text(), QStringLiteral("Enter PIN"));
    QCOMPARE(wrong->newPinCaption()->text(), QStringLiteral("The PIN checking will be disabled."));
    QVERIFY(wrong->newPinCaption()->isVisible());
    QVERIFY(!wrong->newPinBox()->isVisible());
    QTest::keyClicks(wrong->pinBox(), QStringLiteral("1111"));
    QVERIFY(apply(*wrong));
    QVERIFY(m_informed.isEmpty());  // no message for a rejected PIN
    // With a rejected PIN, checking stays on and no message is shown. With the right PIN, the
    // success text appears and the lock is off.
    QVERIFY(withCard([](sim::SimCard& c) { return c.lockEnabled; }));

    auto right = makeDialog(SIM_NEED_PIN);
    right->DisablePinChecking();
    QTest::keyClicks(right->pinBox(), QStringLiteral("1234"));
    QVERIFY(apply(*right));
    QCOMPARE(m_informed, QStringList{"Vestrano: The PIN checking was successfully disabled."});
    QVERIFY(!withCard([](sim::SimCard& c) { return c.lockEnabled; }));
  }
};

// The main window's side: reports and menu items that open the dialog.
class PinWindowTest : public QObject {
  Q_OBJECT

 private:
  sim::SimulatedUnit m_whole;
  std::shared_ptr<DrivenPrompts> m_prompts;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainFormImpl> m_window;

  // Fakes a SIM status report by emitting the worker's signal directly, without going through the
  // modem.
  void report(SimStatus status) {
    vestrano::State state;
    state.state = vestrano::State::SIM_STATUS;
    state.simStatus = status;
    state.strData = vestrano::UnitLink::getSimStatusString(status);
    emit m_window->worker()->stateReported(state);
  }
  // Counts dialogs that `DrivenPrompts` recorded under the name "PinDialog".
  int pinDialogsShown() const { return int(m_prompts->dialogsShown.count(QStringLiteral("PinDialog"))); }
  template <class F>
  auto withCard(F f) {
    std::lock_guard lock(m_whole.unit->mutex());
    return f(m_whole.modem->card());
  }

 private slots:
  void init() {
    m_whole = sim::makeSimulatedUnit();
    useSimulatedUnit(m_whole.unit);
    unitlink::setClock(m_whole.unit->sharedClock());
    m_prompts = std::make_shared<DrivenPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = makeWindow(m_prompts, m_dir->filePath(QStringLiteral("settings")));
    m_window->show();
    // Factory test mode is entered before activation so the worker's idle work does not reach the
    // SIM. The connected view must appear within 5 s.
    m_window->worker()->enterFactoryTest();
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isConnectedView(), 5000);
    QVERIFY(startModem(*m_window->worker(), this));
  }

  void cleanup() {
    m_window->close();
    m_window.reset();
    unitlink::setClock(nullptr);
  }

  // Reports that arrive while a PIN dialog is open or waiting leave it the only one.
  void oneDialogWhileOneIsOpen() {
    // Runs when the PIN dialog opens. A second NEED_PIN report arrives while it is open, and a
    // NEED_PUK report arrives while it waits on the worker.
    m_prompts->onDialog = [this](QDialog* dialog) {
      auto* pin = qobject_cast<PinDialog*>(dialog);
      report(SIM_NEED_PIN);
      QTest::keyClicks(pin->pinBox(), QStringLiteral("1234"));
      QTest::mouseClick(pin->applyButton(), Qt::LeftButton);
      QVERIFY(pin->waiting());
      report(SIM_NEED_PUK);
    };
    report(SIM_NEED_PIN);
    QCOMPARE(pinDialogsShown(), 1);
    // After OK the status is asked again; the SIM is ready now, so no dialog follows.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->simStatusField()->text(), QStringLiteral("Ready"), 5000);
    QCOMPARE(pinDialogsShown(), 1);
    QVERIFY(m_window->disablePinCheckingAction()->isEnabled());
  }

  // A SIM asking for its PIN while another dialog is open waits for that dialog to close.
  void noDialogOverAnotherDialog() {
    // An application-modal box stands in for another open dialog. The two reports sent while it is
    // open are held as one waiting request.
    QMessageBox other(QMessageBox::Question, QStringLiteral("Warning"), QStringLiteral("Something else"),
                      QMessageBox::Yes | QMessageBox::No, m_window.get());
    other.setWindowModality(Qt::ApplicationModal);
    other.show();
    QTRY_VERIFY(QApplication::activeModalWidget() == &other);
    report(SIM_NEED_PIN);
    report(SIM_NEED_PIN);
    // 600 ms gives a wrongly opened dialog time to appear before the count is checked.
    QTest::qWait(600);
    QCOMPARE(pinDialogsShown(), 0);
    QVERIFY(m_window->pinDialogs()->hasWaitingRequest());
    // Closing the other box opens the held request: exactly one dialog, and no request is left
    // waiting.
    other.done(QMessageBox::No);
    QTRY_COMPARE(pinDialogsShown(), 1);
    QVERIFY(!m_window->pinDialogs()->hasWaitingRequest());
  }

  // The test station asks for the code itself: a PIN dialog that is open answers it, and its own
  // dialog leaves the window's SIM status requests alone (the station sends again by itself).
  void theStationsQuestionIsAnsweredByThePinDialog() {
    QSignalSpy accepted(m_window->pinDialogs(), &PinDialogLauncher::accepted);
    QList<bool> answers;
    const auto ask = [&] { m_window->pinDialogs()->askForCode(SIM_NEED_PIN, [&](bool ok) { answers << ok; }); };
    m_prompts->onDialog = [&](QDialog* dialog) {
      auto* pin = qobject_cast<PinDialog*>(dialog);
      // The station's question is asked only during the window's first dialog. The later dialog
      // opened by the second `ask()` just applies the PIN.
      if (pinDialogsShown() == 1) ask();  // while the window's dialog is open
      pin->pinBox()->setText(QStringLiteral("1234"));
      QTest::mouseClick(pin->applyButton(), Qt::LeftButton);
    };
    report(SIM_NEED_PIN);
    QTRY_COMPARE(answers, QList<bool>{true});
    QCOMPARE(pinDialogsShown(), 1);
    QCOMPARE(accepted.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->simStatusField()->text(), QStringLiteral("Ready"), 5000);

    withCard([](sim::SimCard& c) {
      c.setState(SimState::NeedPin);
      return 0;
    });
    // With no PIN dialog open, the station's question opens its own dialog. It answers true, but
    // `accepted` stays at 1.
    ask();
    QTRY_COMPARE(answers, (QList<bool>{true, true}));
    QCOMPARE(pinDialogsShown(), 2);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(withCard([](sim::SimCard& c) { return c.state(); }), SimState::Ready);
  }

  void menuItemsOpenTheirModes() {
    PinDialog::Mode mode = PinDialog::Mode::EnterCode;
    SimStatus status = SIM_UNKNOWN;
    m_prompts->onDialog = [&](QDialog* dialog) {
      auto* pin = qobject_cast<PinDialog*>(dialog);
      mode = pin->mode();
      status = pin->simStatus();
      pin->reject();
    };
    withCard([](sim::SimCard& c) {
      c.setState(SimState::Ready);
      c.lockEnabled = false;
      return 0;
    });
    // With checking already off, the menu item shows an information box titled "Vestrano" and
    // opens no dialog.
    m_window->disablePINCheckingMenuItemClick();
    QTRY_COMPARE(m_prompts->shown.size(), 1);
    QCOMPARE(m_prompts->shown[0].text, QStringLiteral("The PIN checking is already disabled."));
    QCOMPARE(m_prompts->shown[0].title, QStringLiteral("Vestrano"));
    QCOMPARE(m_prompts->shown[0].icon, QMessageBox::Information);
    QCOMPARE(pinDialogsShown(), 0);

    // The assignment is returned so the lambda has a value for `withCard` to return.
    withCard([](sim::SimCard& c) { return c.lockEnabled = true; });
    m_window->disablePINCheckingMenuItemClick();
    QTRY_COMPARE(pinDialogsShown(), 1);
    // The disable item opens the dialog asking for the PIN. The change item that follows opens it
    // in ChangePin mode with the card reported ready.
    QCOMPARE(mode, PinDialog::Mode::DisablePinChecking);
    QCOMPARE(status, SIM_NEED_PIN);

    m_window->changePINMenuItemClick();
    QTRY_COMPARE(pinDialogsShown(), 2);
    QCOMPARE(mode, PinDialog::Mode::ChangePin);
    QCOMPARE(status, SIM_READY);
  }
};

// Both test classes run in one QApplication. Their results are OR-ed, so the exit status is
// non-zero if either fails. Each object is destroyed before the next one runs.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int status = 0;
  {
    SimDialogsTest dialogs;
    status |= QTest::qExec(&dialogs, argc, argv);
  }
  {
    PinWindowTest window;
    status |= QTest::qExec(&window, argc, argv);
  }
  return status;
}

#include "SimDialogsTest.moc"
