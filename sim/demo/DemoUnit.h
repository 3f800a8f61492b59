// The demonstration unit behind `unitctl --simulate` and `vestrano --simulate`: a whole simulated
// unit holding a site configuration, a week of event log, a serial number, a SIM that asks for
// its PIN, a sky in which the configured and the factory test transponders lock, and healthy
// voltages. Its flash and SIM card live in one state file between runs, so what one run writes
// the next one reads.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "sim/SimulatedUnit.h"

namespace unitlink {
class IClock;
}

namespace sim::demo {

// The demo card's codes as the card leaves the factory (shown to the user; not a real secret).
inline constexpr const char* kDemoPin = "1234";
inline constexpr const char* kDemoPuk = "12345678";
inline constexpr const char* kDemoSerialNumber = "VST2607DEMO00042";  // 16 characters

enum class StateOrigin {
  Loaded,     // read from the state file
  Created,    // no state file yet: a fresh demo unit, saved at once
  Reset,      // started over on request
  Recreated,  // the state file was unreadable: a fresh demo unit replaced it
};

struct DemoUnit {
  SimulatedUnit parts;
  std::filesystem::path stateFile;
  StateOrigin origin = StateOrigin::Created;
};

// $XDG_STATE_HOME/vestrano/simulated-unit.bin, or ~/.local/state/vestrano/simulated-unit.bin.
std::filesystem::path defaultStateFile();

// Opens the demo unit kept in the state file; builds a fresh one (and writes the file) when the
// file is missing or unreadable, or when `reset` asks to start over.
DemoUnit openDemoUnit(const std::filesystem::path& stateFile = defaultStateFile(), bool reset = false);

// Writes the unit's flash and SIM card back to its state file (atomically: a temporary file in
// the same folder renamed over it). False, with the reason in `error`, when that fails.
bool saveDemoUnit(const DemoUnit& demo, std::string* error = nullptr);

// The clock for the library while it talks to the demo unit. By default wall time follows the
// unit's virtual time (1 ms per report, sleeps take as long as they say), so progress moves as on
// hardware; with VESTRANO_SIM_VIRTUAL_TIME=1 in the environment it is the bare virtual clock and
// nothing sleeps (tests).
std::shared_ptr<unitlink::IClock> demoClock(const DemoUnit& demo);

// True while the card still has the demo PIN (the user may have changed it).
bool hasDemoPin(const DemoUnit& demo);

// Routes the device library to the demo unit (backend and clock).
void attachLibrary(const DemoUnit& demo);
// Restores the library's defaults (hidapi, real time).
void detachLibrary();

}  // namespace sim::demo
