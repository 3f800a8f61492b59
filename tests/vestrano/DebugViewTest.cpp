// The debug console in the main window against the simulated unit and modem: the traffic log and
// its line rules, commands, scripts, SMS, certificate upload, settings, and screenshots of the
// three tabs and the PIN dialog in a light and a dark style.
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "ConsoleScript.h"
#include "DebugView.h"
#include "GuiFixture.h"
#include "PinDialog.h"
#include "SimulatedDevice.h"
#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"
#include "service/Worker.h"

// Registers the step list as a metatype so it can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(QList<ScriptStep>)

namespace {

// A sent log line starts with a 14-character stamp such as "[12:03:45:678]" followed by "> ";
// received lines use "< " instead.
const QRegularExpression kSentLine(QStringLiteral(R"(^\[\d\d:\d\d:\d\d:\d\d\d\]> )"));
const QRegularExpression kReceivedLine(QStringLiteral(R"(^\[\d\d:\d\d:\d\d:\d\d\d\]< )"));

// Send steps carry no time; receive steps wait in units of 100 ms, so receive(5) is 500 ms and
// receive(30) is 3 s.
ScriptStep send(const char* text) { return {ScriptStep::SendAT, QString::fromLatin1(text), 0}; }
ScriptStep receive(uint32_t time100ms) { return {ScriptStep::Receive, QString(), time100ms}; }
const ScriptStep kSimStatus{ScriptStep::SimStatus, QString(), 0};

// A PEM file of `bytes` random-looking bytes; returns its text.
QByteArray writePem(const QString& path, const char* label, int bytes) {
  QByteArray body;
  for (int i = 0; i < bytes; ++i) body.append(char((i * 37 + 11) & 0xFF));
  const QByteArray base64 = body.toBase64();
  QByteArray pem = QByteArray("-----BEGIN ") + label + "-----\n";
  for (int i = 0; i < base64.size(); i += 64) pem += base64.mid(i, 64) + "\n";
  pem += QByteArray("-----END ") + label + "-----\n";
  QFile file(path);
  // An empty result means the file could not be opened or was written short; callers check for it.
  if (!file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size()) return {};
  return pem;
}


}  // namespace

class DebugViewTest : public QObject {
  Q_OBJECT

 private:
  // Holds the simulated unit and its modem; the modem's state is read only under the unit's mutex,
  // because the worker thread drives it too.
  sim::SimulatedUnit m_whole;
  std::shared_ptr<ScriptedPrompts> m_prompts;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainFormImpl> m_window;

