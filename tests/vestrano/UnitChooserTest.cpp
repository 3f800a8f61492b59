// Several demo units in the window (VESTRANO_SIM_UNITS, as `vestrano --simulate` runs them):
// "connect" asks which unit, the chosen one is the one talked to and the title names it, Cancel
// connects nothing, pulling the chosen unit out leaves no unit (never another one in its place),
// and a device job holds the state file of the unit it talks to only.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <future>

#include "GuiFixture.h"
#include "SimulatedDevice.h"
#include "SimulatorMenu.h"
#include "UnitChooserDialog.h"
#include "demo/DemoStation.h"
#include "service/DeviceWatcher.h"
#include "service/UnitLink.h"

namespace {

const QString kSerial1 = QStringLiteral("VST2607DEMO00042");
const QString kSerial2 = QStringLiteral("VST2607DEMO00043");

struct ChooserRow {
  QString serial, port, node;
  bool operator==(const ChooserRow&) const = default;
};

}  // namespace

class UnitChooserTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<SimulatedUnits> m_units;
  std::shared_ptr<ScriptedPrompts> m_prompts;
  std::unique_ptr<vestrano::DeviceWatcher> m_watcher;
  std::unique_ptr<MainFormImpl> m_window;
  QList<QList<ChooserRow>> m_chooserRows;  // what each chooser shown listed
  QList<int> m_proposed;                   // and the row it proposed
  int m_choice = 1;                        // the row picked when a chooser is accepted

  // The window of `vestrano --simulate` with `count` units, as main() puts it together.
  // False, saying why, when the units cannot be opened.
  bool openWindow(int count) {
    qputenv("VESTRANO_SIM_UNITS", QByteArray::number(count));
    std::string error;
    m_units = SimulatedUnits::open(false, error);
    if (!m_units) {
      qWarning("%s", error.c_str());
      return false;
    }
    m_prompts = std::make_shared<ScriptedPrompts>();
    m_prompts->onDialog = [this](QDialog* dialog) { lookAtChooser(dialog); };
    m_window = makeWindow(m_prompts, m_dir->filePath(QStringLiteral("settings")));
    m_watcher = std::make_unique<vestrano::DeviceWatcher>(nullptr, false);
    MainFormImpl* window = m_window.get();
    connect(m_watcher.get(), &vestrano::DeviceWatcher::deviceArrived, window,
            [window](const QString& name) { window->onDeviceArrived(name); });
    connect(m_watcher.get(), &vestrano::DeviceWatcher::deviceRemoved, window,
            [window](const QString& name) { window->onDeviceRemoved(name); });
    attachSimulatedUnits(*m_window, *m_watcher, *m_units);
    m_window->show();
    return true;
  }

  void lookAtChooser(QDialog* dialog) {
    auto* chooser = qobject_cast<UnitChooserDialog*>(dialog);
    QVERIFY(chooser);
    auto* list = chooser->findChild<QTreeWidget*>();
    QList<ChooserRow> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = list->topLevelItem(i);
      rows.append({item->text(0), item->text(1), item->text(2)});
    }
    m_chooserRows.append(rows);
    m_proposed.append(list->indexOfTopLevelItem(list->currentItem()));
    list->setCurrentItem(list->topLevelItem(m_choice));
    const QString suffix = QString::fromLocal8Bit(qgetenv("VESTRANO_SCREENSHOT_SUFFIX"));
    QVERIFY(chooser->grab().save(QStringLiteral(SCREENSHOT_DIR "/unit-chooser%1.png").arg(suffix)));
  }

  void unplug(int number) {
    m_window->findChild<QAction*>(QStringLiteral("simulatorUnplug%1").arg(number))->trigger();
  }
  void plug(int number) {
    m_window->findChild<QAction*>(QStringLiteral("simulatorPlug%1").arg(number))->trigger();
  }
  bool connected() const { return m_window->connectButton()->text() == QStringLiteral("disconnect"); }
  QString title() const { return m_window->windowTitle().remove(QStringLiteral("[*]")); }

  // Runs `job` on the worker behind everything queued so far and waits for its result.
  template <typename T>
  T onWorker(std::function<T(vestrano::UnitLink&)> job) {
    std::optional<T> result;
    m_window->worker()->call<T>(m_window.get(), std::move(job), [&result](T value) { result = value; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, 10000)) return T();
    return *result;
  }
  // The serial number of the unit the library talks to; "(none)" when it reaches no unit.
  QString reachedSerial() {
    return onWorker<QString>([](vestrano::UnitLink& link) {
      return link.connect(false) ? link.readSerialNumber() : QStringLiteral("(none)");
    });
  }

 private slots:
  void initTestCase() {
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    qputenv("VESTRANO_SIM_VIRTUAL_TIME", "1");
  }

  void init() {
    m_dir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", m_dir->filePath(QStringLiteral("state")).toLocal8Bit());
    m_chooserRows.clear();
    m_proposed.clear();
    m_choice = 1;
  }

  void cleanup() {
    if (m_window) m_window->close();
    m_window.reset();
    m_watcher.reset();
    vestrano::UnitLink::getInstance().disconnect();
    vestrano::UnitLink::getInstance().chooseUnit(QString());
    m_units.reset();
  }

  void connectAsksWhichUnitAndTalksToTheChosenOneOnly() {
    QVERIFY(openWindow(2));
    m_prompts->acceptDialogs = true;
    m_window->connectButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 10000);
    QCOMPARE(m_chooserRows.size(), 1);
    const QList<ChooserRow> both{{kSerial1, QStringLiteral("0-1"), QStringLiteral("sim1")},
                                 {kSerial2, QStringLiteral("0-2"), QStringLiteral("sim2")}};
    QCOMPARE(m_chooserRows[0], both);
    QCOMPARE(m_proposed[0], 0);
    QCOMPARE(reachedSerial(), kSerial2);
    QCOMPARE(title(), QStringLiteral("unit %1 - Vestrano (2 simulated units)").arg(kSerial2));

    // Another unit coming and going leaves the connection as it is.
    unplug(1);
    plug(1);
    QTest::qWait(50);  // past the arrival delay
    QVERIFY(connected());
    QCOMPARE(m_chooserRows.size(), 1);
    QCOMPARE(reachedSerial(), kSerial2);

    // The chosen unit pulled out: no unit, and no other one in its place.
    unplug(2);
    QVERIFY(!connected());
    QCOMPARE(title(), QStringLiteral("Vestrano (2 simulated units)"));
    m_window->onActivated();
    QCOMPARE(reachedSerial(), QStringLiteral("(none)"));
    QVERIFY(!connected());

    // Plugged back, it is asked for again among the two, and proposed first.
    plug(2);
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 10000);
    QCOMPARE(m_chooserRows.size(), 2);
    QCOMPARE(m_chooserRows[1], both);
    QCOMPARE(m_proposed[1], 1);
    QCOMPARE(reachedSerial(), kSerial2);
  }

  void cancelConnectsNothing() {
    QVERIFY(openWindow(2));
    m_window->connectButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_chooserRows.size(), 1, 10000);
    m_window->onActivated();  // no choice made: activation connects no unit either
    QVERIFY(onWorker<bool>([](vestrano::UnitLink&) { return true; }));  // what was queued has run
    QVERIFY(!connected());
    QVERIFY(m_window->firmwareBox()->text().isEmpty());
    QCOMPARE(title(), QStringLiteral("Vestrano (2 simulated units)"));
  }

  void oneUnitConnectsWithoutAsking() {
    QVERIFY(openWindow(1));
    m_window->connectButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 10000);
    QVERIFY(m_prompts->dialogsShown.isEmpty());
    QCOMPARE(reachedSerial(), kSerial1);
    QCOMPARE(title(), QStringLiteral("Vestrano (simulated unit)"));
  }

  // A unit another program holds for long (a monitor) does not hold up the window's start.
  void theStartWaitsForNoUnitInUseElsewhere() {
    QVERIFY(openWindow(2));  // the units' state files are made
    cleanup();
    demounit::StateLock elsewhere(demounit::simStateFile(2));
    QVERIFY(elsewhere.ok());
    QVERIFY(openWindow(2));
  }

  // Another program (unitctl) may use unit 1 while the window's job talks to unit 2.
  void aJobHoldsTheStateFileOfItsUnitOnly() {
    QVERIFY(openWindow(2));
    m_prompts->acceptDialogs = true;
    m_window->connectButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 10000);
    std::promise<void> gate;
    std::promise<void> running;
    m_window->worker()->call<bool>(
        m_window.get(),
        [opened = gate.get_future().share(), &running](vestrano::UnitLink&) {
          running.set_value();
          opened.wait();
          return true;
        },
        [](bool) {});
    running.get_future().wait();
    const auto tryLock = [](int number) {
      return demounit::StateLock(demounit::simStateFile(number), std::chrono::milliseconds(0), {}).ok();
    };
    const bool unit1Free = tryLock(1), unit2Free = tryLock(2);
    gate.set_value();
    QVERIFY(unit1Free);
    QVERIFY(!unit2Free);
    QCOMPARE(reachedSerial(), kSerial2);
    QTRY_VERIFY_WITH_TIMEOUT(tryLock(2), 10000);  // let go once the job is done
  }
};

QTEST_MAIN(UnitChooserTest)
#include "UnitChooserTest.moc"
