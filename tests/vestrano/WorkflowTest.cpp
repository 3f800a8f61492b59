// The main window as a user meets it: questions before destructive writes, saves that say why
// they failed, edits kept while a write runs, a window that keeps handling events while the
// device is busy (file work, About box, closing), result messages, the title and recent files,
// geometry that fits the screen, the masked PIN, readable selections, and the transponder grid's
// width and refused cells.
#include <QFile>
#include <QAbstractItemModel>
#include <QApplication>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <thread>

#include "AboutDialog.h"
#include "Translations.h"
#include "ConfigHistoryDialog.h"
#include "PinDialog.h"
#include "UnitChooserDialog.h"
#include "keywords/KeywordsForm.h"
#include "DebugView.h"
#include "vestrano/signal/AlignmentMeter.h"
#include "GuiFixture.h"
#include "JTextBox.h"
#include "LogPage.h"
#include "PropertyGrid.h"
#include "TranspondersGrid.h"
#include "reports/MonitoringView.h"
#include "reports/PowerUpView.h"
#include "sim/SimUnit.h"
#include "models/TranspondersModel.h"
#include "service/log/LogTableModel.h"
#include "vestrano/widgets/ScreenFit.h"

using vestrano::Transponder;

namespace {

// Holds the worker until released.
class BusyWorker {
 public:
  // A worker request that waits outside the library, under a label.
  void holdWorker(MainFormImpl& window, const QString& label) {
    // The label is what the worker reports from runningJob() while this job runs, so a test can
    // wait until exactly this job holds the worker.
    vestrano::Worker::CallOptions options;
    options.label = label;
    // The job runs on the worker thread and polls m_released every millisecond, so the worker
    // stays busy and anything queued later waits behind it; the reply does nothing.
    window.worker()->call<bool>(
        &window,
        [this](vestrano::UnitLink&) {
          while (!m_released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          // Returning only after release lets the test decide when the device job ends.
          return true;
        },
        [](bool) {}, options);
  }
  // Lets it go after `ms` even if the window thread is stuck (the fault under test must not hang
  // the suite).
  void releaseLater(int ms) {
    // The timer thread sleeps 1 ms at a time for at most `ms` rounds and stops early once
    // released; with releaseLater(3000), a window thread stuck waiting on the job is freed after
    // about three seconds, so the test fails instead of hanging.
    m_timer = std::thread([this, ms] {
      for (int i = 0; i < ms && !m_released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      m_released = true;
    });
  }
  // Called by a test to end the job once it has checked what the window did meanwhile.
  void release() { m_released = true; }
  // Still false after a window action means that action returned before the timer ran out, that
  // is, without waiting for the job.
  bool released() const { return m_released; }
  // Setting the flag before the join makes the timer thread leave its loop at once and ends the
  // worker's job even if the test never released it; joining keeps the thread from outliving
  // `this`.
  ~BusyWorker() {
    m_released = true;
    if (m_timer.joinable()) m_timer.join();
  }

 private:
  // Atomic because the window thread, the timer thread and the worker thread all touch it.
  std::atomic<bool> m_released{false};
  std::thread m_timer;
};

// Reads one device pixel; shareOf passes coordinates already scaled to the image's pixel grid.
QColor pixelAt(const QImage& image, QPoint p) { return image.pixelColor(p); }

// Share of pixels of `logical` in `image` that have `color` (within a small tolerance).
double shareOf(const QImage& image, const QRect& logical, const QColor& color) {
  // `logical` is in widget coordinates, but a grab holds device pixels, so both corners are scaled
  // by the ratio and truncated: at 1.5 the cell (10,4)-(49,23) becomes (15,6)-(73,34).
  const qreal dpr = image.devicePixelRatio();
  const QRect rect(QPoint(int(logical.left() * dpr), int(logical.top() * dpr)),
                   QPoint(int(logical.right() * dpr), int(logical.bottom() * dpr)));
  // Both loops include the right and bottom edge, as QRect::right() and bottom() name the last
  // pixel inside.
  int hits = 0;
  int total = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = pixelAt(image, QPoint(x, y));
      ++total;
      // A pixel matches when its channel differences add up to less than 24: (250,250,250) against
      // white differs by 15 and counts, (240,240,240) differs by 45 and does not.
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
              std::abs(c.blue() - color.blue()) <
          24)
        ++hits;
    }
  // An empty rectangle gives 0 instead of a division by zero.
  return total ? double(hits) / total : 0.0;
}


// Relative luminance contrast of two colours (1 to 21).
double contrast(const QColor& a, const QColor& b) {
  // The WCAG relative luminance: each sRGB channel is linearised, then weighted by how bright it
  // looks, green most and blue least.
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The ratio does not depend on the argument order; black against white gives 1.05 / 0.05 = 21, a
  // colour against itself gives 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Share of an image's pixels that are light (as a white box or a light picture is).
double lightShare(const QImage& image) {
  // Lightness runs 0 to 255, so only pixels above 200, near white, are counted.
  qint64 light = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).lightness() > 200) ++light;
  // A null image gives 0; the pixel count is formed in qint64 so large grabs cannot overflow int.
  return image.isNull() ? 0.0 : double(light) / (qint64(image.width()) * image.height());
}

