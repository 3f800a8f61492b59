// The main window against the simulated unit: connection, reading and writing the configuration,
// files, the unsaved-changes questions, unplugging, the unknown-key check, the Log tab, and
// screenshots of every tab.
#include <QFile>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <future>

#include "AboutDialog.h"
#include <QComboBox>
#include "vestrano/signal/AlignmentMeter.h"
#include "GuiFixture.h"
#include "LogPage.h"
#include "PinDialog.h"
#include "PropertyGrid.h"
#include "TranspondersGrid.h"
#include "sim/SimUnit.h"
#include "models/TranspondersModel.h"

// init gives every test a new simulated unit, scripted prompts, temporary folder and window.
// Helpers below drive connection, reading, holding and draining the worker, and plugging the unit
// in and out.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::shared_ptr<sim::SimUnit> m_unit;
  std::shared_ptr<ScriptedPrompts> m_prompts;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainFormImpl> m_window;

  // onActivated starts the connection, which counts as done once the firmware version appears in
  // its box.
  void connectWindow() {
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->firmwareBox()->text().isEmpty(), 5000);
  }
  // A finished read shows "device" as the source, without the "*" modified mark.
  void readFromDevice() {
    m_window->readDevButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->sourceBox()->text(), QStringLiteral("device"), 5000);
  }
  // Holds the worker until the returned gate is opened, so that a job queued now is still
  // running (or waiting) when the unit goes.
  std::shared_ptr<std::promise<void>> holdWorker() {
    // The gate's future is shared into the request, which blocks the worker until set_value is
    // called. The caller must open the gate, or the worker stays blocked.
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> opened = gate->get_future().share();
    m_window->worker()->call<bool>(
        m_window.get(), [opened](vestrano::UnitLink&) { opened.wait(); return true; }, [](bool) {});
    return gate;
  }
  // Waits until every request queued so far has run and reported.
  void drainWorker() {
    // The empty request is queued last, so once it has reported, everything queued before it has
    // run too. processEvents then delivers results still posted to the window.
    bool drained = false;
    m_window->worker()->call<bool>(
        m_window.get(), [](vestrano::UnitLink&) { return true; }, [&drained](bool) { drained = true; });
    QTRY_VERIFY_WITH_TIMEOUT(drained, 5000);
    QCoreApplication::processEvents();
  }
  void unplugUnit() {
    {
      // The plug state changes under the unit's lock because the worker thread may be talking to
      // it. onDeviceRemoved then tells the window, as a device notification would.
      std::lock_guard lock(m_unit->mutex());
      m_unit->setPlugged(false);
    }
    m_window->onDeviceRemoved();
  }
  void plugUnit() {
    {
      std::lock_guard lock(m_unit->mutex());
      m_unit->setPlugged(true);
    }
    // After the arrival, the helper waits until the firmware box is filled again, that is, until
    // the window has reconnected.
    m_window->onDeviceArrived();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->firmwareBox()->text().isEmpty(), 5000);
  }
  // Joins every text shown so far with " | ", for use in failure messages.
  QString questionTexts() const {
    QStringList texts;
    for (const ShownMessage& m : m_prompts->shown) texts << m.text;
    return texts.join(QStringLiteral(" | "));
  }

 private slots:
  // SCREENSHOT_DIR comes from the build; the folder is created once for the whole run.
  void initTestCase() { QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)); }

  void init() {
    m_unit = makeTestUnit();
    m_prompts = std::make_shared<ScriptedPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = makeWindow(m_prompts, m_dir->filePath(QStringLiteral("settings")));
    m_window->show();
  }

  void cleanup() {
    // The queued answers are dropped before closing, because close can ask the unsaved-changes
    // question (see unsavedQuestionOnOpenDropAndClose) and would take a leftover answer.
    m_prompts->answers.clear();
    m_window->close();
    m_window.reset();
  }

  void startupConnectsAndShowsFirmware() {
    connectWindow();
    // Version 2.7 is the one the simulated unit reports.
    QCOMPARE(m_window->firmwareBox()->text(), QStringLiteral("2.7"));
    QCOMPARE(m_window->connectButton()->text(), QStringLiteral("disconnect"));
    QVERIFY(m_window->devOperPanel()->isEnabled());
    QVERIFY(m_window->uploadDbButton()->isEnabled());
  }

  void readEditWriteMarksTheSource() {
    connectWindow();
    readFromDevice();
    QCOMPARE(m_window->propertyGrid()->displayedValue(QStringLiteral("city_name")),
             QStringLiteral("Lindholm"));
    QCOMPARE(m_window->transponders()[1].NickName(), QStringLiteral("ZDF"));
    QCOMPARE(m_window->transpondersGrid()->model()->index(1, 1).data().toString(), QStringLiteral("11953"));

    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), QStringLiteral("Nordby")));
    // The trailing "*" marks a configuration edited since it was read or saved.
    QCOMPARE(m_window->sourceBox()->text(), QStringLiteral("device*"));

    m_window->writeDevButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->sourceBox()->text(), QStringLiteral("device"), 5000);
    QCOMPARE(m_prompts->shown.last().title, QStringLiteral("Vestrano"));
    QCOMPARE(m_prompts->shown.last().icon, QMessageBox::Information);
    // The box that reports a successful write carries the program's title and the Information
    // icon.
    QCOMPARE(m_prompts->shown.last().text,
             QStringLiteral("The configuration was successfully written into the device.\n"
                            "Please disconnect device from USB to test changes."));
    // Both copies of both sectors hold the new configuration.
    QCOMPARE(flashBytes(*m_unit, 0xE000, 1024), flashBytes(*m_unit, 0xE800, 1024));
    // Each 1024-byte sector has a second copy 0x800 higher: 0xE000/0xE800 for the general
    // properties, 0xE400/0xEC00 for the transponders.
    QCOMPARE(flashBytes(*m_unit, 0xE400, 1024), flashBytes(*m_unit, 0xEC00, 1024));
    QVERIFY(flashBytes(*m_unit, 0xE000, 1024).contains("Nordby"));
  }

  // Saving to a .bin file sets the source to its absolute path. Save with no change does not touch
  // the file, an edit adds "*", and Save writes to the same path and clears the mark.
  void saveOpenModifySave() {
    const QString path = m_dir->filePath(QStringLiteral("site.bin"));
    m_window->genProperties()->set_city_name(QStringLiteral("Fileton"));
    m_prompts->saveFiles.enqueue(path);
    m_window->saveDbFileButton_Click();
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(m_window->sourceBox()->text(), QFileInfo(path).absoluteFilePath());

    // "Save" with nothing modified does nothing.
    const QDateTime before = QFileInfo(path).lastModified();
    m_window->saveToolStripMenuItem_Click();
    QCOMPARE(QFileInfo(path).lastModified(), before);

    m_prompts->openFiles.enqueue(path);
    m_window->readDbFileButton_Click();
    // The open dialog offers .bin files first and text files second.
    QCOMPARE(m_prompts->openFilters.last(), (QStringList{"db files (*.bin)", "Text File( *.txt )"}));
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("zip_code"), QStringLiteral("9999")));
    QCOMPARE(m_window->sourceBox()->text(), QFileInfo(path).absoluteFilePath() + QLatin1Char('*'));
    m_window->saveToolStripMenuItem_Click();
    QCOMPARE(m_window->sourceBox()->text(), QFileInfo(path).absoluteFilePath());
    QVERIFY(!m_window->isModified());
  }

  // A text file in which no line is known is refused with a message; what was shown stays.
  void openTextWithNothingKnownKeepsTheConfiguration() {
    const QString path = m_dir->filePath(QStringLiteral("hello.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("hello world\n") > 0);
    file.close();
    m_window->genProperties()->set_city_name(QStringLiteral("Keepton"));
    const QString source = m_window->sourceBox()->text();
    m_prompts->openFiles.enqueue(path);
    m_window->readDbFileButton_Click();
    // This waits because text files are read on the worker, so the error message arrives later.
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompts->shown.isEmpty(), 5000);  // text files are read on the worker
    QCOMPARE(m_prompts->shown.last().icon, QMessageBox::Critical);
    QCOMPARE(m_prompts->shown.last().title, QStringLiteral("Error"));
    QCOMPARE(m_prompts->shown.last().text,
             QStringLiteral("Cannot read %1:\nno line of it is a known configuration setting.\n"
                            "The current configuration stays.")
                 .arg(QDir::toNativeSeparators(path)));
    // After the refusal, both the edited value and the source shown are unchanged.
    QCOMPARE(m_window->genProperties()->city_name(), QStringLiteral("Keepton"));
    QCOMPARE(m_window->sourceBox()->text(), source);
  }

  // A write cut midway may leave new sectors beside old ones: the message says to write again.
  void writeCutMidwaySaysToWriteAgain() {
    connectWindow();
    readFromDevice();
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), QStringLiteral("Nordby")));
    {
      std::lock_guard lock(m_unit->mutex());
      // The fault unplugs the unit 40 reports after the current request count, which cuts the
      // write partway through.
      m_unit->faults().unplugAfterReports = m_unit->requestCount() + 40;
    }
    m_window->writeDevButton_Click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompts->shown.isEmpty(), 5000);
    QCOMPARE(m_prompts->shown.last().icon, QMessageBox::Critical);
    QCOMPARE(m_prompts->shown.last().text,
             QStringLiteral("Write to device failed.\n"
                            "The unit may now hold part of the new configuration; write it again."));
  }

  void unsavedQuestionOnOpenDropAndClose() {
    connectWindow();
    readFromDevice();
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("phone"), QStringLiteral("+100")));

    // No open file is queued, so the dialog counts as cancelled. No answer is queued either, so
    // the question gets No and nothing is saved.
    m_window->readDbFileButton_Click();  // dialog cancelled after the question
    QCOMPARE(m_prompts->shown.size(), 1);
    QCOMPARE(m_prompts->shown[0].title, QStringLiteral("Warning"));
    QCOMPARE(m_prompts->shown[0].icon, QMessageBox::Question);
    QCOMPARE(m_prompts->shown[0].text,
             QStringLiteral("The configuration is not saved.\nWould you like to save it in file ?"));

    // Dropping: two files or an upper-case extension do nothing; one .bin file asks first.
    const QString path = m_dir->filePath(QStringLiteral("drop.bin"));
    m_prompts->saveFiles.enqueue(path);
    m_prompts->answers.enqueue(QMessageBox::Yes);
    // Answering Yes saves to the queued path, which creates drop.bin.
    m_window->checkForUnsavedFile();  // saves to drop.bin
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("phone"), QStringLiteral("+200")));
    const int asked = int(m_prompts->shown.size());
    // Two files and an upper-case ".BIN" extension are both refused before any question, which the
    // unchanged count of shown messages confirms.
    QVERIFY(!m_window->MainForm_DragDrop({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
    QVERIFY(!m_window->MainForm_DragDrop({QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("X.BIN")))}));
    QCOMPARE(int(m_prompts->shown.size()), asked);
    // The single .bin file first asks about the unsaved file, answered No because no answer is
    // queued, and then opens it, so the source becomes its path.
    QVERIFY(m_window->MainForm_DragDrop({QUrl::fromLocalFile(path)}));
    QCOMPARE(int(m_prompts->shown.size()), asked + 1);
    QCOMPARE(
        m_prompts->shown.last().text,
        QStringLiteral("The configuration file is not saved:\n %1\nWould you like to save it ?").arg(path));
    QCOMPARE(m_window->sourceBox()->text(), QFileInfo(path).absoluteFilePath());

    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("phone"), QStringLiteral("+300")));
    // Closing with an edit pending asks once more, this time naming the file.
    m_window->close();
    QCOMPARE(m_prompts->shown.last().title, QStringLiteral("Warning"));
    QVERIFY(m_prompts->shown.last().text.startsWith(QStringLiteral("The configuration file is not saved:")));
  }

  void unplugEmptiesFirmwareAndSource() {
    connectWindow();
    readFromDevice();
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("gps_lat"), QStringLiteral("59.9")));
    QCOMPARE(m_window->sourceBox()->text(), QStringLiteral("device*"));
    {
      std::lock_guard lock(m_unit->mutex());
      m_unit->setPlugged(false);
    }
    // After the unplug, firmware and source are emptied, but the edited configuration and its
    // modified state stay.
    m_window->onDeviceRemoved();
    QCOMPARE(m_window->firmwareBox()->text(), QString());
    QCOMPARE(m_window->connectButton()->text(), QStringLiteral("connect"));
    QCOMPARE(m_window->sourceBox()->text(), QStringLiteral("unknown"));
    QVERIFY(!m_window->devOperPanel()->isEnabled());
    QVERIFY(m_window->isModified());
  }

  // Every job cut by an unplug ends at once: the bar goes, the controls come back, one box says
  // what was cut and what the unit may hold, and the job's late result changes nothing.
  void unplugDuringAJobEndsIt_data() {
    // Each row names the job as runningDeviceJobs reports it, and gives a part the unplug message
    // must contain.
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("said");
    QTest::newRow("log read") << "Read the log" << "The log was not read; the list shown is unchanged.";
    QTest::newRow("config read") << "Read from device" << "Nothing on the unit was changed.";
    QTest::newRow("config write") << "Write to device" << "The unit may now hold part of the new configuration";
    QTest::newRow("log clear") << "Clear log" << "The log on the unit may be partly erased";
  }
  void unplugDuringAJobEndsIt() {
    QFETCH(QString, job);
    QFETCH(QString, said);
    // On the Log tab the read and write buttons act on the log, and the write button becomes
    // "Clear log".
    const bool onLogTab = job == QLatin1String("Read the log") || job == QLatin1String("Clear log");
    connectWindow();
    readFromDevice();
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), QStringLiteral("Nordby")));
    if (onLogTab) {
      m_window->dbTabControl()->setCurrentIndex(MainForm::kLogTabIndex);
      // The log is read once beforehand, so that its row count can later be shown to be unchanged.
      m_window->readDevButton_Click();
      QTRY_VERIFY_WITH_TIMEOUT(!m_window->logMsgList().isEmpty(), 5000);
    }
    const qsizetype logRows = m_window->logMsgList().size();
    // 64 KiB of flash from 0xE000 is kept, to show afterwards that the cut job wrote nothing
    // there.
    const QByteArray flashBefore = flashBytes(*m_unit, 0xE000, 0x10000);
    m_prompts->shown.clear();

    // With the worker held, the job clicked next is queued behind the gate and has not run when
    // the unit goes.
    auto gate = holdWorker();
    // Clearing the log asks for confirmation first, so a Yes is queued for it.
    if (job == QLatin1String("Clear log")) m_prompts->answers.enqueue(QMessageBox::Yes);
    if (job == QLatin1String("Read the log") || job == QLatin1String("Read from device"))
      m_window->readDevButton_Click();
    else
      m_window->writeDevButton_Click();
    QCOMPARE(m_window->runningDeviceJobs(), QStringList{job});
    if (job == QLatin1String("Write to device")) QVERIFY(!m_window->devOperPanel()->isEnabled());
    // The progress report is sent directly, to show the bar as a transfer report would.
    m_window->OnProgress(450);  // as the transfer reports it
    QVERIFY(m_window->progressBar()->isVisible());
    // The list is emptied again, dropping for example the Clear log confirmation, so that exactly
    // one box is left afterwards: the unplug message.
    m_prompts->shown.clear();

    unplugUnit();
    QVERIFY(!m_window->progressBar()->isVisible());
    QVERIFY(m_window->runningDeviceJobs().isEmpty());
    QCOMPARE(m_prompts->shown.size(), 1);
    QCOMPARE(m_prompts->shown[0].icon, QMessageBox::Critical);
    QVERIFY2(m_prompts->shown[0].text.startsWith(QStringLiteral("The unit was unplugged during \"%1\".").arg(job)),
             qPrintable(m_prompts->shown[0].text));
    QVERIFY2(m_prompts->shown[0].text.contains(said), qPrintable(m_prompts->shown[0].text));

    // The job ends on the worker against the unplugged unit: nothing more is shown or changed.
    m_window->OnProgress(460);  // a late report of the cut transfer
    QVERIFY(!m_window->progressBar()->isVisible());
    // Opening the gate lets the queued job run against the unplugged unit; drainWorker waits for
    // its result, which must change nothing.
    gate->set_value();
    drainWorker();
    QCOMPARE(m_prompts->shown.size(), 1);
    QVERIFY(!m_window->progressBar()->isVisible());
    QCOMPARE(m_window->logMsgList().size(), logRows);
    QCOMPARE(m_window->genProperties()->city_name(), QStringLiteral("Nordby"));
    QVERIFY(m_window->isModified());
    QCOMPARE(flashBytes(*m_unit, 0xE000, 0x10000), flashBefore);

    // Plugged back in: the controls work again and the bar stays away.
    plugUnit();
    QVERIFY(m_window->devOperPanel()->isEnabled());
    QVERIFY(!m_window->progressBar()->isVisible());
    if (onLogTab) {
      m_window->dbTabControl()->setCurrentIndex(MainForm::kLogTabIndex);
      m_window->readDevButton_Click();
      QTRY_VERIFY_WITH_TIMEOUT(m_window->runningDeviceJobs().isEmpty(), 5000);
      QCOMPARE(m_window->logMsgList().size(), logRows);
    }
    // Across the whole test only the unplug message was shown.
    QCOMPARE(m_prompts->shown.size(), 1);
  }

  // "<source>[*] - <site> - <program>": one modified mark, no part that is not known.
  void titleNamesSourceSiteAndProgram() {
    // Replaces Qt's "[*]" placeholder the way the window shows it: "*" while the window is
    // modified, nothing otherwise.
    auto title = [this] {
      QString t = m_window->windowTitle();
      return t.replace(QStringLiteral("[*]"), m_window->isWindowModified() ? QStringLiteral("*") : QString());
    };
    QCOMPARE(title(), QStringLiteral("Vestrano"));
    // A title given from outside keeps its addition after the program's name.
    m_window->setWindowTitle(m_window->windowTitle() + QStringLiteral(" (simulated unit)"));
    QCOMPARE(title(), QStringLiteral("Vestrano (simulated unit)"));
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("zip_code"), QStringLiteral("1234")));
    QCOMPARE(title(), QStringLiteral("Vestrano (simulated unit)*"));

    connectWindow();
    readFromDevice();
    // The site part is the city name read from the unit, Lindholm from fillDemoConfig.
    QCOMPARE(title(), QStringLiteral("device - Lindholm - Vestrano (simulated unit)"));
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), QStringLiteral("Nordby")));
    QCOMPARE(title(), QStringLiteral("device* - Nordby - Vestrano (simulated unit)"));

    const QString path = m_dir->filePath(QStringLiteral("site.txt"));
    m_prompts->saveFiles.enqueue(path);
    // A text file is written behind the device jobs, so the new title appears later.
    m_window->saveDbFileButton_Click();  // a text file is written behind the device jobs
    QTRY_COMPARE_WITH_TIMEOUT(title(), QStringLiteral("site.txt - Nordby - Vestrano (simulated unit)"), 5000);
    // With city and unique id both emptied, the title has no site part, and no "unknown" text
    // takes its place.
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), QString()));
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("unique_id"), QString()));
    QCOMPARE(title(), QStringLiteral("site.txt* - Vestrano (simulated unit)"));
    QCOMPARE(title().count(QLatin1Char('*')), 1);
    QVERIFY(!title().contains(QStringLiteral("unknown")));
  }

  // The meter offers the site's first configured transponder, shows the level in both units and
  // stays a tool window above the main one.
  void alignmentMeterStartsOnTheSitesTransponder() {
    // Before anything is read, the meter offers its "Test: " entry.
    AlignmentMeter* meter = m_window->alignmentMeter();
    QVERIFY(meter->windowFlags().testFlag(Qt::Tool));
    QVERIFY(meter->transponderBox()->currentText().startsWith(QStringLiteral("Test: ")));  // nothing read yet
    connectWindow();
    readFromDevice();
    QCOMPARE(meter->transponderBox()->currentIndex(), 0);
    QVERIFY2(meter->transponderBox()->currentText().startsWith(m_window->transponders()[0].NickName()),
             qPrintable(meter->transponderBox()->currentText()));
    meter->show();
    meter->start();
    // The level must be shown in both dBµV and dBm.
    QTRY_VERIFY_WITH_TIMEOUT(meter->levelText()->text().contains(QStringLiteral("dBµV")), 5000);
    QVERIFY(meter->levelText()->text().contains(QStringLiteral(" dBm")));
    meter->hide();
  }

  void unknownKeyAfterGridEdit() {
    // "%bogus" is not a known keyword: the message names it without "%", yet the value is kept and
    // marks the configuration modified. A known key such as %city shows nothing.
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("unique_id"), QStringLiteral("id %bogus")));
    QCOMPARE(m_prompts->shown.size(), 1);
    QCOMPARE(m_prompts->shown[0].title, QStringLiteral("Error"));
    QCOMPARE(m_prompts->shown[0].icon, QMessageBox::Critical);
    QCOMPARE(m_prompts->shown[0].text,
             QStringLiteral("Unknown key 'bogus' has been found.\nPlease edit it again."));
    QCOMPARE(m_window->genProperties()->unique_id(), QStringLiteral("id %bogus"));
    QVERIFY(m_window->isModified());
    // A known key passes without a word.
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("unique_id"), QStringLiteral("%city")));
    QCOMPARE(m_prompts->shown.size(), 1);
  }

  void logTabReadSelectAndClear() {
    connectWindow();
    m_window->dbTabControl()->setCurrentIndex(MainForm::kLogTabIndex);
    // On the Log tab the write button clears the log, and the open-file button is hidden.
    QCOMPARE(m_window->writeDevButton()->text(), QStringLiteral("Clear log"));
    QVERIFY(m_window->readDbFileButton()->isHidden());
    m_window->readDevButton_Click();
    QAbstractItemModel* list = m_window->logPage()->logListView()->model();
    // The preloaded ring gives at least four rows; reading the log leaves the edited
    // configuration's source untouched.
    QTRY_VERIFY_WITH_TIMEOUT(list->rowCount() >= 4, 5000);
    QCOMPARE(m_window->sourceBox()->text(), QStringLiteral("unknown"));  // edited configuration untouched
    QCOMPARE(list->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Offset time [min]"));
    int monitoring = -1;
    for (int r = 0; r < list->rowCount(); ++r)
      if (list->index(r, 0).data().toString() == QStringLiteral("MONITORING")) monitoring = r;
    QVERIFY(monitoring >= 0);
    QCOMPARE(list->index(monitoring, 1).data().toString(), QStringLiteral("05.10 / 10:31"));
    m_window->logPage()->selectRow(monitoring);
    QTableWidget* tps = m_window->logPage()->logTpsListView();
    QCOMPARE(tps->rowCount(), 3);
    QCOMPARE(tps->item(0, 0)->text(), QStringLiteral("ARD"));
    QCOMPARE(tps->item(0, 1)->text(), QStringLiteral("10"));  // pairs given in transponder order
    QCOMPARE(tps->item(2, 2)->text(), QStringLiteral("25"));
    // The SMS text is built from the keep-alive template "Site %city OK" with the city Lindholm.
    QVERIFY(m_window->logPage()->smsTextBox()->toPlainText().startsWith(QStringLiteral("Site Lindholm OK")));

    m_prompts->answers.enqueue(QMessageBox::Yes);
    m_window->writeDevButton_Click();
    QCOMPARE(m_prompts->shown.last().title, QStringLiteral("Log clearing"));
    // Clearing cannot be undone, so the question defaults to No.
    QCOMPARE(m_prompts->shown.last().defaultButton, QMessageBox::No);
    QCOMPARE(
        m_prompts->shown.last().text,
        QStringLiteral(
            "Are you sure that you want clear whole log from device ?\n This operation is irreversible."));
    QTRY_COMPARE_WITH_TIMEOUT(list->rowCount(), 0, 5000);
    // After the clear, all 0xC000 bytes from 0x13000 read as 0xFF, that is, erased flash.
    QCOMPARE(flashBytes(*m_unit, 0x13000, 0xC000), QByteArray(0xC000, char(0xFF)));
  }

  // The Test view turns on factory-test mode on the worker, and the Debug view turns it off again;
  // only the current view's menu entry is ticked.
  void viewsSwitchAndTick() {
    m_window->ViewTestMenuItem_Click();
    QVERIFY(m_window->viewTestAction()->isChecked());
    QVERIFY(!m_window->viewNormalAction()->isChecked());
    QVERIFY(m_window->worker()->factoryTest());
    m_window->ViewDebugMenuItem_Click();
    QVERIFY(!m_window->worker()->factoryTest());
    QVERIFY(m_window->viewDebugAction()->isChecked());
    m_window->ViewNormalMenuItem_Click();
    QVERIFY(m_window->viewNormalAction()->isChecked());
  }

  void simStatusReportsDriveTheMenuAndPinDialog() {
    using vestrano::State;
    // The status report is emitted as the worker's signal, without the unit. SIM_NEED_PIN opens
    // the PIN dialog, which is accepted because acceptDialogs is set, and the dialog carries the
    // status the test expects as 3.
    State needPin;
    needPin.state = State::SIM_STATUS;
    needPin.simStatus = SIM_NEED_PIN;
    needPin.strData = QStringLiteral("Need PIN");
    m_prompts->acceptDialogs = true;
    int pinStatus = -1;
    m_prompts->onDialog = [&](QDialog* dialog) {
      if (auto* pin = qobject_cast<PinDialog*>(dialog)) pinStatus = pin->simStatus();
    };
    emit m_window->worker()->stateReported(needPin);
    QCOMPARE(m_window->simStatusField()->text(), QStringLiteral("Need PIN"));
    QCOMPARE(m_prompts->dialogsShown, QStringList{"PinDialog"});
    QCOMPARE(pinStatus, 3);

    State ready = needPin;
    // SIM_READY disables "enter PIN" and enables "disable PIN checking"; SIM_UNKNOWN turns both
    // the other way.
    ready.simStatus = SIM_READY;
    ready.strData = QStringLiteral("Ready");
    emit m_window->worker()->stateReported(ready);
    QVERIFY(!m_window->enterPinAction()->isEnabled());
    QVERIFY(m_window->disablePinCheckingAction()->isEnabled());
    State unknown = ready;
    unknown.simStatus = SIM_UNKNOWN;
    emit m_window->worker()->stateReported(unknown);
    QVERIFY(m_window->enterPinAction()->isEnabled());
    QVERIFY(!m_window->disablePinCheckingAction()->isEnabled());
  }

  void progressShowsAndHidesTheBar() {
    // A value below 1000 shows the bar at that value, 1000 hides it, and this negative code brings
    // up the SSL certificate error.
    m_window->OnProgress(500);
    QVERIFY(m_window->progressBar()->isVisible());
    QCOMPARE(m_window->progressBar()->value(), 500);
    m_window->OnProgress(1000);
    QVERIFY(!m_window->progressBar()->isVisible());
    m_window->OnProgress(-912213);
    QCOMPARE(m_prompts->shown.last().text, QStringLiteral("Write SSL certificate to device failed."));
    QCOMPARE(m_prompts->shown.last().title, QStringLiteral("Error"));
  }

  void aboutBoxShowsTheUnitsVersions() {
    QStringList labels;
    // ScriptedPrompts runs onDialog and then answers the dialog itself, so the labels and the
    // screenshot are taken without showing it modally.
    m_prompts->onDialog = [&](QDialog* dialog) {
      if (auto* about = qobject_cast<AboutDialog*>(dialog)) {
        labels = {about->windowTitle(), about->fwLabel->text(), about->bootLabel->text()};
        QVERIFY(about->grab().save(QStringLiteral(SCREENSHOT_DIR "/about.png")));
      }
    };
    m_window->aboutToolStripMenuItem_Click();
    QTRY_COMPARE_WITH_TIMEOUT(labels.size(), 3, 5000);
    // Before connecting, the version labels end after their colon with nothing behind them.
    QCOMPARE(labels, (QStringList{"About Vestrano", "Firmware version: ", "Bootloader version: "}));
    connectWindow();
    labels.clear();
    m_window->aboutToolStripMenuItem_Click();
    QTRY_COMPARE_WITH_TIMEOUT(labels.size(), 3, 5000);
    QCOMPARE(labels, (QStringList{"About Vestrano", "Firmware version: 2.7", "Bootloader version: 1.4"}));
  }

  void settingsOfTheFirstRunAndAfterClosing() {
    // The defaults of a first run: 800x660, not maximized, firmware files looked for in Documents.
    QCOMPARE(m_window->size(), QSize(800, 660));
    QVERIFY(!m_window->isMaximized());
    QCOMPARE(m_window->firmwareDialog().folder,
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The remembered paths and the new size are stored when the window closes. A new window on the
    // same settings folder reads them back; the firmware folder is the folder of the remembered
    // hex file.
    m_window->configDialog().remember(m_dir->filePath(QStringLiteral("cfg/site.txt")));
    m_window->firmwareDialog().remember(m_dir->filePath(QStringLiteral("fw/unit.hex")));
    m_window->resize(900, 700);
    m_window->close();
    // Assigning the new window destroys the old, already closed one.
    m_window = makeWindow(m_prompts, m_dir->filePath(QStringLiteral("settings")));
    QCOMPARE(m_window->size(), QSize(900, 700));
    QCOMPARE(m_window->settings().ConfigFile(), m_dir->filePath(QStringLiteral("cfg/site.txt")));
    QCOMPARE(m_window->configDialog().fileName, QStringLiteral("site.txt"));
    QCOMPARE(m_window->firmwareDialog().folder, m_dir->filePath(QStringLiteral("fw")));
  }

  // The file holds one 4-byte record at 0x1000, and the plan names the range 0x01000-0x013FF
  // around it. The version 2.8 is taken from the file name. The button stays disabled until the
  // update ends, and the box still shows the 2.7 the unit reports.
  void firmwareButtonWaitsForTheVersionReport() {
    connectWindow();
    // One data record in program memory: the plan is shown and accepted.
    const QString hex = m_dir->filePath(QStringLiteral("unit-2.8.hex"));
    QFile file(hex);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(":020000040000FA\n:04100000DEADBEEFB4\n:00000001FF\n");
    file.close();
    m_prompts->openFiles.enqueue(hex);
    m_prompts->answers.enqueue(QMessageBox::Yes);
    m_window->updateFirmwareButton_Click();
    QCOMPARE(m_prompts->openFilters.last(), QStringList{"hex files (*.hex)"});
    QVERIFY(m_prompts->shown.last().text.contains(QStringLiteral("0x01000-0x013FF")));
    QVERIFY(m_prompts->shown.last().text.contains(QStringLiteral("Firmware version: 2.8 (from the file name)")));
    QVERIFY(!m_window->updateFirmwareButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->updateFirmwareButton()->isEnabled(), 5000);
    QCOMPARE(m_window->firmwareBox()->text(), QStringLiteral("2.7"));
  }

  // Renders the window with a configuration on every tab, at two common sizes, for a person to
  // look at.
  void screenshotsOfEveryTab() {
    connectWindow();
    readFromDevice();
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    QDir().mkpath(folder);
    QTabWidget* tabs = m_window->dbTabControl();
    // Files are named "<width>x<height>-tab<index>-<tab text with underscores>.png" in
    // SCREENSHOT_DIR.
    for (const QSize size : {QSize(800, 660), QSize(1280, 800)}) {
      m_window->resize(size);
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // The log is read only while its list is empty, and row 2 is selected so that the detail
        // panes have content.
        if (i == MainForm::kLogTabIndex && m_window->logPage()->logListView()->model()->rowCount() == 0) {
          m_window->readDevButton_Click();
          QTRY_VERIFY_WITH_TIMEOUT(m_window->logPage()->logListView()->model()->rowCount() > 0, 5000);
          m_window->logPage()->selectRow(2);
        }
        // Pending events are processed so that layout and painting are done before the grab.
        QCoreApplication::processEvents();
        const QString name = QStringLiteral("%1/%2x%3-tab%4-%5.png")
                                 .arg(folder)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(i)
                                 .arg(tabs->tabText(i).replace(' ', '_'));
        QVERIFY(m_window->grab().save(name));
      }
    }
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
