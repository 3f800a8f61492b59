/*
 * Wraps the library's unit link for one command. The constructor routes the library's trace.
 * start() sets up either an empty simulated station or a locked, loaded demo unit, and connect()
 * connects on first use. finish() runs its work once: it disconnects unless the outputs are to
 * stay as set, then saves the demo state. The destructor calls finish(), detaches the simulated
 * library and unroutes the trace. waitForNextUnit and waitForUnplug drive production-line loops.
 */
#include "Session.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "UnitArrival.h"
#include "demo/DemoStation.h"
#include "demo/DemoUnit.h"
#include "sim/SimStation.h"
#include "unitlink/Platform.h"
#include "service/TraceTail.h"
#include "service/UnitLink.h"
#include "service/UnitPresence.h"

namespace unitctl {

namespace {

// After the node appears, udev still applies the rule that gives the user access to it.
constexpr auto kSettle = std::chrono::milliseconds(500);

// Through the service, which keeps the last lines for the support bundle.
void routeTrace(bool verbose, std::ostream& err) {
  // With verbose, each trace text goes to err and is flushed; without it, traces are swallowed but
  // still pass through the service.
  if (verbose)
    vestrano::routeTrace([&err](const char* text) { err << text << std::flush; });
  else
    vestrano::routeTrace([](const char*) {});
}

}  // namespace

Session::Session(const GlobalOptions& options, std::ostream& err) : m_options(options), m_err(err) {
  routeTrace(options.verbose, err);
}

int Session::start() {
  if (!m_options.simulate) return ExitOk;
  if (m_options.simUnit <= 0) {  // no demo unit for this command: an empty station
    // With simUnit at zero or below, an empty station is installed as the HID backend, so no unit
    // is found.
    unitlink::setHidBackend(std::make_shared<sim::SimStation>(std::vector<sim::StationPort>{}));
    return ExitOk;
  }
  const auto file = demounit::simStateFile(m_options.simUnit);
  // Another command (a monitor left running) may hold the unit: say so, and wait a while only.
  constexpr auto kLockWait = std::chrono::seconds(15);
  // m_lock holds the state file for the Session's whole life. The callback names the holder while
  // the lock waits, for at most 15 s.
  m_lock = std::make_unique<demounit::StateLock>(file, kLockWait, [this](const std::string& holder) {
    m_err << "unitctl: waiting for the simulated unit (in use by " << holder << ")...\n" << std::flush;
  });
  // timedOut() is checked before ok() so that the busy case gets its own message.
  if (m_lock->timedOut()) {
    m_err << "unitctl: " << m_lock->error() << " for " << kLockWait.count()
          << " s; try again when it is done\n";
    return ExitFailed;
  }
  if (!m_lock->ok()) {
    m_err << "unitctl: the simulated unit cannot be used: " << m_lock->error() << '\n';
    return ExitFailed;
  }
  std::string error;
  auto demo = demounit::openSimUnit(m_options.simUnit, m_options.reset, error);
  if (!demo) {
    m_err << "unitctl: the simulated unit cannot be used: " << error << '\n';
    return ExitFailed;
  }
  m_demo = std::make_unique<demounit::DemoUnit>(std::move(*demo));
  switch (m_demo->origin) {
    case demounit::StateOrigin::Loaded:
      break;
    case demounit::StateOrigin::Created:
      m_err << "unitctl: created a simulated unit in " << m_demo->stateFile.string() << '\n';
      break;
    case demounit::StateOrigin::Reset:
      m_err << "unitctl: the simulated unit starts over (" << m_demo->stateFile.string() << ")\n";
      break;
    case demounit::StateOrigin::Recreated:
      m_err << "unitctl: " << m_demo->stateFile.string() << " was unreadable"
            << (m_demo->damagedCopy.empty() ? std::string()
                                            : " (kept as " + m_demo->damagedCopy.string() + ")")
            << "; a fresh simulated unit replaced it\n";
      break;
  }
  // The demo unit is attached only after the lock is held and the state is loaded.
  demounit::attachInPort(*m_demo, m_options.simUnit);
  return ExitOk;
}

int Session::finish() {
  // Later calls, including the destructor's, return ExitOk without doing anything, even when the
  // first call failed.
  if (m_finished) return ExitOk;
  m_finished = true;
  // No disconnect when never connected, or after leaveOutputsAsSet().
  if (m_connected && !m_keepOutputs) vestrano::UnitLink::getInstance().disconnect();
  return save();
}

int Session::save() {
  if (!m_demo) return ExitOk;
  // After one failed save, later calls return ExitFailed without repeating the message.
  if (m_saveFailed) return ExitFailed;  // said once already
  std::string error;
  if (!demounit::saveDemoUnit(*m_demo, &error)) {
    m_err << "unitctl: the simulated unit's changes were not kept: " << error << '\n';
    m_saveFailed = true;
    return ExitFailed;
  }
  return ExitOk;
}

Session::~Session() {
  finish();
  if (m_options.simulate) demounit::detachLibrary();
  vestrano::routeTrace(nullptr);
}

int Session::connect() {
  // An existing connection is reused, so repeated calls are cheap.
  if (m_connected) return ExitOk;
  auto& link = vestrano::UnitLink::getInstance();
  if (!m_options.chosenUnit.empty()) {
    // With a chosen unit, only that unit is tried; there is no fallback to another unit.
    link.chooseUnit(QString::fromStdString(m_options.chosenUnit));
    if (link.connect(false)) {
      m_connected = true;
      return ExitOk;
    }
    // For real hardware, a listed unit whose node or port matches the choice and that reports a
    // problem gives that problem as the reason.
    if (!simulated())
      for (const vestrano::UnitNode& unit : vestrano::listUnitNodes())
        if (!unit.problem.isEmpty() && (unit.node.toStdString() == m_options.chosenUnit ||
                                        unit.port.toStdString() == m_options.chosenUnit)) {
          m_err << "unitctl: the unit at " << unit.node.toStdString() << ' ' << unit.problem.toStdString() << '\n';
          return ExitNoUnit;
        }
    m_err << "unitctl: the unit " << m_options.chosenUnit << " is gone or does not answer\n";
    return ExitNoUnit;
  }
  if (link.connect(false)) {
    m_connected = true;
    return ExitOk;
  }
  if (!simulated()) {
    // A unit node that exists but cannot be opened points to access rights, not to a missing unit.
    if (const QString node = vestrano::findUnitNode(); !node.isEmpty()) {
      m_err << "unitctl: a Vestrano unit is plugged in (" << node.toStdString()
            << ") but cannot be opened; install the udev rule 70-vestrano.rules (see the README)\n";
      return ExitNoUnit;
    }
  }
  m_err << "unitctl: no Vestrano unit found (USB 04d8:003c); plug one in or try --simulate\n";
  return ExitNoUnit;
}

bool Session::waitForNextUnit(int number, const volatile std::sig_atomic_t& stop) {
  // The session is marked disconnected first, so the next connect() opens the new unit.
  m_connected = false;
  if (m_demo) {
    // The new assembly-line unit is attached before it replaces the previous one in m_lineUnit.
    auto next = std::make_unique<demounit::DemoUnit>(demounit::assemblyLineUnit(number));
    demounit::attachInPort(*next, std::max(m_options.simUnit, 1));
    m_lineUnit = std::move(next);
    chooseAgain();
    return !stop;
  }
  const std::string place = m_options.chosenUnit;
  // The waiting message appears only when the place is empty at the start.
  if (!unitPresent(place)) m_err << "Waiting for a unit to be plugged in...\n" << std::flush;
  if (!waitForUnitArrival(stop, place)) return false;
  // The pause lets udev apply its access rule after the node appears.
  std::this_thread::sleep_for(kSettle);
  chooseAgain();
  // A stop that arrives during the pause still ends the loop.
  return !stop;
}

// The unit now in the chosen port is a new one: the library would refuse it as another unit.
void Session::chooseAgain() {
  if (!m_options.chosenUnit.empty())
    vestrano::UnitLink::getInstance().chooseUnit(QString::fromStdString(m_options.chosenUnit));
}

void Session::waitForUnplug(const volatile std::sig_atomic_t& stop) {
  // A simulated unit is never waited for; it counts as unplugged at once.
  if (!m_demo) waitForUnitRemoval(stop, m_options.chosenUnit);
  if (m_connected) vestrano::UnitLink::getInstance().disconnect();
  m_connected = false;
}

}  // namespace unitctl