// Visible texts of `root` whose colour does not stand out from what is drawn behind them (a
// fixed colour meant for a light window, a box filled with a fixed light colour).
QStringList unreadableTexts(QWidget* root) {
  // Widgets are checked one by one, the root first; children of other windows found under `root`
  // are checked too.
  QStringList found;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    // Hidden widgets draw nothing and disabled ones use the palette's disabled colours, so only
    // visible, enabled widgets are measured.
    if (!w->isVisible() || !w->isEnabled()) continue;
    QColor text;
    QColor behind;
    // Line edits and scroll areas (text edits, item views) draw their text on the Base colour, not
    // on the window behind them.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w)) {
      text = w->palette().color(QPalette::Text);
      behind = w->palette().color(QPalette::Base);
    } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      text = w->palette().color(w->foregroundRole());
      // A label is drawn on the nearest widget that fills its background.
      QWidget* filler = w;
      // The climb stops at the first widget that fills its own background or at the window, which
      // always paints its background role; that widget's colour is what the label is read against.
      while (filler->parentWidget() && !filler->autoFillBackground() && !filler->isWindow())
        filler = filler->parentWidget();
      behind = filler->palette().color(filler->backgroundRole());
    } else {
      continue;
    }
    // Below 3 the text is reported; a text colour equal to its background gives 1.
    if (contrast(text, behind) < 3.0) {
      // The report names the widget by object name, else by the first 30 characters of a label's
      // text, else by class, followed by both colours in #rrggbb form.
      QString name = w->objectName();
      if (auto* l = qobject_cast<QLabel*>(w); l && name.isEmpty()) name = l->text().left(30);
      if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
      found << QStringLiteral("%1 (%2 on %3)").arg(name, text.name(), behind.name());
    }
  }
  // Empty when every measured text stands out from its background.
  return found;
}

}  // namespace

// Each test gets its own simulated unit, scripted prompts, temporary settings folder and shown
// window from init(); cleanup() drops queued answers and destroys the window, so no state passes
// from one test to the next.
class WorkflowTest : public QObject {
  Q_OBJECT

 private:
  // The simulated unit the window's worker talks to; its flash is read back to see what a write
  // stored.
  std::shared_ptr<sim::SimUnit> m_unit;
  // Answers, file names and dialog hooks the window's questions consume, plus the list of every
  // message it showed.
  std::shared_ptr<ScriptedPrompts> m_prompts;
  // Holds the settings file, so a second window made in the same test reads what the first one
  // saved.
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainFormImpl> m_window;
  // What the node probe reports; empty unless a test sets it.
  QString m_probedNode;

