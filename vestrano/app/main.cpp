// vestrano [--simulate [--simulate-reset]]: the desktop program; with --simulate it runs against
// the demonstration unit of `unitctl --simulate` (the same state file) and offers a "Simulator"
// menu to plug and unplug it.
#include <QApplication>
#include <QMenuBar>
#include <QStringList>

#include <cstdio>
#include <optional>

#include "MainFormImpl.h"
#include "SimulatedDevice.h"
#include "sim/SimUnit.h"
#include "vestrano/core/DeviceWatcher.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vestrano"));
  QApplication::setOrganizationName(QStringLiteral("Vestrano"));
  QApplication::setApplicationVersion(QStringLiteral(VESTRANO_VERSION));
  const bool reset = app.arguments().contains(QStringLiteral("--simulate-reset"));
  const bool simulate = reset || app.arguments().contains(QStringLiteral("--simulate"));

  std::optional<sim::demo::DemoUnit> demo;
  std::shared_ptr<sim::SimUnit> unit;
  if (simulate) {
    demo = openSimulatedDemoUnit(reset);
    unit = demo->parts.unit;
  }

  int result = 0;
  {
    MainFormImpl window;
    vestrano::DeviceWatcher watcher(nullptr, !simulate);
    QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceArrived, &window, [&window](const QString& name) { window.onDeviceArrived(name); });
    QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceRemoved, &window, [&window] { window.onDeviceRemoved(); });

    if (simulate) {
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
    }

    window.show();
    result = app.exec();
  }
  // The window has stopped the worker: the unit is idle and its state can be kept.
  if (demo) {
    std::string error;
    if (!sim::demo::saveDemoUnit(*demo, &error))
      std::fprintf(stderr, "vestrano: the simulated unit's state was not saved: %s\n", error.c_str());
  }
  return result;
}