  DebugView* console() const { return m_window->debugConsole(); }
  // Waits until the worker has run every request queued so far.
  bool drain() {
    bool done = false;
    m_window->worker()->call<bool>(
        this, [](vestrano::UnitLink&) { return true; }, [&done](bool) { done = true; });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done;
  }
  // Returns a copy taken under the lock, so the caller can search it while the worker keeps
  // sending.
  std::vector<std::string> commands() {
    std::lock_guard lock(m_whole.unit->mutex());
    return m_whole.modem->commandLog();
  }
  // Position of the first equal entry, or -1 when there is none.
  static int indexOf(const std::vector<std::string>& list, const std::string& line) {
    const auto it = std::find(list.begin(), list.end(), line);
    return it == list.end() ? -1 : int(it - list.begin());
  }
  // SkipEmptyParts drops the empty piece after the final newline, leaving one entry per logged
  // line.
  QStringList logLines() const { return console()->logText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
  // Connects and waits until the modem says nothing unasked any more: the worker has switched its
  // echo and reports off, read the SIM notice and reported the SIM's status. Before that the
  // notice may arrive in the middle of a later exchange (and be taken for its answer), at a moment
  // that would depend on how fast this machine runs the worker's idle ticks.
  bool connectUntilModemQuiet() {
    // The spy is created before activation so no state report is missed.
    QSignalSpy states(m_window->worker(), &vestrano::Worker::stateReported);
    m_window->onActivated();
    const auto simStatusKnown = [&states] {
      for (const QList<QVariant>& args : states) {
        const auto state = args[0].value<vestrano::State>();
        if (state.state == vestrano::State::SIM_STATUS && state.simStatus != SIM_UNKNOWN) return true;
      }
      return false;
    };
    QElapsedTimer bound;  // only against a hang; the wait itself ends on the report
    bound.start();
    while (!simStatusKnown() && bound.elapsed() < 10000) states.wait(100);
    // Power and echo are checked under the unit's mutex once the status is known, since the worker
    // changes them.
    std::lock_guard lock(m_whole.unit->mutex());
    return simStatusKnown() && m_whole.modem->power() == sim::SimModem::Power::On && !m_whole.modem->echo();
  }
  // mid(16) skips the 14-character stamp and the two-character direction marker, so text must
  // equal the whole rest of the line.
  bool logged(const QRegularExpression& prefix, const QString& text) const {
    for (const QString& line : logLines())
      if (prefix.match(line).hasMatch() && line.mid(16) == text) return true;
    return false;
  }

 private slots:
  // The folder for the screenshots is made once for the whole run.
  void initTestCase() { QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)); }

  void init() {
    m_whole = sim::makeSimulatedUnit();
    {
      std::lock_guard lock(m_whole.unit->mutex());
      m_whole.modem->card().lockEnabled = false;  // no PIN dialog in the way
    }
    // The library talks to this test's unit on its virtual clock; cleanup sets the clock back to
    // null.
    useSimulatedUnit(m_whole.unit);
    unitlink::setClock(m_whole.unit->sharedClock());
    m_prompts = std::make_shared<ScriptedPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    auto settings = std::make_unique<vestrano::MyUserSettings>(m_dir->filePath(QStringLiteral("settings")),
                                                               QStringLiteral("1.0.0"),
                                                               std::make_unique<MemorySecrets>());
    // Settings are stored before the window is built, so the console starts with this number and
    // the Enter option ticked.
    settings->setSmsPhoneNumber(QStringLiteral("+15550100"));
    settings->setKeyEnterSendCmd(true);
    MainFormOptions options;
    options.prompts = m_prompts;
    options.workerClock = m_whole.unit->sharedClock();
    options.settings = std::move(settings);
    options.arrivalDelayMs = 10;
    m_window = std::make_unique<MainFormImpl>(std::move(options));
    m_window->resize(800, 660);
    m_window->show();
    // Opens the debug console, which every test here uses.
    m_window->ViewDebugMenuItem_Click();
  }

  void cleanup() {
    if (m_window) m_window->close();
    m_window.reset();
    unitlink::setClock(nullptr);
  }

  // AT and SMS tabs follow the connection, the SSL tab is always there; settings in and out.
  void tabsFollowTheConnectionAndSettingsAreKept() {
    QTabWidget* tabs = console()->tabs();
    QCOMPARE(tabs->tabText(0), QStringLiteral("AT commands"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("SMS"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("SSL"));
    // Before any connection the AT and SMS tabs are disabled while the SSL tab stays usable.
    QVERIFY(!tabs->isTabEnabled(0));
    QVERIFY(!tabs->isTabEnabled(1));
    QVERIFY(tabs->isTabEnabled(2));
    QCOMPARE(tabs->currentIndex(), 0);  // greyed, in front
    QCOMPARE(console()->smsPhoneBox()->text(), QStringLiteral("+15550100"));
    QVERIFY(console()->enterSendsCheckBox()->isChecked());
    QCOMPARE(console()->caCertBox()->text(), QStringLiteral("cacert.pem"));
    QCOMPARE(console()->certBox()->text(), QStringLiteral("cert.pem"));
    QCOMPARE(console()->privateKeyBox()->text(), QStringLiteral("key.pem"));

    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(tabs->isTabEnabled(0), 5000);
    QVERIFY(tabs->isTabEnabled(1));
    // The window is connected here, so this click disconnects and both modem tabs must grey out at
    // once.
    m_window->connectButton_Click();  // disconnect
    QVERIFY(!tabs->isTabEnabled(0));
    QVERIFY(!tabs->isTabEnabled(1));
    QVERIFY(tabs->isTabEnabled(2));

    console()->smsPhoneBox()->clear();  // an empty number keeps the stored one
    console()->enterSendsCheckBox()->setChecked(false);
    console()->privateKeyBox()->setText(QStringLiteral("/etc/unit/key.pem"));
    // Closing the window stores the console's fields in the settings, which are read back below.
    m_window->close();
    QCOMPARE(m_window->settings().SmsPhoneNumber(), QStringLiteral("+15550100"));
    QVERIFY(!m_window->settings().KeyEnterSendCmd());
    QCOMPARE(m_window->settings().SSLPrivKey(), QStringLiteral("/etc/unit/key.pem"));
  }

  // Each row gives chunks sent or received in order and the log lines expected after them, the
  // time stamp left out.
  void chunksEndTheirLines_data() {
    QTest::addColumn<bool>("received");
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("lines");  // without the time stamp
    QTest::newRow("OK with CR LF on one line") << true << QStringList{"OK\r\n"} << QStringList{"< OK"};
    QTest::newRow("CR alone ends the line") << false << QStringList{"ATI\r"} << QStringList{"> ATI"};
    QTest::newRow("no line end: own line")
        << true << QStringList{"> ", "+CMGS: 4\r\n"} << QStringList{"< > ", "< +CMGS: 4"};
    QTest::newRow("a reply split over two polls")
        << true << QStringList{"O", "K\r\n"} << QStringList{"< O", "< K"};
    QTest::newRow("empty chunk: nothing") << true << QStringList{""} << QStringList{};
    QTest::newRow("framed answer: stamp on the text, no blank line")
        << true << QStringList{"\r\nOK\r\n"} << QStringList{"< OK"};
    QTest::newRow("answer of two lines")
        << true << QStringList{"\r\n+CSQ: 20,0\r\n\r\nOK\r\n"} << QStringList{"< +CSQ: 20,0", "< OK"};
    QTest::newRow("Ctrl-Z shown") << false << QStringList{QStringLiteral("Dish aligned\x1A\r")}
                                  << QStringList{"> Dish aligned<1A>"};
  }
  void chunksEndTheirLines() {
    QFETCH(bool, received);
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, lines);
    // Received chunks go to OnModemAnswer and sent ones to OnModemCmd, one call per chunk as a
    // poll would deliver it.
    for (const QString& chunk : chunks)
      received ? console()->OnModemAnswer(chunk) : console()->OnModemCmd(chunk);
    const QStringList shown = console()->logText().split(QLatin1Char('\n'));
    // Splitting on '\n' after a final newline leaves one empty piece, hence one more than the
    // lines; the empty-chunk row expects just that piece.
    QCOMPARE(shown.size(), lines.size() + 1);  // every line ended
    QVERIFY(shown.last().isEmpty());
    for (int i = 0; i < lines.size(); ++i) {
      QVERIFY2((received ? kReceivedLine : kSentLine).match(shown[i]).hasMatch(), qPrintable(shown[i]));
      // mid(14) drops the stamp and keeps the direction marker, which is part of each expected
      // line.
      QCOMPARE(shown[i].mid(14), lines[i]);
    }
  }

  void typedCommandIsSentAndAnswered() {
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(console()->modemTabPage()->isEnabled(), 5000);
    QLineEdit* box = console()->commandBox();
    // Typing opens the completer's popup, which would otherwise take the first click.
    QTest::keyClicks(box, QStringLiteral("ATI"));
    QVERIFY(box->completer()->popup()->isVisible());  // the list suggests
    // The first click on "send" sends, though the open list takes it.
    QWidget* popup = box->completer()->popup();
    QPushButton* send = console()->sendButton();
    // The click is sent to the popup at the point where the send button's centre lies, mapped
    // through global coordinates.
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(send->mapToGlobal(send->rect().center())));
    QVERIFY(!popup->isVisible());
    // The modem's own log proves the command reached it, not just the console.
    QTRY_VERIFY_WITH_TIMEOUT(indexOf(commands(), "ATI") >= 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(logged(kSentLine, QStringLiteral("ATI")), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(console()->logText().contains(QStringLiteral("Model: SM3G")), 5000);
    const QStringList lines = logLines();
    qsizetype sentAt = -1;
    for (qsizetype i = 0; i < lines.size() && sentAt < 0; ++i)
      if (kSentLine.match(lines[i]).hasMatch() && lines[i].mid(16) == QStringLiteral("ATI")) sentAt = i;
    // Some received line must follow the sent ATI line; logged above already made sure it is
    // there.
    QVERIFY(std::any_of(lines.begin() + sentAt + 1, lines.end(),
                        [](const QString& line) { return kReceivedLine.match(line).hasMatch(); }));
    // ATI is among the initial commands, so sending it adds nothing to the completion list.
    QCOMPARE(console()->completionList(), DebugView::kInitialCommands);  // known already

    // ENTER sends while the option is ticked, and the command joins the completion list.
    box->setText(QStringLiteral("AT+CSQ"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(indexOf(commands(), "AT+CSQ") >= 0, 5000);
    QCOMPARE(console()->completionList().last(), QStringLiteral("AT+CSQ"));
    // With the option cleared, Enter must not send; drain lets any request already queued finish
    // before the modem log is searched.
    console()->enterSendsCheckBox()->setChecked(false);
    box->setText(QStringLiteral("AT+COPS?"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(drain());
    QCOMPARE(indexOf(commands(), "AT+COPS?"), -1);

    // "reset" clears the log and leaves the tab usable.
    console()->resetButton_Click();
    QVERIFY(console()->logText().isEmpty());
    QVERIFY(console()->modemTabPage()->isEnabled());
  }

  // Each row maps one script line to the steps it yields: a comment or empty line none, WAIT with
  // a number a receive of ten times it, WAIT with no number nothing, and any other line, leading
  // blanks included, is sent as typed.
  void scriptLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<ScriptStep>>("steps");
    QTest::newRow("comment") << "# set up" << QList<ScriptStep>{};
    QTest::newRow("empty") << "" << QList<ScriptStep>{};
    QTest::newRow("AT") << "ATI" << QList<ScriptStep>{send("ATI"), receive(5)};
    QTest::newRow("PIN entry reads the SIM status")
        << "AT+CPIN=\"1234\"" << QList<ScriptStep>{send("AT+CPIN=\"1234\""), receive(5), kSimStatus};
    QTest::newRow("WAIT 3") << "WAIT 3" << QList<ScriptStep>{receive(30)};
    QTest::newRow("WAIT and a letter") << "WAIT x" << QList<ScriptStep>{};
    QTest::newRow("WAIT and nothing") << "WAIT " << QList<ScriptStep>{};
    QTest::newRow("free text") << "Dish aligned" << QList<ScriptStep>{send("Dish aligned"), receive(5)};
    QTest::newRow("blanks before AT: free text") << "  ATI" << QList<ScriptStep>{send("  ATI"), receive(5)};
  }
  void scriptLines() {
    QFETCH(QString, line);
    QFETCH(QList<ScriptStep>, steps);
    // The lists are compared step by step, so ScriptStep needs an equality operator.
    QCOMPARE(scriptLineSteps(line), steps);
  }

  // A script runs in order on the worker; the PIN it carries never shows in the log.
  void scriptRunsInOrderWithMaskedPins() {
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(console()->modemTabPage()->isEnabled(), 5000);
    const QString path = m_dir->filePath(QStringLiteral("script.txt"));
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // The script has CRLF line ends; ATE1 makes the modem echo, so the PIN also comes back in
      // its answer.
      QVERIFY(
          file.write("# echo on, so the PIN comes back too\r\nATE1\r\nATI\r\nAT+CPIN=\"1234\"\r\nWAIT 3\r\n"
                     "WAIT x\r\nWAIT \r\n\r\nDish aligned\r\n") > 0);
    }
    QSignalSpy states(m_window->worker(), &vestrano::Worker::stateReported);
    m_prompts->openFiles.enqueue(path);
    console()->sendFileBtn_Click();
    // The open-file prompt must have been offered the script filters.
    QCOMPARE(m_prompts->openFilters.last(), DebugView::scriptFilters());
    QVERIFY(drain());

    const std::vector<std::string> sent = commands();
    const int echo = indexOf(sent, "ATE1");
    const int ati = indexOf(sent, "ATI");
    const int pin = indexOf(sent, "AT+CPIN=\"1234\"");
    const int text = indexOf(sent, "Dish aligned");
    QVERIFY(echo >= 0);
    QVERIFY(ati > echo);
    QVERIFY(pin > ati);
    QVERIFY(text > pin);
    // The slice runs from the PIN command to the free text, so a position above 0 means the SIM
    // status was asked after the PIN and before the next line.
    QVERIFY(indexOf(std::vector<std::string>(sent.begin() + pin, sent.begin() + text), "AT+CPIN?") > 0);
    // No WAIT or comment line was sent to the modem; an empty entry gives '\0' at index 0 and
    // passes.
    for (const std::string& line : sent) QVERIFY(line.rfind("WAIT", 0) != 0 && line[0] != '#');
    bool simStatusReported = false;
    for (const QList<QVariant>& args : states)
      simStatusReported |= args[0].value<vestrano::State>().state == vestrano::State::SIM_STATUS;
    QVERIFY(simStatusReported);

    QVERIFY(logged(kSentLine, QStringLiteral("AT+CPIN=\"****\"")));
    // At least two masked copies: the one sent and the echo of it.
    QVERIFY(console()->logText().count(QStringLiteral("AT+CPIN=\"****\"")) >= 2);  // sent and echoed
    QVERIFY(!console()->logText().contains(QStringLiteral("1234")));
  }

  void smsReachesTheOutbox() {
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(console()->smsTabPage()->isEnabled(), 5000);
    // 170 characters are typed; the box keeps only kSmsMaxLength of them.
    console()->smsBodyBox()->setPlainText(QString(170, QLatin1Char('x')));
    QCOMPARE(console()->smsBodyBox()->toPlainText().size(), DebugView::kSmsMaxLength);
    console()->smsBodyBox()->setPlainText(QStringLiteral("Dish aligned"));
    QTest::mouseClick(console()->smsSendButton(), Qt::LeftButton);
    // The button is disabled right after the click and enabled again once the worker is done.
    QVERIFY(!console()->smsSendButton()->isEnabled());  // one message at a time
    QTRY_VERIFY_WITH_TIMEOUT(console()->smsSendButton()->isEnabled(), 10000);
    std::lock_guard lock(m_whole.unit->mutex());
    QCOMPARE(m_whole.modem->outbox().size(), std::size_t(1));
    QCOMPARE(m_whole.modem->outbox()[0].number, std::string("+15550100"));
    QCOMPARE(m_whole.modem->outbox()[0].text, std::string("Dish aligned"));
  }

  void certificatesFillTheModemsStore() {
    QVERIFY(connectUntilModemQuiet());  // an echo or a notice would take the place of a chunk's "OK"
    const QString ca = m_dir->filePath(QStringLiteral("ca.crt"));
    // The key is the largest file, big enough to go out in several chunks with progress between 0
    // and 1000.
    const QByteArray caPem = writePem(ca, "CERTIFICATE", 300);
    const QByteArray certPem = writePem(m_dir->filePath(QStringLiteral("unit.pem")), "CERTIFICATE", 400);
    const QByteArray keyPem = writePem(m_dir->filePath(QStringLiteral("unit.key")), "PRIVATE KEY", 1200);
    QVERIFY(!caPem.isEmpty() && !certPem.isEmpty() && !keyPem.isEmpty());

    m_prompts->openFiles.enqueue(ca);
    console()->browseCaCertBtn_Click();
    QCOMPARE(m_prompts->openFilters.last(), DebugView::certFilters());
    // The box takes the chosen file's absolute path.
    QCOMPARE(console()->caCertBox()->text(), QFileInfo(ca).absoluteFilePath());
    console()->certBox()->setText(m_dir->filePath(QStringLiteral("unit.pem")));
    console()->privateKeyBox()->setText(m_dir->filePath(QStringLiteral("unit.key")));

    QList<int> progress;
    // Whenever progress lies strictly between 0 and 1000, the progress bar must be visible.
    connect(m_window->worker(), &vestrano::Worker::progressReported, this, [&](int v) {
      progress << v;
      if (v > 0 && v < 1000) QVERIFY(m_window->progressBar()->isVisible());
    });
    console()->uploadAllBtn_Click();
    QVERIFY(drain());
    QCoreApplication::processEvents();
    QVERIFY(std::any_of(progress.begin(), progress.end(),
                        [](int v) { return v > 0 && v < 1000; }));  // key: chunks
    // The last report is the end value 1000, and kCertificateFailed, the value that marks a failed
    // upload, never appears.
    QCOMPARE(progress.last(), 1000);
    QVERIFY(!progress.contains(vestrano::UnitLink::kCertificateFailed));
    QVERIFY(!m_window->progressBar()->isVisible());
    QVERIFY(m_prompts->shown.isEmpty());
    {
      std::lock_guard lock(m_whole.unit->mutex());
      const auto& store = m_whole.modem->certStore();
      // The store uses the names in the console boxes, not the files' own names, with type 1 for
      // the CA, 0 for the certificate and 2 for the key.
      QCOMPARE(store.size(), std::size_t(3));
      QCOMPARE(store.at("cacert.pem").type, 1);
      QCOMPARE(QByteArray::fromStdString(store.at("cacert.pem").data), caPem);
      QCOMPARE(store.at("cert.pem").type, 0);
      QCOMPARE(QByteArray::fromStdString(store.at("cert.pem").data), certPem);
      QCOMPARE(store.at("key.pem").type, 2);
      QCOMPARE(QByteArray::fromStdString(store.at("key.pem").data), keyPem);
    }
    std::vector<int> order;  // slots in the order the chunks went out
    // Character 12 comes right after the 12-character "AT^SSLMNG=1,", the slot digit; repeats in a
    // row are folded, so each upload counts once.
    for (const std::string& line : commands())
      if (line.rfind("AT^SSLMNG=1,", 0) == 0 && (order.empty() || order.back() != line[12] - '0'))
        order.push_back(line[12] - '0');
    // Slots in the order sent: CA first, then the certificate, then the key.
    QCOMPARE(order, (std::vector<int>{1, 0, 2}));

    // A file that is not there, or empty: refused as the file's fault before the unit is asked.
    const std::size_t sentBefore = commands().size();
    QFile empty(m_dir->filePath(QStringLiteral("empty.pem")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const struct {
      QString file;
      QString says;
    } refused[] = {{QStringLiteral("missing.pem"), QStringLiteral("does not exist")},
                   {QStringLiteral("empty.pem"), QStringLiteral("is empty")}};
    for (const auto& c : refused) {
      m_prompts->shown.clear();
      console()->caCertBox()->setText(m_dir->filePath(c.file));
      console()->uploadCaCertBtn_Click();
      QVERIFY(drain());
      // QTRY_COMPARE waits for the error prompt, which is shown after the worker answers.
      QTRY_COMPARE(m_prompts->shown.size(), 1);
      const QString text = m_prompts->shown[0].text;
      QVERIFY2(text.startsWith(QStringLiteral("Write SSL certificate to device failed.\n")), qPrintable(text));
      QVERIFY2(text.contains(c.file) && text.contains(c.says), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("Nothing was sent to the unit.")), qPrintable(text));
      QCOMPARE(m_prompts->shown[0].title, QStringLiteral("Error"));
      QCOMPARE(m_prompts->shown[0].icon, QMessageBox::Critical);
    }
    QCOMPARE(commands().size(), sentBefore);
  }

  // The three tabs and the PIN dialog, light and dark, for a person to look at.
  void screenshots() {
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(console()->modemTabPage()->isEnabled(), 15000);
    console()->commandBox()->setText(QStringLiteral("ATI"));
    console()->sendATCmdBtn_Click();
    QTRY_VERIFY_WITH_TIMEOUT(console()->logText().contains(QStringLiteral("IMEI")), 15000);
    console()->smsBodyBox()->setPlainText(QStringLiteral("Dish aligned, all transponders locked."));
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    const QPalette lightPalette = QApplication::palette();
    QStyle* lightStyle = QApplication::style();
    // The name is kept because setStyle replaces the application's style object, leaving the old
    // pointer unusable; the style is rebuilt from the name at the end.
    const QString lightStyleName = lightStyle->name();
    for (const bool dark : {false, true}) {
      if (dark) {
        // The dark pass uses Fusion with the fixture's dark palette; both are set back after the
        // loop, so later tests see the light look.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
      }
      const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
      for (int i = 0; i < 3; ++i) {
        console()->tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        // Files are named debug-light-0.png to debug-dark-2.png, one per tab.
        QVERIFY(m_window->grab().save(QStringLiteral("%1/debug-%2-%3.png").arg(folder, theme).arg(i)));
      }
      for (const SimStatus status : {SIM_NEED_PIN, SIM_NEED_PUK}) {
        PinDialog dialog(status, &m_window->settings(), m_window->worker(), m_window.get());
        // Part of a PIN or PUK is typed so each dialog is shown with input in its box.
        QTest::keyClicks(dialog.pinBox(),
                         status == SIM_NEED_PUK ? QStringLiteral("1234567") : QStringLiteral("12"));
        dialog.show();
        QCoreApplication::processEvents();
        QVERIFY(dialog.grab().save(QStringLiteral("%1/pin-%2-%3.png").arg(folder, theme).arg(int(status))));
      }
      PinDialog disable(SIM_NEED_PIN, &m_window->settings(), m_window->worker(), m_window.get());
      // A third dialog is captured in the state DisablePinChecking puts it in.
      disable.DisablePinChecking();
      disable.show();
      QCoreApplication::processEvents();
      QVERIFY(disable.grab().save(QStringLiteral("%1/pin-%2-disable.png").arg(folder, theme)));
    }
    QApplication::setStyle(QStyleFactory::create(lightStyleName));
    QApplication::setPalette(lightPalette);
  }
};

// QTEST_MAIN makes the application the widgets need; the .moc include is there because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(DebugViewTest)
#include "DebugViewTest.moc"
