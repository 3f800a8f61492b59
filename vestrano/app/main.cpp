// vestrano [--simulate [--simulate-reset]] [--verbose] [FILE]: the desktop program; with --simulate
// it runs against the demonstration unit of `unitctl --simulate` (the same state file) and offers
// a "Simulator" menu to plug and unplug it. FILE (.bin or .txt) is opened at start.
#include <QApplication>
#include <QCommandLineParser>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "MainFormImpl.h"
#include "SimulatedDevice.h"
#include "sim/SimUnit.h"
#include "unitlink/Platform.h"
#include "service/DeviceWatcher.h"

namespace {

struct Options {
  bool simulate = false;
  bool reset = false;
  bool verbose = false;
  QString file;
};

void describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("Configure, test and service the Vestrano unit."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(
      {QStringLiteral("simulate"), QStringLiteral("Run against the simulated demo unit instead of USB.")});
  parser.addOption({QStringLiteral("simulate-reset"),
                    QStringLiteral("Start the simulated unit over (implies --simulate).")});
  parser.addOption({QStringLiteral("verbose"),
                    QStringLiteral("Show the diagnostic lines of the program and of the device library on the standard output.")});
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("Configuration file to open (.bin or .txt)."),
                               QStringLiteral("[file]"));
}

Options optionsFrom(const QCommandLineParser& parser) {
  Options o;
  o.reset = parser.isSet(QStringLiteral("simulate-reset"));
  o.simulate = o.reset || parser.isSet(QStringLiteral("simulate"));
  o.verbose = parser.isSet(QStringLiteral("verbose"));
  if (!parser.positionalArguments().isEmpty()) o.file = parser.positionalArguments().constFirst();
  return o;
}

// --help and --version answer before any window exists, so they work without a display.
std::optional<int> answeredWithoutWindow(int argc, char* argv[]) {
  QCoreApplication core(argc, argv);
  QCommandLineParser parser;
  describe(parser);
  parser.parse(QCoreApplication::arguments());  // the window toolkit's own options are checked later
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(qPrintable(parser.helpText()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("vestrano %s\n", VESTRANO_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // The toolkit's options have one dash; an unknown "--" option is a mistake of ours to report.
  for (const QString& arg : QCoreApplication::arguments().mid(1)) {
    if (arg == QLatin1String("--")) break;
    const QString name = arg.mid(2).section(QLatin1Char('='), 0, 0);
    if (arg.startsWith(QLatin1String("--")) && parser.unknownOptionNames().contains(name)) {
      std::fprintf(stderr, "vestrano: unknown option '%s' (see vestrano --help)\n", qPrintable(arg));
      return 1;
    }
  }
  return std::nullopt;
}

// The window program's standard output carries diagnostics only: without --verbose it goes to
// /dev/null, whoever writes there. Kept as it was when /dev/null cannot be opened.
void silenceStandardOutput() {
  std::fflush(stdout);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral("Vestrano"));
  QCoreApplication::setOrganizationName(QStringLiteral("Vestrano"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VESTRANO_VERSION));
  if (const auto exitCode = answeredWithoutWindow(argc, argv)) return *exitCode;

  QApplication app(argc, argv);
  QCommandLineParser parser;
  describe(parser);
  parser.process(app);  // unknown options: a message and exit code 1
  const Options options = optionsFrom(parser);
  const bool reset = options.reset;
  const bool simulate = options.simulate;
  // The library's trace (modem traffic among it) and the program's own diagnostic lines (log
  // records, device arrivals, worker steps) stay off the terminal unless asked; errors still go
  // to the error output.
  if (!options.verbose) {
    unitlink::setTraceSink([](const char*) {});
    silenceStandardOutput();
  }

  std::optional<demounit::DemoUnit> demo;
  std::shared_ptr<sim::SimUnit> unit;
  if (simulate) {
    std::string error;
    demo = openSimulatedDemoUnit(reset, error);
    if (!demo) {
      std::fprintf(stderr, "vestrano: the simulated unit cannot be used: %s\n", error.c_str());
      return 1;
    }
    unit = demo->parts.unit;
  }

  int result = 0;
  {
    MainFormImpl window;
    vestrano::DeviceWatcher watcher(nullptr, !simulate);
    QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceArrived, &window, [&window](const QString& name) { window.onDeviceArrived(name); });
    QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceRemoved, &window, [&window] { window.onDeviceRemoved(); });

    if (simulate) {
      // One device job at a time holds the state file, as unitctl does for a whole command.
      window.worker()->setRequestGuard([&demo] { return lockSimulatedDemoUnit(*demo); });
      window.setWindowTitle(window.windowTitle() + QStringLiteral(" (simulated unit)"));
      QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Simulator"));
      QAction* plug = menu->addAction(QStringLiteral("Plug in the unit"));
      QAction* unplug = menu->addAction(QStringLiteral("Unplug the unit"));
      plug->setEnabled(false);
      QObject::connect(plug, &QAction::triggered, &window, [&, plug, unplug] {
        {
          std::lock_guard lock(unit->mutex());
          unit->setPlugged(true);
        }
        plug->setEnabled(false);
        unplug->setEnabled(true);
        watcher.plug();
      });
      QObject::connect(unplug, &QAction::triggered, &window, [&, plug, unplug] {
        {
          std::lock_guard lock(unit->mutex());
          unit->setPlugged(false);
        }
        plug->setEnabled(true);
        unplug->setEnabled(false);
        watcher.unplug();
      });
      menu->addSeparator();
      QObject::connect(menu->addAction(QStringLiteral("Dish offset…")), &QAction::triggered, &window, [&] {
        bool ok = false;
        const double degrees = QInputDialog::getDouble(
            &window, QStringLiteral("Dish offset"), QStringLiteral("Degrees off the satellite (level and lock fall):"),
            demo->parts.demod->dishOffsetDeg(), 0.0, 10.0, 1, &ok, Qt::WindowFlags(), 0.1);
        if (!ok) return;
        std::lock_guard lock(unit->mutex());
        demo->parts.demod->setDishOffsetDeg(degrees);
      });
    }

    window.show();
    if (!options.file.isEmpty() && !window.MainForm_DragDrop({QUrl::fromLocalFile(options.file)})) {
      std::fprintf(stderr, "vestrano: cannot open %s\n", qPrintable(options.file));
      QMessageBox::critical(
          &window, QStringLiteral("Error"),
          QStringLiteral("Cannot open %1: not a configuration file (.bin or .txt).").arg(options.file));
    }
    result = app.exec();
  }
  // The window has stopped the worker: the unit is idle and its state can be kept.
  if (demo) lockSimulatedDemoUnit(*demo);  // saves what the last jobs left, under the lock
  return result;
}