  // Activation starts the connection; a filled firmware box is taken as the sign that the unit was
  // reached and read.
  void connectWindow() {
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->firmwareBox()->text().isEmpty(), 5000);
  }
  // The source box changes to "device" only once the read has finished and been applied.
  void readFromDevice() {
    m_window->readDevButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->sourceBox()->text(), QStringLiteral("device"), 5000);
  }
  // Every window of a test shares one settings path, which the recent files and geometry tests
  // depend on.
  std::unique_ptr<MainFormImpl> newWindow() {
    MainFormOptions options;
    options.prompts = m_prompts;
    options.settings = std::make_unique<vestrano::MyUserSettings>(m_dir->filePath(QStringLiteral("settings")),
                                                                  QStringLiteral("1.0.0"),
                                                                  std::make_unique<MemorySecrets>());
    // A 10 ms arrival delay keeps plug and unplug reactions short for the tests.
    options.arrivalDelayMs = 10;
    // The worker runs on the unit's clock, so waits inside device jobs follow the simulated time.
    options.workerClock = m_unit->sharedClock();
    // The lambda reads m_probedNode when the window probes, so a test may change it after the
    // window exists.
    options.unitNodeProbe = [this] { return m_probedNode; };
    return std::make_unique<MainFormImpl>(std::move(options));
  }
  // Only to be called once at least one message has been shown.
  const ShownMessage& lastMessage() const { return m_prompts->shown.constLast(); }
  // Brings the Normal view's tab holding `page` to the front.
  void showTabOf(QWidget* page) {
    // Any tab whose page is `page` or contains it is selected; a page outside every tab leaves the
    // selection as it was.
    QTabWidget* tabs = m_window->dbTabControl();
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i) == page || tabs->widget(i)->isAncestorOf(page)) tabs->setCurrentIndex(i);
    // Processing events lets the tab switch take effect before visibility is checked.
    QApplication::processEvents();
    // A failure here is recorded, but the calling test goes on running.
    QVERIFY(page->isVisible());
  }
  void save(const QString& path) {
    // The queued path answers the save dialog that the click opens.
    m_prompts->saveFiles.enqueue(path);
    m_window->saveDbFileButton_Click();
  }

 private slots:
  // Screenshots of several tests go to this folder, which must exist before they save.
  void initTestCase() {
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    // The fit checks run once more in the language whose texts are longest.
    if (qEnvironmentVariableIsSet("VESTRANO_LANGUAGE"))
      QVERIFY(vestrano::installTranslations(vestrano::chosenLanguage(), QStringLiteral(VESTRANO_QM_DIR)));
  }

  // A fresh unit and settings folder for each test keep written flash and recent files from
  // leaking between tests.
  void init() {
    m_unit = makeTestUnit();
    m_prompts = std::make_shared<ScriptedPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    // Cleared so the probe reports no node unless a test sets one.
    m_probedNode.clear();
    m_window = newWindow();
    m_window->show();
  }

  // Unused answers are dropped first so that a leftover answer cannot reply to a question asked
  // while closing.
  void cleanup() {
    m_prompts->answers.clear();
    m_window->close();
    m_window.reset();
  }

  // --- data loss and destructive actions ---

  void writeOfAConfigurationFromNowhereAsksFirst() {
    // The 1024 bytes from 0xE000 are compared before and after to tell whether anything was
    // written.
    connectWindow();
    const QByteArray before = flashBytes(*m_unit, 0xE000, 1024);
    m_window->writeDevButton_Click();  // answered with the default: No
    QCOMPARE(lastMessage().title, QStringLiteral("Warning"));
    QVERIFY(
        lastMessage().text.contains(QStringLiteral("neither read from the device nor loaded from a file")));
    QCOMPARE(lastMessage().defaultButton, QMessageBox::No);
    // The pause gives a write that had started anyway time to reach the flash before the
    // comparison.
    QTest::qWait(200);
    QCOMPARE(flashBytes(*m_unit, 0xE000, 1024), before);

    // Yes answers the same question the next time, so the write goes ahead and the source becomes
    // "device".
    m_prompts->answers.enqueue(QMessageBox::Yes);
    m_window->writeDevButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->sourceBox()->text(), QStringLiteral("device"), 5000);
    QVERIFY(flashBytes(*m_unit, 0xE000, 1024) != before);

    // A configuration that came from the unit is written without the question.
    const qsizetype asked = m_prompts->shown.size();
    m_window->writeDevButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->shown.size(), asked + 1, 5000);
    QCOMPARE(lastMessage().icon, QMessageBox::Information);
  }

  // Rows that the write would drop are named first; No writes nothing.
  void writeAsksBeforeDroppingRowsWithoutLBand() {
    // The rows are read from the unit first so that only the two changed rows lack a frequency.
    connectWindow();
    readFromDevice();
    QList<Transponder>& list = m_window->transponders();
    list[2].setFrequency(0);  // a used row loses its L-band frequency
    list[6].setNickName(QStringLiteral("NEW"));  // an unused row gets a name only
    m_window->writeDevButton_Click();  // answered with the default: No
    QCOMPARE(lastMessage().title, QStringLiteral("Warning"));
    // Rows are named 1-based: indexes 2 and 6 are shown as transponders 3 and 7.
    QCOMPARE(lastMessage().text,
             QStringLiteral("Transponders 3, 7 have no L-band frequency and will not be stored. Write anyway?"));
    QCOMPARE(lastMessage().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(lastMessage().defaultButton, QMessageBox::No);
    // Answering No must leave the worker idle; isWritingDevice() turns true as soon as a write is
    // started.
    QVERIFY(!m_window->isWritingDevice());  // no job was started

    m_prompts->answers.enqueue(QMessageBox::Yes);
    m_window->writeDevButton_Click();
    // The flag is already true when the click returns, before the job has run.
    QVERIFY(m_window->isWritingDevice());
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isWritingDevice(), 5000);
    QCOMPARE(lastMessage().icon, QMessageBox::Information);
  }

  // What the library would refuse stops the write, and the message says what it is.
  void refusedSettingsStopTheWriteNamingThem() {
    connectWindow();
    readFromDevice();
    // Two faults at once: an unknown placeholder in a property and a comma in a transponder name.
    m_window->genProperties()->set_failed_message_header(QStringLiteral("Failure %zz"));
    m_window->transponders()[1].setNickName(QStringLiteral("A,B"));
    m_window->writeDevButton_Click();
    QVERIFY(!m_window->isWritingDevice());
    QCOMPARE(lastMessage().title, QStringLiteral("Error"));
    const QStringList lines = lastMessage().text.split(QLatin1Char('\n'));
    // Three lines: the heading, then one line per refused setting, property first and transponders
    // after.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Wrong keys or parameters."));
    QVERIFY2(lines[1].startsWith(QStringLiteral("failed_message_header: unknown placeholder %zz")), qPrintable(lines[1]));
    // Transponder index 1 is named "Transponder 2", again 1-based.
    QVERIFY2(lines[2].startsWith(QStringLiteral("Transponder 2, name: ',' cannot be stored")), qPrintable(lines[2]));
  }

  void editsMadeWhileWritingStayMarked() {
    connectWindow();
    readFromDevice();
    // "Before" is what the write takes; "After" is typed while the job runs.
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), QStringLiteral("Before")));
    m_window->writeDevButton_Click();
    QVERIFY(m_window->isWritingDevice());
    QVERIFY(!m_window->devOperPanel()->isEnabled());  // no second write while this one runs
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), QStringLiteral("After")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isWritingDevice(), 5000);
    QVERIFY(m_window->devOperPanel()->isEnabled());
    // The flash holds the value as it was when the write began.
    QVERIFY(flashBytes(*m_unit, 0xE000, 1024).contains("Before"));
    // The later edit is not cleared by the write's end: the window stays modified and the source
    // box gets its asterisk.
    QVERIFY(m_window->isModified());
    QCOMPARE(m_window->sourceBox()->text(), QStringLiteral("device*"));
  }

  void saveDialogAddsTheChosenFiltersExtension() {
    // The filter list comes from the window's own filter string; index 0 is the .bin filter and
    // index 1 the .txt one, as the suffix checks show.
    const QStringList filters = nameFilters(QString::fromLatin1(MainForm::kConfigFilter));
    QFileDialog dialog;
    configureFileDialog(dialog, true, FileDialogState{m_dir->path(), QStringLiteral("site.txt")}, filters, 1);
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("txt"));
    // Choosing another filter changes the suffix added to a name typed without one.
    emit dialog.filterSelected(filters[0]);
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("bin"));
    QFileDialog open;
    configureFileDialog(open, false, FileDialogState{}, filters, 0);
    // An open dialog adds no suffix.
    QCOMPARE(open.defaultSuffix(), QString());
  }

  // A name without extension must give the stated reason; for a missing folder any non-empty
  // reason passes.
  void aSaveThatCannotHappenSaysWhy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no extension") << QStringLiteral("site") << QStringLiteral("neither in .bin nor in .txt");
    QTest::newRow("missing folder .bin") << QStringLiteral("missing/site.bin") << QString();
    QTest::newRow("missing folder .txt") << QStringLiteral("missing/site.txt") << QString();
  }
  void aSaveThatCannotHappenSaysWhy() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // The file is placed in the test's temporary folder, where "missing" does not exist.
    const QString path = m_dir->filePath(name);
    save(path);
    // Exactly one message: the error, with no question before it.
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->shown.size(), 1, 5000);
    QCOMPARE(lastMessage().title, QStringLiteral("Error"));
    QVERIFY2(lastMessage().text.startsWith(
                 QStringLiteral("The configuration was not saved in\n %1\nReason: ").arg(path)),
             qPrintable(lastMessage().text));
    // Text after "Reason: " proves a reason was given, even where none is expected word for word.
    QVERIFY(lastMessage().text.size() >
            QStringLiteral("The configuration was not saved in\n %1\nReason: ").arg(path).size());
    if (!reason.isEmpty()) QVERIFY(lastMessage().text.contains(reason));
    QVERIFY(!QFileInfo::exists(path));
    // A failed save leaves no file and does not make the file the configuration's source.
    QCOMPARE(m_window->configSource(), MainForm::CFG_UNKNOWN);
  }

  // --- the window never waits ---

  void aFullLogIsShownThroughAModel() {
    // 48 * 510 = 24480 entries, all with the same code, to show a large log is served by the model
    // rather than widgets.
    QList<vestrano::LogMsg> ring;
    for (int i = 0; i < 48 * 510; ++i) {
      vestrano::LogMsg msg(0x20);
      // Offsets wrap at 4096, so row 5 shows 5 in column 2.
      msg.TimeOffset = i % 4096;
      ring.append(msg);
    }
    m_window->OnLog(ring);
    QTableView* view = m_window->logPage()->logListView();
    QCOMPARE(view->model()->rowCount(), 48 * 510);
    QCOMPARE(view->model()->index(48 * 510 - 1, 0).data().toString(), QStringLiteral("SIGNAL_LOSS"));
    QCOMPARE(view->model()->index(5, 2).data().toString(), QStringLiteral("5"));
    // A row is selected before the log is emptied, so an empty log must also drop that selection
    // without failing.
    m_window->logPage()->selectRow(7);
    m_window->OnLog({});
    // An empty list clears the model.
    QCOMPARE(view->model()->rowCount(), 0);
  }

  void aboutBoxOpensAtOnceDuringADeviceJob() {
    connectWindow();
    // The worker is held under a label as a long device job would hold it; the timer frees it
    // after three seconds at most.
    BusyWorker busy;
    busy.holdWorker(*m_window, QStringLiteral("Update firmware"));
    busy.releaseLater(3000);
    // Waiting for the label makes sure the About click happens while the job really runs.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->worker()->runningJob(), QStringLiteral("Update firmware"), 5000);
    QStringList labels;
    // The hook runs while the About dialog is shown, so its labels are read before it closes.
    m_prompts->onDialog = [&](QDialog* dialog) {
      if (auto* about = qobject_cast<AboutDialog*>(dialog))
        labels = {about->fwLabel->text(), about->bootLabel->text()};
    };
    m_window->aboutToolStripMenuItem_Click();
    // The timer had not yet run out, so the About click returned without waiting for the job.
    QVERIFY2(!busy.released(), "the About box waited for the device job");
    // The versions come from what the window already knows from connecting, not from a new device
    // request.
    QCOMPARE(labels, (QStringList{"Firmware version: 2.7", "Bootloader version: 1.4"}));
  }

  void closingDuringAJobSaysSoAndEndsWhenItEnds_data() {
    // Yes stops after the current job and drops what is queued; No lets every queued job run
    // first.
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("stop after the current step") << QMessageBox::Yes;
    QTest::newRow("wait for every job") << QMessageBox::No;
  }
  void closingDuringAJobSaysSoAndEndsWhenItEnds() {
    QFETCH(QMessageBox::StandardButton, answer);
    connectWindow();
    BusyWorker busy;
    busy.holdWorker(*m_window, QStringLiteral("Update firmware"));
    busy.releaseLater(3000);
    // Set by the reply of a job queued behind the busy one, to tell which answer was followed.
    bool queuedRan = false;
    m_window->worker()->call<bool>(
        m_window.get(), [](vestrano::UnitLink&) { return true; }, [&](bool) { queuedRan = true; });
    QTRY_COMPARE_WITH_TIMEOUT(m_window->worker()->runningJob(), QStringLiteral("Update firmware"), 5000);
    m_prompts->answers.enqueue(answer);
    // Closing asks what to do; the window must stay open and say in its status what it waits for.
    m_window->close();
    QVERIFY2(!busy.released(), "closing waited for the device job");
    QCOMPARE(lastMessage().title, QStringLiteral("Warning"));
    QVERIFY(lastMessage().text.contains(QStringLiteral("Update firmware")));
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->isClosingBehindJob());
    QVERIFY(
        m_window->statusLabel()->text().contains(QStringLiteral("Closing: waiting for \"Update firmware\"")));
    // Releasing the job lets the close finish; the window then hides.
    busy.release();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 5000);
    // The queued job's reply ran only when the answer was to wait for every job.
    QCOMPARE(queuedRan, answer == QMessageBox::No);
  }

  // --- feedback ---

  void firmwareAndDatabaseUpdatesEndWithAResult() {
    connectWindow();
    // A file's fault is said as the file's, with its line, and nothing is sent.
    m_prompts->openFiles.enqueue(m_dir->filePath(QStringLiteral("missing.hex")));
    // A missing file gives one error, names the file and says nothing was written; the button
    // stays enabled.
    m_window->updateFirmwareButton_Click();
    QCOMPARE(m_prompts->shown.size(), 1);
    QCOMPARE(lastMessage().title, QStringLiteral("Error"));
    QVERIFY(lastMessage().text.endsWith(QStringLiteral("missing.hex:\ncannot open the file.\nNothing was written to the device.")));
    QVERIFY(m_window->updateFirmwareButton()->isEnabled());
    const QString bad = m_dir->filePath(QStringLiteral("bad.hex"));
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    // A well-formed file with one record the window rejects; the error must name its line.
    badFile.write(":020000040000FA\n:04100000DEADBEEFB5\n:00000001FF\n");
    badFile.close();
    m_prompts->openFiles.enqueue(bad);
    m_window->updateFirmwareButton_Click();
    QCOMPARE(m_prompts->shown.size(), 2);
    QVERIFY(lastMessage().text.contains(QStringLiteral("line 2: bad checksum")));

    // A plan that overwrites the configuration asks again, naming it; No sends nothing.
    const QString config = m_dir->filePath(QStringLiteral("config.hex"));
    QFile configFile(config);
    QVERIFY(configFile.open(QIODevice::WriteOnly));
    // A firmware file the window reports as overwriting the unit's configuration.
    configFile.write(":020000040000FA\n:04E00000DEADBEEFE4\n:00000001FF\n");
    configFile.close();
    m_prompts->openFiles.enqueue(config);
    // Yes answers the first question and No the repeated one that names the configuration.
    m_prompts->answers.enqueue(QMessageBox::Yes);
    m_prompts->answers.enqueue(QMessageBox::No);
    m_window->updateFirmwareButton_Click();
    // Two messages from the earlier cases plus the two questions of this one.
    QCOMPARE(m_prompts->shown.size(), 4);
    QVERIFY(m_prompts->shown[2].text.contains(QStringLiteral("Warning: it overwrites the unit's configuration")));
    QVERIFY(lastMessage().text.startsWith(QStringLiteral("This firmware file overwrites the unit's configuration")));
    QVERIFY(m_window->updateFirmwareButton()->isEnabled());

    // A database image of the wrong size is the file's fault.
    const QString small = m_dir->filePath(QStringLiteral("small.bin"));
    QFile smallFile(small);
    QVERIFY(smallFile.open(QIODevice::WriteOnly));
    // 1536 bytes, neither of the two accepted image sizes.
    smallFile.write(QByteArray(1536, char(0xFF)));
    smallFile.close();
    m_prompts->openFiles.enqueue(small);
    m_window->uploadDbButton_Click();
    QCOMPARE(m_prompts->shown.size(), 5);
    QVERIFY(lastMessage().text.contains(QStringLiteral("has 2048 or 1024 bytes, this file has 1536")));
    // Cleared so the success case counts its message from zero.
    m_prompts->shown.clear();

    const QString image = m_dir->filePath(QStringLiteral("image.bin"));
    // The current configuration is saved as an image and then uploaded, so the image has a valid
    // size.
    save(image);
    m_prompts->openFiles.enqueue(image);
    m_window->uploadDbButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->shown.size(), 1, 5000);
    QCOMPARE(lastMessage().title, QStringLiteral("Vestrano"));
    // The success message names the file only, without its folder.
    QCOMPARE(lastMessage().text, QStringLiteral("The database image image.bin was written into the device."));
    QVERIFY(m_window->uploadDbButton()->isEnabled());
  }

  void connectWithoutAUnitSaysWhy_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("expected");
    // No node probed gives the plain "No unit found".
    QTest::newRow("none") << QString() << QStringLiteral("No unit found");
    // A node that exists but cannot be opened gives a message naming the node and the rules file.
    QTest::newRow("no access") << QStringLiteral("/dev/hidraw3") << QStringLiteral("70-vestrano.rules");
  }
  void connectWithoutAUnitSaysWhy() {
    QFETCH(QString, node);
    QFETCH(QString, expected);
    {
      // The unit's state is changed under its own mutex, as the worker uses the same unit.
      std::lock_guard lock(m_unit->mutex());
      m_unit->setPlugged(false);
    }
    m_probedNode = node;
    // The pause lets the window notice the unplugged unit before the checks.
    QTest::qWait(100);
    QVERIFY(!m_window->isConnectedView());
    m_window->connectButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->shown.size(), 1, 5000);
    QVERIFY2(lastMessage().text.contains(expected), qPrintable(lastMessage().text));
    if (!node.isEmpty()) QVERIFY(lastMessage().text.contains(node));
    QCOMPARE(m_window->connectButton()->text(), QStringLiteral("connect"));
  }

  void aRefusedTransponderCellSaysWhy() {
    m_window->dbTabControl()->setCurrentIndex(MainForm::kTranspondersTabIndex);
    QAbstractItemModel* model = m_window->transpondersGrid()->model();
    // Column MINMER takes 0 to 25.5, so 30 is refused; the model returns false and the status bar
    // says why.
    QVERIFY(!model->setData(model->index(2, TranspondersModel::MINMER_INDEX), QStringLiteral("30"),
                            Qt::EditRole));
    QCOMPARE(
        m_window->statusBar()->currentMessage(),
        QStringLiteral("Transponder 3, min MER [dB]: \"30\" was not taken; enter a number from 0 to 25.5."));
    // Names hold at most 4 characters; "LONGER" has 6.
    QVERIFY(!model->setData(model->index(0, TranspondersModel::NICKNAME_INDEX), QStringLiteral("LONGER"),
                            Qt::EditRole));
    QVERIFY2(m_window->statusBar()->currentMessage().endsWith(QStringLiteral("at most 4 characters (\"LONGER\" has 6)")),
             qPrintable(m_window->statusBar()->currentMessage()));
  }

  void titleShowsTheSourceAndRecentFilesAreKept() {
    // "[*]" is Qt's placeholder where the modified mark appears.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Vestrano[*]"));
    const QString first = m_dir->filePath(QStringLiteral("first.bin"));
    const QString second = m_dir->filePath(QStringLiteral("second.bin"));
    save(first);
    save(second);
    // After a save the title names the file, and the window is no longer modified.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("second.bin[*] - Vestrano"));
    QVERIFY(!m_window->isWindowModified());
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("zip_code"), QStringLiteral("1234")));
    QVERIFY(m_window->isWindowModified());
    // Newest first, one menu action per file.
    QCOMPARE(m_window->recentFiles(), (QStringList{second, first}));
    QCOMPARE(m_window->recentFilesMenu()->actions().size(), 2);

    m_prompts->answers.enqueue(QMessageBox::No);  // the unsaved-changes question
    m_window->close();
    // The new window reads the same settings file, so it finds the same recent list.
    m_window = newWindow();
    QCOMPARE(m_window->recentFiles(), (QStringList{second, first}));
    // Action 1 is the older file; opening it moves it to the front.
    m_window->recentFilesMenu()->actions().at(1)->trigger();
    QCOMPARE(m_window->configFile(), first);
    QCOMPARE(m_window->recentFiles().constFirst(), first);

    QFile::remove(second);
    // A recent file that no longer exists gives an error and is dropped from the list.
    m_window->openRecentFile(second);
    QCOMPARE(lastMessage().title, QStringLiteral("Error"));
    QCOMPARE(m_window->recentFiles(), QStringList{first});
  }

  void aRestoredWindowFitsTheScreen() {
    // Closed first so that its own saved settings do not overwrite the ones written next.
    m_window->close();
    {
      // As saved at scale 1.0 on a larger screen.
      vestrano::MyUserSettings saved(m_dir->filePath(QStringLiteral("settings")), QStringLiteral("1.0.0"),
                                     std::make_unique<MemorySecrets>());
      // The saved size and place lie beyond the test screen's available area.
      saved.setFormSize(QSize(3000, 2000));
      saved.setFormLocation(QPoint(400, 300));
      // The scope ends the settings object before the new window reads the file.
      QVERIFY(saved.Save());
    }
    m_window = newWindow();
    m_window->show();
    const QRect area = m_window->screen()->availableGeometry();
    QVERIFY2(area.contains(m_window->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(m_window->x())
                                                                 .arg(m_window->y())
                                                                 .arg(m_window->width())
                                                                 .arg(m_window->height())));

    // A dialog taller than the screen is shrunk and moved onto it when shown.
    QDialog tall;
    // Twice the screen's height, placed 50 pixels from the bottom-right corner, so both size and
    // position must be corrected.
    tall.resize(300, area.height() * 2);
    tall.move(area.right() - 50, area.bottom() - 50);
    // The correction takes effect when the dialog is shown.
    vestrano::keepOnScreen(&tall);
    tall.show();
    QVERIFY(area.contains(tall.geometry()));
  }

  // Every page of every view fits the window maximised on the screen (1280x800, also at scale 1.5):
  // no control is cut off by its parents, and no page needs a scroll bar of its own.
  void everyPageFitsTheScreen() {
    m_window->showMaximized();
    QTRY_VERIFY(m_window->isMaximized());
    QApplication::processEvents();
    // Reports controls cut off by their parents and scroll areas that show a scroll bar.
    auto clippedControls = [](QWidget* page) {
      QStringList clipped;
      for (QWidget* w : page->findChildren<QWidget*>()) {
        // Widgets in other windows, such as popups, are skipped.
        if (!w->isVisible() || w->window() != page->window()) continue;
        // Cells' editors and item views scroll by design.
        bool inItemView = false;
        for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
          if (qobject_cast<QAbstractItemView*>(p)) inItemView = true;
        if (inItemView) continue;
        // Item views and text edits scroll by design; any other scroll area showing a bar means
        // its page did not fit.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && !qobject_cast<QAbstractItemView*>(w) &&
                                                                !qobject_cast<QPlainTextEdit*>(w) &&
                                                                !qobject_cast<QTextEdit*>(w)) {
          if (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible())
            clipped << QStringLiteral("scroll bars on %1").arg(w->objectName().isEmpty()
                                                                   ? QString::fromLatin1(w->metaObject()->className())
                                                                   : w->objectName());
          continue;
        }
        // Only controls a user reads or uses are checked; empty labels and plain containers are
        // not.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<JTextBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                             (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->text().isEmpty());
        // A scroll bar's own buttons are not page controls.
        if (!control || qobject_cast<QScrollBar*>(w->parentWidget())) continue;
        // A visible region smaller than the widget means a parent cuts part of it off.
        if (w->visibleRegion().boundingRect() != w->rect()) {
          QString name = w->objectName();
          if (auto* b = qobject_cast<QAbstractButton*>(w); b && name.isEmpty()) name = b->text();
          if (auto* l = qobject_cast<QLabel*>(w); l && name.isEmpty()) name = l->text().left(30);
          if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
          clipped << name;
        }
      }
      return clipped;
    };
    const QString suffix = qEnvironmentVariable("VESTRANO_SCREENSHOT_SUFFIX");
    QStringList failures;
    // Failures of every page are gathered so one run names all of them; each page is saved as a
    // picture.
    auto check = [&](const QString& pageName) {
      QApplication::processEvents();
      QWidget* page = m_window->centralWidget();
      const QStringList clipped = clippedControls(page);
      if (!clipped.isEmpty()) failures << pageName + QStringLiteral(": ") + clipped.join(QStringLiteral(", "));
      m_window->grab().save(QStringLiteral(SCREENSHOT_DIR "/fit-%1%2.png").arg(pageName, suffix));
    };
    for (int i = 0; i < m_window->dbTabControl()->count(); ++i) {
      m_window->dbTabControl()->setCurrentIndex(i);
      check(QStringLiteral("normal-%1").arg(i));
    }
    m_window->ViewTestMenuItem_Click();
    for (int i = 0; i < m_window->testTabs()->count(); ++i) {
      m_window->testTabs()->setCurrentIndex(i);
      check(QStringLiteral("test-%1").arg(i));
    }
    m_window->ViewDebugMenuItem_Click();
    check(QStringLiteral("debug"));
    m_window->ViewNormalMenuItem_Click();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
  }

  // The Monitoring templates are a line or two: their boxes take the height their caption, text
  // and (wrapped) help need, and the preview, one line per transponder, gets the rest.
  void theMonitoringPreviewGetsTheHeight() {
    // Connected and read, so the preview has a line per transponder to show.
    connectWindow();
    readFromDevice();
    m_window->resize(800, 660);
    MonitoringView* page = m_window->monitoringPage();
    showTabOf(page);
    JTextBox* preview = page->previewTextBox();
    for (JTextBox* box : {page->headerTextBox(), page->bodyTextBox()}) {
      QVERIFY(box->descriptionShown());
      const QWidget* description = box->findChild<QLabel*>(QStringLiteral("description"));
      QCOMPARE(description->visibleRegion().boundingRect(), description->rect());
      // No template box is taller than the height either box needs at its width.
      QVERIFY2(box->height() <= std::max(page->headerTextBox()->heightForWidth(page->headerTextBox()->width()),
                                         page->bodyTextBox()->heightForWidth(page->bodyTextBox()->width())),
               qPrintable(box->objectName()));
      QVERIFY2(preview->height() > box->height(),
               qPrintable(QStringLiteral("preview %1, %2 %3").arg(preview->height()).arg(box->objectName()).arg(box->height())));
    }
  }

  // In an 800x660 window the Power-Up page shows every option (b54 the last) without scrolling,
  // the first option's help before any click, and the outage text in the page's own font.
  void thePowerUpPageShowsEveryOptionAndItsHelp() {
    m_window->resize(800, 660);
    PowerUpView* page = m_window->powerUpPage();
    showTabOf(page);
    QTreeWidget* tree = page->optionsGridView()->tree();
    const QList<QTreeWidgetItem*> last = tree->findItems(QStringLiteral("b54"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(last.size(), 1);
    // The last option lies wholly inside the viewport, so no scrolling is needed to reach it.
    QVERIFY(tree->viewport()->rect().contains(tree->visualItemRect(last[0])));
    QVERIFY(!page->optionsGridView()->descriptionText().isEmpty());
    // The outage label uses the page's font, not one of its own.
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label2"))->font(), page->font());
  }

  void thePinIsMaskedAndRevealedOnRequest() {
    m_window->genProperties()->set_PIN(QStringLiteral("4321"));
    m_window->propertyGrid()->refresh();
    // The grid shows one bullet (U+2022) per digit: four for "4321".
    QCOMPARE(m_window->propertyGrid()->displayedValue(QStringLiteral("PIN")), QString(4, QChar(0x2022)));
    QWidget* editor = m_window->propertyGrid()->openEditor(QStringLiteral("PIN"));
    QVERIFY(editor);
    auto* edit = editor->findChild<QLineEdit*>();
    auto* reveal = editor->findChild<QToolButton*>(QStringLiteral("reveal"));
    QVERIFY(edit && reveal);
    // The editor holds the real PIN but masks it until revealed.
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QCOMPARE(edit->text(), QStringLiteral("4321"));
    reveal->click();
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
  }

  void theTransponderGridUsesTheWidth() {
    m_window->resize(1280, 760);
    m_window->dbTabControl()->setCurrentIndex(MainForm::kTranspondersTabIndex);
    QApplication::processEvents();
    QTableView* grid = m_window->transpondersGrid()->grid();
    int used = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (!grid->isColumnHidden(c)) used += grid->columnWidth(c);
    // The visible columns fill the viewport to within 2 pixels without going past it.
    QVERIFY2(used >= grid->viewport()->width() - 2 && used <= grid->viewport()->width(),
             qPrintable(QStringLiteral("%1 of %2").arg(used).arg(grid->viewport()->width())));
    // Every caption has its room (min Level, the last one, included).
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (!grid->isColumnHidden(c))
        QVERIFY2(grid->columnWidth(c) >= grid->horizontalHeader()->sectionSizeHint(c), qPrintable(QString::number(c)));
  }

  // Unused rows are drawn empty: no "0 / VERTICAL / DVB_S1" in the slots nobody filled in.
  void unusedTransponderRowsAreEmpty() {
    m_window->resize(1280, 760);
    m_window->dbTabControl()->setCurrentIndex(MainForm::kTranspondersTabIndex);
    m_window->transponders()[0].setNickName(QStringLiteral("ARD"));
    // Row 0 is filled in; row 5 stays unused.
    m_window->transponders()[0].setFrequency(1353);
    // Setting the data source again makes the grid show the changed rows.
    m_window->transpondersGrid()->setDataSource(&m_window->transponders(), m_window->genProperties());
    QApplication::processEvents();
    QTableView* grid = m_window->transpondersGrid()->grid();
    const QImage image = grid->viewport()->grab().toImage();
    const QColor base = grid->palette().color(QPalette::Base);
    const QColor alternate = grid->palette().color(QPalette::AlternateBase);
    // Rows alternate between Base and AlternateBase, so a blank cell is measured against both and
    // the larger share counts; the cell is inset by 2 pixels to leave out grid lines.
    auto blank = [&](int row) {
      QRect r = grid->visualRect(grid->model()->index(row, 3)).adjusted(2, 2, -2, -2);
      return std::max(shareOf(image, r, base), shareOf(image, r, alternate));
    };
    QVERIFY2(blank(0) < 0.9, "a used row shows its values");
    // Above 97% means nothing but the background is drawn in an unused row.
    QVERIFY2(blank(5) > 0.97, qPrintable(QString::number(blank(5))));
  }

  // Every page, view and dialog in a dark style (Fusion with a dark palette), saved for a person to
  // look at; no text of them keeps a fixed colour that cannot be read on the dark palette.
  void everyViewReadsInTheDarkStyle() {
    connectWindow();
    readFromDevice();
    // The meter is made while the light palette is current, so it must follow the palette change.
    AlignmentMeter* meter = m_window->alignmentMeter();  // made in the light palette, shown in the dark one
    // The palette is put back at the end; the Fusion style set here stays.
    const QPalette before = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
    m_window->showMaximized();
    QTRY_VERIFY(m_window->isMaximized());
    const QString suffix = qEnvironmentVariable("VESTRANO_SCREENSHOT_SUFFIX");
    QStringList failures;
    // A page fails on unreadable texts, on more than 10% light pixels (0.234 is reported as 23 %)
    // or when its picture cannot be saved.
    auto check = [&](QWidget* shown, const QString& name) {
      QApplication::processEvents();
      const QStringList unreadable = unreadableTexts(shown);
      if (!unreadable.isEmpty()) failures << name + QStringLiteral(": ") + unreadable.join(QStringLiteral(", "));
      const QImage picture = shown->grab().toImage();
      // A white chart or a picture on a light ground stands out as a glaring box.
      if (const double light = lightShare(picture); light > 0.1)
        failures << name + QStringLiteral(": %1 % of it is light").arg(qRound(light * 100));
      if (!picture.save(QStringLiteral(SCREENSHOT_DIR "/dark-%1%2.png").arg(name, suffix)))
        failures << name + QStringLiteral(": not saved");
    };
    // The log read, a monitoring record chosen: the log page and the signal history with content.
    m_window->dbTabControl()->setCurrentIndex(MainForm::kLogTabIndex);
    // Reading with the log tab current fills the log; at least four rows are awaited before row 2
    // is selected.
    m_window->readDevButton_Click();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->logPage()->logListView()->model()->rowCount() >= 4, 5000);
    m_window->logPage()->selectRow(2);
    for (int i = 0; i < m_window->dbTabControl()->count(); ++i) {
      m_window->dbTabControl()->setCurrentIndex(i);
      check(m_window.get(), QStringLiteral("normal-%1").arg(i));
    }
    m_window->ViewTestMenuItem_Click();
    for (int i = 0; i < m_window->testTabs()->count(); ++i) {
      m_window->testTabs()->setCurrentIndex(i);
      check(m_window.get(), QStringLiteral("test-%1").arg(i));
    }
    m_window->ViewDebugMenuItem_Click();
    for (int i = 0; i < m_window->debugConsole()->tabs()->count(); ++i) {
      m_window->debugConsole()->tabs()->setCurrentIndex(i);
      check(m_window.get(), QStringLiteral("debug-%1").arg(i));
    }
    m_window->ViewNormalMenuItem_Click();

    meter->show();
    check(meter, QStringLiteral("alignment-meter"));
    meter->hide();
    m_window->keywordsListToolStripMenuItem_Click();
    KeywordsForm* keywords = m_window->lastKeywordList();
    QVERIFY(keywords);
    keywords->selectKeyword(QStringLiteral("tpname"));
    check(keywords, QStringLiteral("keywords"));
    keywords->close();
    // The About dialog is reached through the prompts hook and checked while it is open; the hook
    // is cleared afterwards so later dialogs run unchecked.
    m_prompts->onDialog = [&](QDialog* dialog) {
      dialog->show();
      check(dialog, QStringLiteral("about"));
    };
    m_window->aboutToolStripMenuItem_Click();
    m_prompts->onDialog = nullptr;
    // The PIN dialog is checked in both the PIN and the PUK state.
    for (const SimStatus status : {SIM_NEED_PIN, SIM_NEED_PUK}) {
      PinDialog pin(status, &m_window->settings(), m_window->worker(), m_window.get());
      pin.show();
      check(&pin, QStringLiteral("pin-%1").arg(int(status)));
    }
    // One row that can be chosen and one with an access error, so both kinds of row are drawn.
    const QList<UnitChoiceRow> units{
        {QStringLiteral("/dev/hidraw3"), QStringLiteral("1-2.3"), QStringLiteral("VS-0042"), {}},
        {QStringLiteral("/dev/hidraw5"), QStringLiteral("1-4"), {}, QStringLiteral("no access to /dev/hidraw5")}};
    UnitChooserDialog chooser(units, QStringLiteral("/dev/hidraw3"), m_window.get());
    chooser.show();
    check(&chooser, QStringLiteral("unit-chooser"));
    vestrano::HistoryListing listing;
    // One history entry built from the unit's flash, plus one listing problem, so the dialog shows
    // both.
    listing.entries.append({QStringLiteral("20261214-040122-123-00"), QDateTime::currentDateTimeUtc(),
                            QStringLiteral("window: Write to device"), QStringLiteral("VS-0042"),
                            QStringLiteral("city_name"), flashBytes(*m_unit, 0xE000, 1024),
                            flashBytes(*m_unit, 0xE400, 1024)});
    listing.problems << QStringLiteral("20261213-010101-000-00: cannot be read");
    ConfigHistoryDialog history(QStringLiteral("VS-0042"), listing, flashBytes(*m_unit, 0xE000, 1024),
                                flashBytes(*m_unit, 0xE400, 1024), QString(), m_window.get());
    history.choose(0);
    history.show();
    check(&history, QStringLiteral("config-history"));

    // The palette is restored before the verdict so that a failure does not leave the dark palette
    // for later tests.
    QApplication::setPalette(before);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n"))));
  }

  // A selected grid row must be readable: highlighted in light and dark palettes.
  void theSelectedGridRowIsHighlighted_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void theSelectedGridRowIsHighlighted() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QApplication::setStyle(fusion);
    // Light uses Fusion's own palette, so both rows are measured under the same style.
    QApplication::setPalette(dark ? darkPalette() : fusion->standardPalette());
    m_window->resize(1000, 700);
    m_window->dbTabControl()->setCurrentIndex(0);
    PropertyGrid* grid = m_window->propertyGrid();
    m_window->genProperties()->set_city_name(QStringLiteral("Lindholm"));
    grid->refresh();
    QVERIFY(grid->selectProperty(QStringLiteral("city_name")));
    QApplication::processEvents();
    QTreeWidget* tree = grid->tree();
    const QRect row = tree->visualItemRect(tree->currentItem());
    const QImage image = tree->viewport()->grab().toImage();
    const QColor highlight = tree->palette().color(QPalette::Active, QPalette::Highlight);
    // From 2 pixels past the row's left edge to 2 pixels before column 0 ends: with row.left() 20
    // and a column 200 wide, x runs from 22 to 197.
    const QRect nameCell(row.left() + 2, row.top() + 2, tree->columnWidth(0) - row.left() - 4,
                         row.height() - 4);
    // Above 40% highlight colour shows the row is filled; a small share of the highlighted-text
    // colour shows its name is drawn on it.
    QVERIFY2(shareOf(image, nameCell, highlight) > 0.4, "the selected row is not highlighted");
    QVERIFY2(shareOf(image, nameCell, tree->palette().color(QPalette::HighlightedText)) > 0.005,
             "the selected row's name is not drawn");
    QVERIFY(m_window->grab().save(QStringLiteral(SCREENSHOT_DIR "/selected-grid-row-%1%2.png")
                                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                           qEnvironmentVariable("VESTRANO_SCREENSHOT_SUFFIX"))));
    // Only the palette is restored; the style stays Fusion.
    QApplication::setPalette(before);
  }
};

// Builds the application and runs the private slots in declaration order, each test between init()
// and cleanup() and once per data row.
QTEST_MAIN(WorkflowTest)
#include "WorkflowTest.moc"
