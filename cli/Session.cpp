#include "Session.h"

#include <chrono>
#include <thread>

#include "UnitArrival.h"
#include "demo/DemoUnit.h"
#include "unitlink/Platform.h"
#include "service/UnitLink.h"
#include "service/UnitPresence.h"

namespace unitctl {

namespace {

// After the node appears, udev still applies the rule that gives the user access to it.
constexpr auto kSettle = std::chrono::milliseconds(500);

void routeTrace(bool verbose, std::ostream& err) {
  if (verbose)
    unitlink::setTraceSink([&err](const char* text) { err << text << std::flush; });
  else
    unitlink::setTraceSink([](const char*) {});
}

}  // namespace

Session::Session(const GlobalOptions& options, std::ostream& err) : m_options(options), m_err(err) {
  routeTrace(options.verbose, err);
}

int Session::start() {
  if (!m_options.simulate) return ExitOk;
  const auto file = demounit::defaultStateFile();
  m_lock = std::make_unique<demounit::StateLock>(file);
  if (!m_lock->ok()) {
    m_err << "unitctl: the simulated unit cannot be used: " << m_lock->error() << '\n';
    return ExitFailed;
  }
  std::string error;
  auto demo = demounit::openDemoUnit(file, m_options.reset, error);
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
  demounit::attachLibrary(*m_demo);
  return ExitOk;
}

int Session::finish() {
  if (m_finished) return ExitOk;
  m_finished = true;
  if (m_connected && !m_keepOutputs) vestrano::UnitLink::getInstance().disconnect();
  if (!m_demo) return ExitOk;
  std::string error;
  if (!demounit::saveDemoUnit(*m_demo, &error)) {
    m_err << "unitctl: the simulated unit's changes were not kept: " << error << '\n';
    return ExitFailed;
  }
  return ExitOk;
}

Session::~Session() {
  finish();
  if (m_demo) demounit::detachLibrary();
  unitlink::setTraceSink(nullptr);
}

int Session::connect() {
  if (m_connected) return ExitOk;
  if (vestrano::UnitLink::getInstance().connect(false)) {
    m_connected = true;
    return ExitOk;
  }
  if (!simulated()) {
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
  m_connected = false;
  if (m_demo) {
    auto next = std::make_unique<demounit::DemoUnit>(demounit::assemblyLineUnit(number));
    demounit::attachLibrary(*next);
    m_lineUnit = std::move(next);
    return !stop;
  }
  if (!unitPresent()) m_err << "Waiting for a unit to be plugged in...\n" << std::flush;
  if (!waitForUnitArrival(stop)) return false;
  std::this_thread::sleep_for(kSettle);
  return !stop;
}

void Session::waitForUnplug(const volatile std::sig_atomic_t& stop) {
  if (!m_demo) waitForUnitRemoval(stop);
  if (m_connected) vestrano::UnitLink::getInstance().disconnect();
  m_connected = false;
}

}  // namespace unitctl
