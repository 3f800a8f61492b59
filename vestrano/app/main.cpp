// vestrano [--simulate [--simulate-reset]] [--verbose] [FILE]: the desktop program; with --simulate
// it runs against the demonstration units of `unitctl --simulate` (the same state files,
// VESTRANO_SIM_UNITS of them) and offers a "Simulator" menu to plug and unplug them. FILE (.bin
// or .txt) is opened at start.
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
#include "SimulatorMenu.h"
#include "Translations.h"
#include "sim/SimUnit.h"
#include "unitlink/Platform.h"
#include "service/DeviceWatcher.h"
#include "service/TraceTail.h"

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
  // The windows' texts in the user's language; --help above stays English, like the manual page
  // made from it.
  if (!vestrano::installTranslations(vestrano::chosenLanguage(), vestrano::translationsFolder()))
    std::fprintf(stderr, "vestrano: the translation for %s cannot be loaded from %s; texts stay English\n",
                 qPrintable(vestrano::chosenLanguage().name()), qPrintable(vestrano::translationsFolder()));
  QCommandLineParser parser;
  describe(parser);
  parser.process(app);  // unknown options: a message and exit code 1
  const Options options = optionsFrom(parser);
  const bool reset = options.reset;
  const bool simulate = options.simulate;
  // The library's trace (modem traffic among it) and the program's own diagnostic lines (log
  // records, device arrivals, worker steps) stay off the terminal unless asked; errors still go
  // to the error output.
  // The service keeps the last lines either way, for the support bundle.
  if (options.verbose) {
    vestrano::routeTrace(nullptr);
  } else {
    vestrano::routeTrace([](const char*) {});
    silenceStandardOutput();
  }

  std::unique_ptr<SimulatedUnits> units;
  if (simulate) {
    std::string error;
    units = SimulatedUnits::open(reset, error);
    if (!units) {
      std::fprintf(stderr, "vestrano: the simulated units cannot be used: %s\n", error.c_str());
      return 1;
    }
  }

  int result = 0;
  {
    MainFormImpl window;
    vestrano::DeviceWatcher watcher(nullptr, !simulate);
    QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceArrived, &window, [&window](const QString& name) { window.onDeviceArrived(name); });
    QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceRemoved, &window, [&window](const QString& name) { window.onDeviceRemoved(name); });
    if (units) attachSimulatedUnits(window, watcher, *units);

    window.show();
    if (!options.file.isEmpty() && !window.MainForm_DragDrop({QUrl::fromLocalFile(options.file)})) {
      std::fprintf(stderr, "vestrano: cannot open %s\n", qPrintable(options.file));
      QMessageBox::critical(
          &window, QCoreApplication::translate("MainFormImpl", "Error"),
          QCoreApplication::translate("MainFormImpl", "Cannot open %1: not a configuration file (.bin or .txt).").arg(options.file));
    }
    result = app.exec();
  }
  // The window has stopped the worker: the units are idle and their state can be kept.
  if (units) units->keepChanges();  // what the last jobs left, under the lock
  return result;
}
