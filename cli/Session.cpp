#include "Session.h"

#include <filesystem>
#include <fstream>

#include "demo/DemoUnit.h"
#include "unitlink/Platform.h"
#include "vestrano/core/UnitLink.h"

namespace unitctl {

namespace {

// The kernel's HID id of the unit: bus USB (0003), vendor 04D8, product 003C.
constexpr const char* kUnitHidId = "HID_ID=0003:000004D8:0000003C";

void routeTrace(bool verbose, std::ostream& err) {
  if (verbose)
    unitlink::setTraceSink([&err](const char* text) { err << text << std::flush; });
  else
    unitlink::setTraceSink([](const char*) {});
}

}  // namespace

std::optional<std::string> findUnitNode() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/sys/class/hidraw", ec)) {
    std::ifstream uevent(entry.path() / "device" / "uevent");
    for (std::string line; std::getline(uevent, line);)
      if (line == kUnitHidId) return "/dev/" + entry.path().filename().string();
  }
  return std::nullopt;
}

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
    if (auto node = findUnitNode()) {
      m_err << "unitctl: a Vestrano unit is plugged in (" << *node
            << ") but cannot be opened; install the udev rule 70-vestrano.rules (see the README)\n";
      return ExitNoUnit;
    }
  }
  m_err << "unitctl: no Vestrano unit found (USB 04d8:003c); plug one in or try --simulate\n";
  return ExitNoUnit;
}

}  // namespace unitctl
