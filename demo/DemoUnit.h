// The demonstration unit behind `unitctl --simulate` and `vestrano --simulate`: a whole simulated
// unit holding a site configuration, a week of event log, a serial number, a SIM that asks for
// its PIN, a sky in which the configured and the factory test transponders lock, and healthy
// voltages. Its flash and SIM card live in one state file between runs, so what one run writes
// the next one reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/SimulatedUnit.h"

namespace unitlink {
class IClock;
}

namespace demounit {

// The demo card's codes as the card leaves the factory (shown to the user; not a real secret).
inline constexpr const char* kDemoPin = "1234";
inline constexpr const char* kDemoPuk = "12345678";
inline constexpr const char* kDemoSerialNumber = "VST2607DEMO00042";  // 16 characters

enum class StateOrigin {
  Loaded,     // read from the state file
  Created,    // no state file yet: a fresh demo unit, saved at once
  Reset,      // started over on request
  Recreated,  // the state file was damaged: kept as `damagedCopy`, a fresh demo unit replaced it
};

struct DemoUnit {
  sim::SimulatedUnit parts;
  std::filesystem::path stateFile;
  StateOrigin origin = StateOrigin::Created;
  std::filesystem::path damagedCopy;  // Recreated: where the damaged file went (empty: not kept)
  std::vector<uint8_t> savedBytes;    // the state as last read or written
};

// The state file is used by one process at a time: whoever holds this lock (an flock on
// "<state file>.lock" beside it, made with its folder when missing) may read, change and save
// it; others wait. unitctl holds it for a whole command, the desktop program for each device job.
class StateLock {
 public:
  // Waits for the lock. ok() false, with the reason in error(), when the folder or the lock file
  // cannot be made.
  explicit StateLock(const std::filesystem::path& stateFile);
  // Waits at most `limit` (wall time) for the lock; when another process holds it, `waiting` is
  // told first who that is ("unitctl, pid 4242", or "another program"). ok() false when the time
  // ran out (timedOut() true) or the lock cannot be made.
  StateLock(const std::filesystem::path& stateFile, std::chrono::milliseconds limit,
            const std::function<void(const std::string& holder)>& waiting);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

  bool ok() const { return m_fd >= 0; }
  bool timedOut() const { return m_timedOut; }
  const std::string& error() const { return m_error; }

 private:
  int m_fd = -1;
  bool m_timedOut = false;
  std::string m_error;
};

// $XDG_STATE_HOME/vestrano/simulated-unit.bin, or ~/.local/state/vestrano/simulated-unit.bin.
std::filesystem::path defaultStateFile();

// Opens the demo unit kept in the state file (the caller holds its StateLock); builds a fresh one
// (and writes the file) when the file is missing or damaged (then kept as "<file>.damaged", or
// "<file>.damaged.2" and on when earlier copies are there), or
// when `reset` asks to start over. Nothing, with the reason in `error`, when the state file
// cannot be used at all (a folder in its place, no permission) or a fresh one cannot be saved.
// Units talked to by one process share `clock` (null: a clock of the unit's own).
std::optional<DemoUnit> openDemoUnit(const std::filesystem::path& stateFile, bool reset, std::string& error,
                                     std::shared_ptr<sim::VirtualClock> clock = nullptr);

// A unit as it comes off the assembly line, for `unitctl line --simulate`: the demo unit's
// hardware, SIM and sky with its flash erased (no configuration, log or serial number), kept in
// no state file. VESTRANO_SIM_FAULTY_UNITS, a comma-separated list of unit numbers counted from 1,
// names the units whose self-test flash area will not program (a bad board for the line to find).
DemoUnit assemblyLineUnit(int number);

// Writes the unit's flash and SIM card back to its state file (atomically, readable by its owner
// only: it holds the SIM's codes) when they changed since the last read or write. False, with
// the reason in `error`, when that fails.
bool saveDemoUnit(DemoUnit& demo, std::string* error = nullptr);

// Takes over what another process saved since this one last read or wrote the file (the caller
// holds the StateLock). A file that cannot be read changes nothing here.
void reloadDemoUnit(DemoUnit& demo);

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

}  // namespace demounit
