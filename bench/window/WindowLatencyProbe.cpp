// Window-thread latency probe: runs the main window against the simulated unit with wall time
// paced like a real unit, and prints the longest time the window thread could not handle its
// events (a 1 ms heartbeat timer that fires late, the event loop running in exec()) while
//   1. a full event-log ring (24,480 records) is read and shown, and
//   2. a .txt configuration is opened and saved while a firmware update runs.
// After each step the same heartbeat runs as long again over an empty window (the control: what
// this machine's scheduling alone costs), and the ratio of the two is printed. Each step is run
// `runs` times (default 3): min / median. A figure, not a test: it fails only when a step never
// finishes.   build/bench/window/bench_window_latency [runs]
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                      QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton = QMessageBox::NoButton) override {
    // The firmware update is confirmed; any other question is declined.
    if (buttons.testFlag(QMessageBox::Yes) && text.contains(QStringLiteral("firmware"), Qt::CaseInsensitive))
      return QMessageBox::Yes;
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
  void stop() { m_timer.stop(); }
  double longestStallMs() const { return std::max<double>(0.0, double(m_longest) / 1e6 - 1.0); }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
};

// Runs the event loop (exec) until `done` holds, looked at every 5 ms; false after `timeoutMs`.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  QElapsedTimer t;
  t.start();
  bool met = false;
  QObject::connect(&check, &QTimer::timeout, [&] {
    met = done();
    if (met || t.elapsed() > timeoutMs) loop.quit();
  });
  check.start(5);
  loop.exec();
  return met;
}

void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

struct Spread {
  double min = 0, median = 0;
};
Spread spreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2]};
}

// One step's stalls and its control's, over the runs.
struct StepFigures {
  std::vector<double> stall, control, ratio, wall;
  bool finished = true;
};

// The control: the heartbeat alone for `ms` with an empty window shown (the main window idles).
double controlStall(QWidget& empty, int ms) {
  empty.show();
  StallMeter meter;
  meter.start();
  runFor(std::max(ms, 200));
  meter.stop();
  empty.hide();
  return meter.longestStallMs();
}

void printStep(const char* what, const StepFigures& f) {
  const Spread stall = spreadOf(f.stall), control = spreadOf(f.control), ratio = spreadOf(f.ratio),
               wall = spreadOf(f.wall);
  std::printf("%-40s %7.1f %7.1f  %7.1f %7.1f  %6.1f %6.1f  %8.1f%s\n", what, stall.min, stall.median, control.min,
              control.median, ratio.min, ratio.median, wall.median, f.finished ? "" : "  NOT FINISHED");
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
  QWidget empty;
  empty.resize(1280, 800);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  StallMeter meter;
  bool ok = true;

  window->onActivated();
  ok = runUntil([&] { return !window->firmwareBox()->text().isEmpty(); }, 20000) && ok;

  const QString txt = dir.filePath(QStringLiteral("site.txt"));
  prompts->saveFiles << txt;
  window->saveDbFileButton_Click();
  ok = runUntil([&] { return window->sourceBox()->text() == txt; }, 20000) && ok;
  const QString hex = dir.filePath(QStringLiteral("firmware.hex"));
  writeFirmwareHex(hex);

  // Runs `step` with the heartbeat on; `done` says when the window shows its result.
  auto measureStep = [&](StepFigures& figures, const std::function<void()>& step, const std::function<bool()>& done) {
    meter.start();
    QElapsedTimer wall;
    wall.start();
    step();
    const bool finished = runUntil(done, 60000);
    const double ms = double(wall.nsecsElapsed()) / 1e6;
    runFor(50);  // let the heartbeat see a handler that has just returned
    meter.stop();
    const double stall = meter.longestStallMs();
    const double control = controlStall(empty, int(ms));
    figures.stall.push_back(stall);
    figures.control.push_back(control);
    figures.ratio.push_back(stall / std::max(control, 0.1));
    figures.wall.push_back(ms);
    figures.finished = figures.finished && finished;
  };

  StepFigures logRead, txtOpen, txtSave;
  int openedDuringUpdate = 0, savedDuringUpdate = 0;
  // 1. A full ring read on the Log tab.
  window->dbTabControl()->setCurrentIndex(MainForm::kLogTabIndex);
  for (int run = 0; run < runs; ++run) {
    const vestrano::LogMsg* shownBefore = window->logMsgList().constData();
    measureStep(logRead, [&] { window->readDevButton_Click(); }, [&] {
      return window->logMsgList().constData() != shownBefore && window->logMsgList().size() == 48 * 510;
    });
  }
  window->dbTabControl()->setCurrentIndex(0);
  for (int run = 0; run < runs; ++run) {

    // 2. .txt open and save during a firmware update.
    prompts->openFiles << hex;
    window->updateFirmwareButton_Click();
    runFor(300);  // the update is under way
    prompts->openFiles << txt;
    measureStep(txtOpen, [&] { window->readDbFileButton_Click(); },
                [&] { return window->sourceBox()->text() == txt && !window->isModified(); });
    // The figure counts only when the update was still running when the file was shown.
    if (!window->updateFirmwareButton()->isEnabled()) ++openedDuringUpdate;
    ok = runUntil([&] { return window->updateFirmwareButton()->isEnabled(); }, 60000) && ok;

    window->genProperties()->set_city_name(QStringLiteral("Probe %1").arg(run));
    window->SetModifiedConfig();
    prompts->openFiles << hex;
    window->updateFirmwareButton_Click();
    runFor(300);
    measureStep(txtSave, [&] { window->saveToolStripMenuItem_Click(); }, [&] { return !window->isModified(); });
    if (!window->updateFirmwareButton()->isEnabled()) ++savedDuringUpdate;
    ok = runUntil([&] { return window->updateFirmwareButton()->isEnabled(); }, 60000) && ok;
  }

  std::printf("%-40s %15s  %15s  %13s  %8s\n", "longest window-thread stall (ms)", "window min/med",
              "control min/med", "ratio min/med", "wall ms");
  printStep("full log ring read and shown", logRead);
  printStep(".txt open during a firmware update", txtOpen);
  printStep(".txt save during a firmware update", txtSave);
  std::printf("the .txt was opened while the update still ran in %d of %d runs, saved in %d of %d\n",
              openedDuringUpdate, runs, savedDuringUpdate, runs);
  std::printf("control: the same 1 ms heartbeat over an empty window for as long, in the same run; %d runs;\n"
              "wall ms: median milliseconds until the window showed the result.\n",
              runs);
  ok = logRead.finished && txtOpen.finished && txtSave.finished && ok;

  window->close();
  window.reset();
  unitlink::setClock(nullptr);
  return ok ? 0 : 1;
}
