/*
 * Attaches the window of a simulated run to its units: every worker request is guarded by
 * `SimulatedUnits::guardJob`, the title names the simulated units, and a "Simulator" menu gets
 * plug, unplug and dish offset actions per unit. Plug and unplug change the unit's state first,
 * then refresh which of the two actions is enabled, then tell the device watcher of the unit's
 * node, as a kernel event would. The dish offset goes straight to the unit's demodulator under the
 * unit's mutex. The window, watcher and units are captured by reference, so all three must outlive
 * the menu.
 */
#include "SimulatorMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <mutex>

#include "MainFormImpl.h"
#include "SimulatedDevice.h"
#include "service/DeviceWatcher.h"

namespace {

// Plug, unplug and dish offset of unit `number`, added to `menu`.
void addUnitActions(QMenu* menu, int number, MainFormImpl& window, vestrano::DeviceWatcher& watcher,
                    SimulatedUnits& units) {
  QAction* plug = menu->addAction(MainFormImpl::tr("Plug in the unit"));
  QAction* unplug = menu->addAction(MainFormImpl::tr("Unplug the unit"));
  plug->setObjectName(QStringLiteral("simulatorPlug%1").arg(number));
  unplug->setObjectName(QStringLiteral("simulatorUnplug%1").arg(number));
  // Exactly one of the two actions is enabled at a time, read back from the units after every
  // change.
  const auto showPlugged = [&units, number, plug, unplug] {
    const bool plugged = units.isPlugged(number);
    plug->setEnabled(!plugged);
    unplug->setEnabled(plugged);
  };
  showPlugged();
  // The node is read after `setPlugged`, so the watcher hears of the plug just made.
  QObject::connect(plug, &QAction::triggered, &window, [&units, &watcher, number, showPlugged] {
    units.setPlugged(number, true);
    showPlugged();
    watcher.plug(units.node(number));
  });
  QObject::connect(unplug, &QAction::triggered, &window, [&units, &watcher, number, showPlugged] {
    units.setPlugged(number, false);
    showPlugged();
    watcher.unplug(units.node(number));
  });
  menu->addSeparator();
  // The window is the connection's context, so the action stops working once the window is gone.
  QObject::connect(menu->addAction(MainFormImpl::tr("Dish offset…")), &QAction::triggered, &window,
                   [&window, &units, number] {
                     const sim::SimulatedUnit& parts = units.unit(number).parts;
                     bool ok = false;
                     // From 0 to 10 degrees in steps of 0.1, starting at the demodulator's current
                     // offset.
                     const double degrees = QInputDialog::getDouble(
                         &window, MainFormImpl::tr("Dish offset"),
                         MainFormImpl::tr("Degrees off the satellite (level and lock fall):"),
                         parts.demod->dishOffsetDeg(), 0.0, 10.0, 1, &ok, Qt::WindowFlags(), 0.1);
                     if (!ok) return;
                     // Held so the offset does not change while other code holds the same unit's
                     // mutex.
                     std::lock_guard lock(parts.unit->mutex());
                     parts.demod->setDishOffsetDeg(degrees);
                   });
}

}  // namespace

void attachSimulatedUnits(MainFormImpl& window, vestrano::DeviceWatcher& watcher, SimulatedUnits& units) {
  // Each worker request holds what `guardJob` returns, so the units it talks to stay locked until
  // it is done.
  window.worker()->setRequestGuard([&units] { return units.guardJob(); });
  const int count = units.count();
  // One unit gets a plain suffix; several use the `%n` plural form, e.g. " (3 simulated units)".
  window.setWindowTitle(window.windowTitle() +
                        (count == 1 ? MainFormImpl::tr(" (simulated unit)")
                                    : MainFormImpl::tr(" (%n simulated units)", nullptr, count)));
  QMenu* menu = window.menuBar()->addMenu(MainFormImpl::tr("Simulator"));
  if (count == 1) {
    addUnitActions(menu, 1, window, watcher, units);
    return;
  }
  // Several units: one submenu each, such as "Unit 2 (port …)", holding the same actions as the
  // single-unit menu.
  for (int number = 1; number <= count; ++number)
    addUnitActions(menu->addMenu(MainFormImpl::tr("Unit %1 (port %2)").arg(number).arg(units.port(number))),
                   number, window, watcher, units);
}
