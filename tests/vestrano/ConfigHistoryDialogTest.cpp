// File > Configuration history…: every write keeps what the unit held, the dialog lists it with
// its differences to the window's configuration, a restore brings it back byte for byte (and is
// kept itself), and a damaged entry is listed as skipped without stopping anything.
// Help > Save support bundle…: the archive unitctl report writes, from the window.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <Poco/StreamCopier.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipStream.h>
#include <fstream>
#include <sstream>

#include "ConfigHistoryDialog.h"
#include "GuiFixture.h"
#include "PropertyGrid.h"
#include "service/ConfigHistory.h"
#include "service/TraceTail.h"
#include "unitlink/Platform.h"

using vestrano::ConfigHistory;

class ConfigHistoryDialogTest : public QObject {
  Q_OBJECT

 private:
  std::shared_ptr<sim::SimUnit> m_unit;
  std::shared_ptr<ScriptedPrompts> m_prompts;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainFormImpl> m_window;

  // The one unit folder the history holds.
  QString unitFolder() {
    const QStringList units = QDir(ConfigHistory::rootFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return units.size() == 1 ? QDir(ConfigHistory::rootFolder()).filePath(units[0]) : QString();
  }
  vestrano::HistoryListing listing() {
    const QString folder = unitFolder();
    return ConfigHistory::list(folder == ConfigHistory::unitFolder(QString()) ? QString() : QFileInfo(folder).fileName());
  }
  const ShownMessage& lastMessage() const { return m_prompts->shown.constLast(); }
  // Name and content of every file in a zip archive.
  static QMap<QString, QByteArray> unzipped(const QString& path) {
    QMap<QString, QByteArray> files;
    std::ifstream in(path.toStdString(), std::ios::binary);
    const Poco::Zip::ZipArchive archive(in);
    for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it) {
      in.clear();
      Poco::Zip::ZipInputStream file(in, it->second);
      std::ostringstream content;
      Poco::StreamCopier::copyStream(file, content);
      files.insert(QString::fromStdString(it->first), QByteArray::fromStdString(content.str()));
    }
    return files;
  }
  QByteArray configuration() { return flashBytes(*m_unit, 0xE000, 2048); }
  // Both sectors without the trailer the unit stamps on every write.
  QByteArray payload() {
    const QByteArray all = configuration();
    return all.first(1020) + all.mid(1024, 1020);
  }
  void setUnitPlugged(bool plugged) {
    std::lock_guard lock(m_unit->mutex());
    m_unit->setPlugged(plugged);
  }
  void connectAndRead() {
    m_window->onActivated();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->firmwareBox()->text().isEmpty(), 5000);
    m_window->readDevButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->sourceBox()->text(), QStringLiteral("device"), 5000);
  }
  void writeCity(const QString& city) {
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), city));
    m_window->writeDevButton_Click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isWritingDevice(), 5000);
    QCOMPARE(lastMessage().icon, QMessageBox::Information);
  }
  // Opens the history; `look` sees the dialog before it is answered.
  void openHistory(std::function<void(ConfigHistoryDialog&)> look) {
    bool seen = false;
    m_prompts->onDialog = [&](QDialog* d) {
      auto* dialog = qobject_cast<ConfigHistoryDialog*>(d);
      QVERIFY(dialog);
      look(*dialog);
      seen = true;
    };
    m_window->configHistoryMenuItem_Click();
    QTRY_VERIFY_WITH_TIMEOUT(seen, 5000);
    m_prompts->onDialog = nullptr;
  }

 private slots:
  void init() {
    m_unit = makeTestUnit();
    m_prompts = std::make_shared<ScriptedPrompts>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = makeWindow(m_prompts, m_dir->filePath(QStringLiteral("settings")));
    // Each test keeps its history in its own folder (other suites may write the same unit's).
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("data")).toUtf8());
    m_window->show();
  }

  void cleanup() {
    m_prompts->answers.clear();
    m_window->close();
    m_window.reset();
  }

  void withNoUnitConnectedItSaysSo() {
    m_window->configHistoryMenuItem_Click();
    QVERIFY(m_prompts->dialogsShown.isEmpty());
    QCOMPARE(lastMessage().title, QStringLiteral("Configuration history"));
    QVERIFY2(lastMessage().text.startsWith(QStringLiteral("No unit is connected.")), qPrintable(lastMessage().text));
  }

  void aWriteKeepsTheOldConfigurationAndRestoreBringsItBackByteForByte() {
    connectAndRead();
    const QByteArray original = configuration();
    writeCity(QStringLiteral("Sundby"));
    const QByteArray afterFirst = configuration();
    writeCity(QStringLiteral("Torvik"));

    // Newest first: each entry holds what the unit held before that write, named after it.
    int entries = 0;
    openHistory([&](ConfigHistoryDialog& dialog) {
      entries = int(dialog.listing().entries.size());
      QCOMPARE(entries, 2);
      QCOMPARE(dialog.entryList()->topLevelItemCount(), 2);
      const QTreeWidgetItem* oldest = dialog.entryList()->topLevelItem(1);
      QCOMPARE(oldest->text(1), QStringLiteral("window: Write to device"));
      QVERIFY2(oldest->text(2).contains(QStringLiteral("city_name")), qPrintable(oldest->text(2)));
      QCOMPARE(dialog.listing().entries[1].general + dialog.listing().entries[1].transponders, original);
      QCOMPARE(dialog.listing().entries[0].general + dialog.listing().entries[0].transponders, afterFirst);
      // The window holds "Torvik": the oldest entry differs in the city only, named, not shown.
      QVERIFY(dialog.choose(1));
      QVERIFY(dialog.restoreButton()->isEnabled());
      QCOMPARE(dialog.differencesView()->toPlainText(), QStringLiteral("city_name"));
      QVERIFY(!dialog.differencesView()->toPlainText().contains(QStringLiteral("Lindholm")));
    });  // closed: nothing written
    QTest::qWait(100);
    QCOMPARE(m_window->isWritingDevice(), false);

    // The confirmation answered No writes nothing.
    const QByteArray current = configuration();
    m_prompts->acceptDialogs = true;
    openHistory([](ConfigHistoryDialog& dialog) { QVERIFY(dialog.choose(1)); });
    QCOMPARE(lastMessage().title, QStringLiteral("Warning"));
    QCOMPARE(lastMessage().defaultButton, QMessageBox::No);
    QTest::qWait(100);
    QCOMPARE(configuration(), current);

    // Yes: the unit holds the original again, the window shows it, and the restore is kept too.
    m_prompts->answers.enqueue(QMessageBox::Yes);
    openHistory([](ConfigHistoryDialog& dialog) { QVERIFY(dialog.choose(1)); });
    QTRY_COMPARE_WITH_TIMEOUT(lastMessage().icon, QMessageBox::Information, 5000);
    QVERIFY2(lastMessage().text.contains(QStringLiteral("written back")), qPrintable(lastMessage().text));
    // Byte for byte but the trailer, which the unit stamps anew on every write.
    QCOMPARE(payload(), original.first(1020) + original.mid(1024, 1020));
    // The window reads the unit again and shows what it now holds, though the grid's editor was
    // still open on the overwritten city.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->genProperties()->city_name(), QStringLiteral("Lindholm"), 5000);
    QCOMPARE(m_window->propertyGrid()->displayedValue(QStringLiteral("city_name")), QStringLiteral("Lindholm"));
    QCOMPARE(m_window->sourceBox()->text(), QStringLiteral("device"));
    QVERIFY(!m_window->isModified());
    const vestrano::HistoryListing after = listing();
    QCOMPARE(after.entries.size(), 3);
    QVERIFY2(after.entries[0].writer.startsWith(QStringLiteral("window: Restore configuration of")),
             qPrintable(after.entries[0].writer));
    QCOMPARE(after.entries[0].general + after.entries[0].transponders, current);
  }

  void aDamagedEntryIsListedAsSkippedAndTheRestStillRestores() {
    connectAndRead();
    const QByteArray original = configuration();
    writeCity(QStringLiteral("Sundby"));
    const QString folder = unitFolder();
    QVERIFY(!folder.isEmpty());
    QFile broken(QDir(folder).filePath(QStringLiteral("20991231-235959-000-00.json")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QVERIFY(broken.write("{ not json") > 0);
    broken.close();

    // With the Log tab in front, a read from the device reads the log: the restore still shows
    // the configuration.
    m_window->dbTabControl()->setCurrentIndex(MainForm::kLogTabIndex);
    m_prompts->acceptDialogs = true;
    m_prompts->answers.enqueue(QMessageBox::Yes);
    openHistory([](ConfigHistoryDialog& dialog) {
      QCOMPARE(dialog.listing().entries.size(), 1);
      QCOMPARE(dialog.listing().problems.size(), 1);
      QCOMPARE(dialog.entryList()->topLevelItemCount(), 2);
      const QTreeWidgetItem* skipped = dialog.entryList()->topLevelItem(1);
      QCOMPARE(skipped->text(0), QStringLiteral("(skipped)"));
      QVERIFY2(skipped->text(2).contains(QStringLiteral("20991231-235959-000-00")), qPrintable(skipped->text(2)));
      QVERIFY(!skipped->flags().testFlag(Qt::ItemIsSelectable));
      QVERIFY(!dialog.choose(1));
      QVERIFY(dialog.choose(0));
    });
    QTRY_COMPARE_WITH_TIMEOUT(lastMessage().icon, QMessageBox::Information, 5000);
    QCOMPARE(payload(), original.first(1020) + original.mid(1024, 1020));
    QCOMPARE(m_window->genProperties()->city_name(), QStringLiteral("Lindholm"));
    QCOMPARE(m_window->sourceBox()->text(), QStringLiteral("device"));
  }

  // The same replacement of the edited configuration, from a file.
  void openingAFileAfterAGridEditShowsTheFile() {
    connectAndRead();
    const QString saved = m_dir->filePath(QStringLiteral("site.bin"));
    m_prompts->saveFiles.enqueue(saved);
    m_window->saveDbFileButton_Click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->configFile(), saved, 5000);
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("city_name"), QStringLiteral("Sundby")));
    m_prompts->openFiles.enqueue(saved);
    m_window->readDbFileButton_Click();  // the unsaved edit: answered No
    QTRY_COMPARE_WITH_TIMEOUT(m_window->genProperties()->city_name(), QStringLiteral("Lindholm"), 5000);
    QVERIFY(!m_window->isModified());
  }

  // Help > Save support bundle…: built on the worker; without a unit the parts that need one are
  // named with the reason and the archive is written all the same. With one, every part is in it
  // and no secret, and the trace still goes where it went before.
  void theSupportBundleHoldsEveryPartAndNoSecret() {
    // As the program routes it; the worker thread traces too.
    struct Traced {
      QMutex mutex;
      QByteArray text;
    };
    auto traced = std::make_shared<Traced>();
    vestrano::routeTrace([traced](const char* text) {
      QMutexLocker lock(&traced->mutex);
      traced->text += text;
    });
    const auto routeBack = qScopeGuard([] { vestrano::routeTrace(nullptr); });
    auto tracedSoFar = [traced] {
      QMutexLocker lock(&traced->mutex);
      return traced->text;
    };
    auto save = [&](const QString& file) {
      m_prompts->saveFiles.enqueue(file);
      m_window->saveSupportBundleMenuItem_Click();
      QVERIFY(m_window->isSavingSupportBundle());
      QVERIFY(!m_window->supportBundleAction()->isEnabled());
      QTRY_VERIFY_WITH_TIMEOUT(!m_window->isSavingSupportBundle(), 10000);
      QVERIFY(m_window->supportBundleAction()->isEnabled());
      QVERIFY(m_window->statusLabel()->text().isEmpty());
    };

    // No unit until it is plugged in below: the window connects by itself when it is activated,
    // which a loaded machine may let happen at any point of the first saves.
    setUnitPlugged(false);

    // A file that cannot be written: the reason is said, nothing is left behind.
    const QString nowhere = m_dir->filePath(QStringLiteral("missing/support.zip"));
    save(nowhere);
    QCOMPARE(lastMessage().icon, QMessageBox::Critical);
    QVERIFY2(lastMessage().text.contains(QStringLiteral("No such file or directory")), qPrintable(lastMessage().text));
    QVERIFY(!QFileInfo::exists(nowhere));

    const QString alone = m_dir->filePath(QStringLiteral("alone.zip"));
    save(alone);
    QCOMPARE(lastMessage().icon, QMessageBox::Warning);
    QVERIFY2(lastMessage().text.contains(QDir::toNativeSeparators(alone)), qPrintable(lastMessage().text));
    QVERIFY2(lastMessage().text.contains(QStringLiteral("configuration.txt: no unit could be reached")),
             qPrintable(lastMessage().text));
    QVERIFY(unzipped(alone).value(QStringLiteral("parts.txt")).contains("versions.txt: included"));

    setUnitPlugged(true);
    connectAndRead();
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("PIN"), QStringLiteral("1234")));
    QVERIFY(m_window->propertyGrid()->editValue(QStringLiteral("sim_apn"), QStringLiteral("internet,alice,s3cr3tpw")));
    m_window->writeDevButton_Click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isWritingDevice(), 5000);
    QCOMPARE(lastMessage().icon, QMessageBox::Information);
    QVERIFY(configuration().contains("s3cr3tpw"));  // the unit holds the secrets the bundle must not

    const QString bundle = m_dir->filePath(QStringLiteral("support.zip"));
    save(bundle);
    QCOMPARE(lastMessage().icon, QMessageBox::Information);
    QVERIFY2(lastMessage().text.contains(QDir::toNativeSeparators(bundle)), qPrintable(lastMessage().text));
    QCOMPARE(QFileInfo(bundle).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                 QFile::WriteOther),
             QFile::Permissions());
    const QMap<QString, QByteArray> files = unzipped(bundle);
    QCOMPARE(files.keys(), (QStringList{"configuration.txt", "eventlog.csv", "parts.txt", "selftest.txt", "sim.txt",
                                        "trace.txt", "unit.txt", "versions.txt"}));
    QVERIFY2(!files[QStringLiteral("parts.txt")].contains("not read"), files[QStringLiteral("parts.txt")].constData());
    QByteArray all;
    for (const QByteArray& content : files) all += content;
    for (const char* expected : {"vestrano ", "Qt 6.", "Connection: simulated unit", "Serial number: ",
                                 "city=\"Lindholm\"", "sim_pin=  ", "sim_apn=\"internet,***,***\"",
                                 "number,event,date_time", "flash: passed", "SIM status: ", "uart wr:"})
      QVERIFY2(all.contains(expected), expected);
    // The PIN appears nowhere; the test site's phone number (+4712345678) holds the same digits.
    for (qsizetype at = all.indexOf("1234"); at >= 0; at = all.indexOf("1234", at + 1))
      QVERIFY2(at >= 3 && all.mid(at - 3, 3) == "+47", all.mid(std::max<qsizetype>(0, at - 40), 80).constData());
    QVERIFY(!all.contains("s3cr3tpw"));
    QVERIFY(!all.contains("alice"));

    // The trace still reaches the output it had before the bundle.
    unitlink::trace("after the bundle\n");
    QVERIFY(tracedSoFar().contains("after the bundle\n"));
    QVERIFY(vestrano::traceTail().contains("after the bundle\n"));
  }
};

QTEST_MAIN(ConfigHistoryDialogTest)
#include "ConfigHistoryDialogTest.moc"
