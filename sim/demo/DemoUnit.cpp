/*
 * Builds, keeps and connects the demo unit. openDemoUnit builds the fixed parts from the demo
 * configuration, then either applies the state decoded from the state file or fills the factory
 * flash contents, powers up the card and saves at once. saveDemoUnit encodes the captured state
 * and replaces the file by writing a temporary file and renaming it. attachLibrary points the
 * library's backend and clock at the unit, and detachLibrary clears both. Card access takes the
 * unit's mutex, since the unit's handlers run under it.
 */
#include "sim/demo/DemoUnit.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "sim/demo/DemoConfig.h"
#include "sim/demo/DemoLogWeek.h"
#include "sim/demo/PacedClock.h"
#include "sim/demo/StateFile.h"
#include "unitlink/Platform.h"

namespace sim::demo {

namespace fs = std::filesystem;

namespace {

// Flash areas the demo fills.
constexpr uint32_t kGeneral1 = 0xE000, kTransponders1 = 0xE400, kGeneral2 = 0xE800, kTransponders2 = 0xEC00;
constexpr uint32_t kLogAddress = 0x13000;
constexpr uint32_t kSerialAddress = 0x1FFE0;

// The versions the factory test station expects.
SimProfile demoProfile() {
  SimProfile profile;
  profile.bootloaderVersion = 0x0401;
  profile.firmwareVersion = 0x0501;
  return profile;
}

// The parts that are the same in every run: peripherals, versions, the sky, the voltages.
SimulatedUnit buildUnit(const DemoConfiguration& config) {
  SimulatedUnit unit = makeSimulatedUnit(demoProfile());
  unit.demod->setSky(config.sky);
  // Held while the card is set, as the unit asks of callers outside a handler.
  std::lock_guard guard(unit.unit->mutex());
  unit.modem->card().pin = kDemoPin;
  unit.modem->card().puk = kDemoPuk;
  unit.modem->card().lockEnabled = true;
  return unit;
}

void fillFactoryState(SimulatedUnit& unit, const DemoConfiguration& config) {
  std::lock_guard guard(unit.unit->mutex());
  SimFlash& flash = unit.unit->flash();
  // Both copies of the general and transponder sectors get the same data.
  flash.poke(kGeneral1, config.generalSector);
  flash.poke(kGeneral2, config.generalSector);
  flash.poke(kTransponders1, config.transponderSector);
  flash.poke(kTransponders2, config.transponderSector);
  flash.poke(kLogAddress, demoLogRing());
  // The serial number is written without a terminating zero.
  flash.poke(kSerialAddress, std::vector<unsigned char>(kDemoSerialNumber,
                                                        kDemoSerialNumber + std::strlen(kDemoSerialNumber)));
}

std::optional<UnitState> readStateFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened or read gives no state, and the caller then builds a fresh unit.
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Only a hard read error counts; reaching the end of the file is normal.
  if (in.bad()) return std::nullopt;
  return decodeState(bytes);
}

bool virtualTimeOnly() {
  const char* value = std::getenv("VESTRANO_SIM_VIRTUAL_TIME");
  // Only the exact value "1" turns it on.
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

fs::path defaultStateFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  fs::path base;
  // A relative XDG_STATE_HOME is ignored, as the base-directory rule says; without HOME the
  // current folder is the base.
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr && home[0] != '\0' ? home : ".") / ".local" / "state";
  }
  return base / "vestrano" / "simulated-unit.bin";
}

DemoUnit openDemoUnit(const fs::path& stateFile, bool reset) {
  const DemoConfiguration config = demoConfiguration();
  DemoUnit demo{buildUnit(config), stateFile, StateOrigin::Loaded};
  std::optional<UnitState> state;
  // A reset does not read the file at all.
  if (!reset) state = readStateFile(stateFile);
  if (state) {
    applyState(*state, demo.parts);
    return demo;
  }
  std::error_code ignored;
  // The unit is Recreated when the file exists but gave no state. It is Created when the file is
  // absent, or when its existence cannot be checked.
  demo.origin = reset                            ? StateOrigin::Reset
                : fs::exists(stateFile, ignored) ? StateOrigin::Recreated
                                                 : StateOrigin::Created;
  fillFactoryState(demo.parts, config);
  {
    std::lock_guard guard(demo.parts.unit->mutex());
    // Taken under the unit lock, like every card access here.
    demo.parts.modem->card().powerUp();
  }
  // The save result is not checked; the unit is returned either way.
  saveDemoUnit(demo);
  return demo;
}

bool saveDemoUnit(const DemoUnit& demo, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The copy shares the same unit and peripherals through their shared pointers.
  SimulatedUnit parts = demo.parts;
  const std::vector<uint8_t> bytes = encodeState(captureState(parts));

  std::error_code ec;
  const fs::path folder = demo.stateFile.parent_path();
  // A bare file name has no parent folder, and then nothing is created.
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot create " + folder.string() + ": " + ec.message());
  }
  fs::path temp = demo.stateFile;
  // The process id keeps concurrent runs apart in their temporary names.
  temp += ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    // Checked after the flush, so a buffered write that failed is caught before the rename.
    if (!out) {
      fs::remove(temp, ec);
      return fail("cannot write " + temp.string());
    }
  }
  // A rename within one folder replaces the file in one step, so a reader sees the old state or
  // the new one, never a partial file.
  fs::rename(temp, demo.stateFile, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return fail("cannot replace " + demo.stateFile.string() + ": " + ec.message());
  }
  return true;
}

std::shared_ptr<unitlink::IClock> demoClock(const DemoUnit& demo) {
  if (virtualTimeOnly()) return demo.parts.unit->sharedClock();
  // Wraps the same virtual clock the unit advances.
  return std::make_shared<PacedClock>(demo.parts.unit->sharedClock());
}

bool hasDemoPin(const DemoUnit& demo) {
  std::lock_guard guard(demo.parts.unit->mutex());
  return demo.parts.modem->card().pin == kDemoPin;
}

void attachLibrary(const DemoUnit& demo) {
  unitlink::setHidBackend(std::make_shared<SimBackend>(demo.parts.unit));
  unitlink::setClock(demoClock(demo));
}

void detachLibrary() {
  unitlink::setHidBackend(nullptr);
  unitlink::setClock(nullptr);
}

}  // namespace sim::demo
