// Window-thread latency probe: runs the main window against the simulated unit with wall time
// paced like a real unit, and prints the longest time the window thread could not handle its
// events (a 1 ms heartbeat timer that fires late) while
//   1. a full event-log ring (24,480 records) is read and shown, and
//   2. a .txt configuration is opened and saved while a firmware update runs.
// A figure, not a test: it prints what it measured and fails only when a step never finishes.
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "MainFormImpl.h"
#include "SimulatedDevice.h"
#include "UserPrompts.h"
#include "sim/SimUnit.h"
#include "demo/PacedClock.h"
#include "sim/log/LogRingBuilder.h"
#include "unitlink/Platform.h"
#include "service/SecretStore.h"

namespace {

// Answers every question with its default and every file dialog from a list.
class ProbePrompts : public UserPrompts {
 public:
  QStringList openFiles;
  QStringList saveFiles;
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton = QMessageBox::NoButton) override {
    return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
  }
  QString openFileName(QWidget*, const FileDialogState&, const QStringList&, int) override {
    return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
  }
  QString saveFileName(QWidget*, const FileDialogState&, const QStringList&, int) override {
    return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
  }
  bool exec(QDialog*) override { return false; }
};

class NoSecrets : public vestrano::SecretStore {
 public:
  std::optional<QString> read(const QString&) override { return std::nullopt; }
  bool write(const QString&, const QString&) override { return true; }
};

// The longest gap between two beats of a 1 ms timer, minus the beat itself.
class StallMeter {
 public:
  StallMeter() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      m_longest = std::max(m_longest, now - m_last);
      m_last = now;
    });
  }
  void start() {
    m_longest = 0;
    m_last = 0;  // a handler that blocks right after start counts from here
    m_clock.start();
    m_timer.start();
  }
  double longestStallMs() const { return std::max<double>(0.0, double(m_longest) / 1e6 - 1.0); }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
};

// Runs the window's events until `done` holds; false after `timeoutMs`.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void runFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void fillFullRing(sim::SimUnit& unit) {
  sim::LogRingBuilder ring;
  ring.add(sim::LogEvent::newPage(3, 1));
  for (int i = 0; i < 48 * 510; ++i) ring.add(sim::LogEvent::signalLoss(uint16_t(i % 4096)));
  ring.preload(unit);
}

// 124 KB of firmware at 0x1000 as Intel HEX (32 bytes per line, extended linear addresses).
void writeFirmwareHex(const QString& path) {
  std::ofstream out(path.toStdString());
  uint32_t x = 12345;
  const uint32_t base = 0x1000;
  const uint32_t size = 124 * 1024;
  uint32_t upper = 0xFFFFFFFF;
  for (uint32_t at = 0; at < size; at += 32) {
    const uint32_t address = base + at;
    if ((address >> 16) != upper) {
      upper = address >> 16;
      const unsigned sum = 2 + 4 + (upper >> 8) + (upper & 0xFF);
      char text[32];
      std::snprintf(text, sizeof text, ":02000004%04X%02X\n", upper, (0x100 - (sum & 0xFF)) & 0xFF);
      out << text;
    }
    const unsigned offset = address & 0xFFFF;
    unsigned sum = 32 + (offset >> 8) + (offset & 0xFF);
    char text[16];
    std::snprintf(text, sizeof text, ":20%04X00", offset);
    out << text;
    for (int i = 0; i < 32; ++i) {
      x = x * 1103515245u + 12345u;
      const unsigned char v =
          (at + unsigned(i)) % 1024 < 8 && at % 1024 == 0 ? 0xFF : (unsigned char)(x >> 16);
      std::snprintf(text, sizeof text, "%02X", v);
      out << text;
      sum += v;
    }
    std::snprintf(text, sizeof text, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    out << text;
  }
  out << ":00000001FF\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QTemporaryDir dir;

  std::shared_ptr<sim::SimUnit> unit = createSimulatedUnit();
  useSimulatedUnit(unit);
  unitlink::setClock(std::make_shared<demounit::PacedClock>(unit->sharedClock()));
  fillFullRing(*unit);

  auto prompts = std::make_shared<ProbePrompts>();
  MainFormOptions options;
  options.prompts = prompts;
  options.settings = std::make_unique<vestrano::MyUserSettings>(
      dir.filePath(QStringLiteral("settings")), QStringLiteral("1.0.0"), std::make_unique<NoSecrets>());
  options.arrivalDelayMs = 10;
  auto window = std::make_unique<MainFormImpl>(std::move(options));
  window->resize(1280, 800);
  window->show();
  StallMeter meter;
  bool ok = true;

  window->onActivated();
  ok = runUntil([&] { return !window->firmwareBox()->text().isEmpty(); }, 20000) && ok;

  // 1. A full ring read on the Log tab.
  window->dbTabControl()->setCurrentIndex(MainForm::kLogTabIndex);
  meter.start();
  QElapsedTimer wall;
  wall.start();
  window->readDevButton_Click();
  const bool logShown = runUntil([&] { return window->logMsgList().size() == 48 * 510; }, 60000);
  runFor(200);
  std::printf("%-58s %8.1f ms  (%lld records, %.2f s wall)%s\n",
              "full log ring read: longest window-thread stall", meter.longestStallMs(),
              (long long)window->logMsgList().size(), double(wall.elapsed()) / 1000.0,
              logShown ? "" : "  NOT SHOWN");
  ok = logShown && ok;
  window->dbTabControl()->setCurrentIndex(0);

  // 2. .txt open and save during a firmware update.
  const QString txt = dir.filePath(QStringLiteral("site.txt"));
  prompts->saveFiles << txt;
  window->saveDbFileButton_Click();
  ok = runUntil([&] { return window->sourceBox()->text() == txt; }, 20000) && ok;
  const QString hex = dir.filePath(QStringLiteral("firmware.hex"));
  writeFirmwareHex(hex);
  prompts->openFiles << hex;
  window->updateFirmwareButton_Click();
  runFor(300);  // the update is under way

  meter.start();
  wall.start();
  prompts->openFiles << txt;
  window->readDbFileButton_Click();
  const bool opened =
      runUntil([&] { return window->sourceBox()->text() == txt && !window->isModified(); }, 60000);
  const double openWall = double(wall.elapsed()) / 1000.0;
  runFor(50);  // let the heartbeat see a handler that has just returned
  const double openStall = meter.longestStallMs();
  std::printf("%-58s %8.1f ms  (opened after %.2f s)%s\n",
              ".txt open during a firmware update: longest stall", openStall, openWall,
              opened ? "" : "  NOT OPENED");
  ok = opened && ok;

  window->genProperties()->set_city_name(QStringLiteral("Probe"));
  window->SetModifiedConfig();
  prompts->openFiles << hex;
  window->updateFirmwareButton_Click();
  runFor(300);
  meter.start();
  wall.start();
  window->saveToolStripMenuItem_Click();
  const bool saved = runUntil([&] { return !window->isModified(); }, 60000);
  const double saveWall = double(wall.elapsed()) / 1000.0;
  runFor(50);
  std::printf("%-58s %8.1f ms  (saved after %.2f s)%s\n", ".txt save during a firmware update: longest stall",
              meter.longestStallMs(), saveWall, saved ? "" : "  NOT SAVED");
  ok = saved && ok;

  runUntil([&] { return window->updateFirmwareButton()->isEnabled(); }, 60000);
  window->close();
  window.reset();
  unitlink::setClock(nullptr);
  return ok ? 0 : 1;
}
