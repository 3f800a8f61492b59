#include "UnitArrival.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <clocale>
#include <functional>

#include "service/DeviceWatcher.h"
#include "service/UnitPresence.h"

namespace unitctl {

namespace {

constexpr int kTickMs = 250;  // how soon Ctrl-C is noticed, and the poll without udev

// The watcher's signals need an event loop, and the loop an application object; unitctl makes it
// only here, so the other commands never start Qt's event machinery.
void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "unitctl";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // the application takes the user's locale; numbers stay plain
}

// Runs the event loop until `done()` holds or `stop` is raised. The watcher's signal ends the wait
// at once; without udev, `done()` is asked on every tick.
void waitUntil(const std::function<bool()>& done, vestrano::DeviceWatcher& watcher,
               const volatile std::sig_atomic_t& stop) {
  QEventLoop loop;
  auto check = [&] {
    if (stop || done()) loop.quit();
  };
  QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceArrived, &loop, check);
  QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceRemoved, &loop, check);
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, check);
  tick.start(kTickMs);
  if (!stop && !done()) loop.exec();
}

}  // namespace

bool unitPresent(const std::string& place) {
  if (place.empty()) return !vestrano::findUnitNode().isEmpty();
  const QString where = QString::fromStdString(place);
  for (const vestrano::UnitNode& unit : vestrano::listUnitNodes())
    if (unit.node == where || unit.port == where) return true;
  return false;
}

bool waitForUnitArrival(const volatile std::sig_atomic_t& stop, const std::string& place) {
  ensureApplication();
  vestrano::DeviceWatcher watcher;  // before looking, so that no arrival falls in between
  bool arrived = false;
  QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceArrived, [&arrived] { arrived = true; });
  waitUntil([&] { return (arrived && place.empty()) || unitPresent(place); }, watcher, stop);
  return !stop;
}

void waitForUnitRemoval(const volatile std::sig_atomic_t& stop, const std::string& place) {
  ensureApplication();
  vestrano::DeviceWatcher watcher;
  bool removed = false;
  QObject::connect(&watcher, &vestrano::DeviceWatcher::deviceRemoved, [&removed] { removed = true; });
  waitUntil([&] { return (removed && place.empty()) || !unitPresent(place); }, watcher, stop);
}

}  // namespace unitctl
