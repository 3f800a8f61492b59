/*
 * Builds simulated units with the demo configuration and keeps each unit's state in a file that
 * processes share. openDemoUnit loads that file. When the file is missing, undecodable or a reset
 * is asked for, it writes the factory flash contents and saves at once. saveDemoUnit and
 * reloadDemoUnit keep unit and file in step through savedBytes, the bytes this process last wrote
 * or loaded. StateLock serializes processes on a lock file beside the state file, and
 * attachLibrary and detachLibrary point the device library at a unit and away again.
 */
#include "demo/DemoUnit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "demo/DemoConfig.h"
#include "demo/DemoLogWeek.h"
#include "demo/PacedClock.h"
#include "demo/StateFile.h"
#include "unitlink/Platform.h"
#include "unitlink/codecs/AtomicFile.h"

namespace demounit {

namespace fs = std::filesystem;

namespace {

// Flash areas the demo fills.
constexpr uint32_t kGeneral1 = 0xE000, kTransponders1 = 0xE400, kGeneral2 = 0xE800, kTransponders2 = 0xEC00;
constexpr uint32_t kLogAddress = 0x13000;
constexpr uint32_t kSerialAddress = 0x1FFE0;
constexpr uint32_t kSelfTestArea = 0x1F800, kSelfTestAreaSize = 0x400;  // the flash self-test's scratch

// The versions the factory test station expects.
sim::SimProfile demoProfile() {
  sim::SimProfile profile;
  profile.bootloaderVersion = 0x0401;
  profile.firmwareVersion = 0x0501;
  return profile;
}

// VESTRANO_SIM_DISH_OFFSET: degrees off the satellite (0 when unset); nothing when it is set to
// something other than a number.
std::optional<double> dishOffsetFromEnvironment() {
  const char* value = std::getenv("VESTRANO_SIM_DISH_OFFSET");
  if (value == nullptr || *value == '\0') return 0.0;
  char* end = nullptr;
  const double degrees = std::strtod(value, &end);
  if (*end != '\0' || !std::isfinite(degrees)) return std::nullopt;
  // A negative offset counts like a positive one: -1.5 gives 1.5. inf, nan and text give nothing.
  return std::fabs(degrees);
}

// The parts that are the same in every run: peripherals, versions, the sky, the voltages.
sim::SimulatedUnit buildUnit(const DemoConfiguration& config, std::shared_ptr<sim::VirtualClock> clock = nullptr) {
  sim::SimulatedUnit unit = sim::makeSimulatedUnit(demoProfile(), std::move(clock));
  unit.demod->setSky(config.sky);
  unit.demod->setDishOffsetDeg(dishOffsetFromEnvironment().value_or(0.0));
  std::lock_guard guard(unit.unit->mutex());
  unit.modem->card().pin = kDemoPin;
  unit.modem->card().puk = kDemoPuk;
  unit.modem->card().lockEnabled = true;
  return unit;
}

void fillFactoryState(sim::SimulatedUnit& unit, const DemoConfiguration& config) {
  std::lock_guard guard(unit.unit->mutex());
  sim::SimFlash& flash = unit.unit->flash();
  flash.poke(kGeneral1, config.generalSector);
  flash.poke(kGeneral2, config.generalSector);
  flash.poke(kTransponders1, config.transponderSector);
  flash.poke(kTransponders2, config.transponderSector);
  flash.poke(kLogAddress, demoLogRing());
  // The serial is written without a terminating zero, strlen bytes long.
  flash.poke(kSerialAddress, std::vector<unsigned char>(kDemoSerialNumber,
                                                        kDemoSerialNumber + std::strlen(kDemoSerialNumber)));
}

// The file's bytes; nothing when there is no file. False, with the reason, when it cannot be read.
bool readStateBytes(const fs::path& file, std::optional<std::vector<uint8_t>>& bytes, std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A missing file is tested before ec and counts as success with bytes left empty. This tells a
  // first run apart from an unreadable file.
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) {
    error = "cannot use " + file.string() + ": " + ec.message();
    return false;
  }
  if (status.type() != fs::file_type::regular) {
    error = file.string() + " is not a file (a folder or a device is in the state file's place)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  bytes.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // bad() catches a read that failed partway; bytes may already hold part of the file.
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

// Whether VESTRANO_SIM_FAULTY_UNITS names unit `number`.
bool namedFaulty(int number) {
  const char* value = std::getenv("VESTRANO_SIM_FAULTY_UNITS");
  if (value == nullptr) return false;
  std::string list(value);
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    // Same comma-list matching as simUnitHangs: a piece must equal the number's decimal text.
    if (list.substr(start, end - start) == std::to_string(number)) return true;
    start = end + 1;
  }
  return false;
}

// The holder that the lock file names, or "another program".
std::string lockHolder(int fd) {
  char text[128] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return "another program";
  std::string holder(text, std::size_t(n));
  // Anything outside printable ASCII becomes '?', so a garbled lock file puts no control
  // characters into messages.
  for (char& c : holder)
    if (c < ' ' || c > '~') c = '?';
  return holder;
}

bool virtualTimeOnly() {
  const char* value = std::getenv("VESTRANO_SIM_VIRTUAL_TIME");
  // Only the exact text 1 counts. Any other value keeps demoClock on PacedClock.
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

fs::path defaultStateFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  fs::path base;
  // XDG_STATE_HOME counts only when it is absolute. Otherwise HOME, or "." when HOME is unset or
  // empty, gets .local/state: HOME=/home/u gives /home/u/.local/state/vestrano/simulated-unit.bin.
  if (state != nullptr && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr && home[0] != '\0' ? home : ".") / ".local" / "state";
  }
  return base / "vestrano" / "simulated-unit.bin";
}

// Waits with no time limit and no waiting callback.
StateLock::StateLock(const fs::path& stateFile) : StateLock(stateFile, std::chrono::milliseconds::max(), {}) {}

StateLock::StateLock(const fs::path& stateFile, std::chrono::milliseconds limit,
                     const std::function<void(const std::string&)>& waiting) {
  std::error_code ec;
  const fs::path folder = stateFile.parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) {
      m_error = "cannot create " + folder.string() + ": " + ec.message();
      return;
    }
  }
  fs::path lockFile = stateFile;
  lockFile += ".lock";
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    m_error = "cannot open " + lockFile.string() + ": " + std::strerror(errno);
    return;
  }
  // The callback runs once, and only when another process holds the lock.
  int rc = ::flock(fd, LOCK_EX | LOCK_NB);
  if (rc != 0 && errno == EWOULDBLOCK) {
    if (waiting) waiting(lockHolder(fd));
    constexpr auto kPoll = std::chrono::milliseconds(50);
    // milliseconds::max() means no deadline, since adding it to now() would overflow.
    const auto deadline = limit == std::chrono::milliseconds::max() ? std::chrono::steady_clock::time_point::max()
                                                                     : std::chrono::steady_clock::now() + limit;
    do {
      // The deadline is checked before each sleep, so a zero limit fails at once. Otherwise the
      // lock is retried every 50 ms, including after an interrupted call.
      if (std::chrono::steady_clock::now() >= deadline) {
        m_timedOut = true;
        m_error = "the simulated unit stayed in use by " + lockHolder(fd);
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(kPoll);
      rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && (errno == EWOULDBLOCK || errno == EINTR));
  }
  if (rc != 0) {
    m_error = "cannot lock " + lockFile.string() + ": " + std::strerror(errno);
    ::close(fd);
    return;
  }
  // Who holds it, for whoever has to wait.
  const std::string holder = std::string(program_invocation_short_name) + ", pid " + std::to_string(::getpid());
  // Replaces the previous holder's text. A failed write only costs waiters the name.
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t ignored = ::pwrite(fd, holder.data(), holder.size(), 0);
    (void)ignored;
  }
  // m_fd is stored only once the lock is held; each failure path above has already closed its
  // descriptor.
  m_fd = fd;
}

StateLock::~StateLock() {
  if (m_fd < 0) return;
  if (::ftruncate(m_fd, 0) != 0) {
    // The holder's name stays; the next holder writes its own.
  }
  ::close(m_fd);  // closing releases the lock
}

std::optional<DemoUnit> openDemoUnit(const fs::path& stateFile, bool reset, std::string& error,
                                     std::shared_ptr<sim::VirtualClock> clock) {
  if (!dishOffsetFromEnvironment()) {
    // getenv cannot be null here, because dishOffsetFromEnvironment returns nothing only for a
    // set, non-empty value.
    error = std::string("VESTRANO_SIM_DISH_OFFSET=") + std::getenv("VESTRANO_SIM_DISH_OFFSET") +
            " is not a number of degrees (e.g. 1.5)";
    return std::nullopt;
  }
  const DemoConfiguration config = demoConfiguration();
  DemoUnit demo{buildUnit(config, std::move(clock)), stateFile, StateOrigin::Loaded, {}, {}};
  std::optional<std::vector<uint8_t>> bytes;
  if (!readStateBytes(stateFile, bytes, error)) return std::nullopt;
  if (bytes && !reset) {
    if (std::optional<UnitState> state = decodeState(*bytes)) {
      applyState(*state, demo.parts);
      demo.savedBytes = std::move(*bytes);
      return demo;
    }
    // Kept for whoever wants to look at it; the unit starts over.
    // Each damaged file keeps its own copy: "<file>.damaged", then "<file>.damaged.2", ...
    fs::path damaged = stateFile;
    damaged += ".damaged";
    std::error_code ec;
    // symlink_status makes even a dangling link count as taken. If every name exists, the search
    // stops at .damaged.1000.
    for (int n = 2; fs::symlink_status(damaged, ec).type() != fs::file_type::not_found && n <= 1000; ++n) {
      damaged = stateFile;
      damaged += ".damaged." + std::to_string(n);
    }
    fs::rename(stateFile, damaged, ec);
    // If the rename fails, damagedCopy stays empty and the save below replaces the damaged file.
    if (!ec) demo.damagedCopy = damaged;
  }
  // Reset wins. Otherwise, bytes present means an undecodable file was replaced, and no bytes
  // means a first run.
  demo.origin = reset ? StateOrigin::Reset : bytes ? StateOrigin::Recreated : StateOrigin::Created;
  fillFactoryState(demo.parts, config);
  {
    std::lock_guard guard(demo.parts.unit->mutex());
    // Powered up after the factory fill and before the save, so the saved state includes the
    // powered card.
    demo.parts.modem->card().powerUp();
  }
  if (!saveDemoUnit(demo, &error)) return std::nullopt;
  return demo;
}

DemoUnit assemblyLineUnit(int number) {
  DemoUnit demo{buildUnit(demoConfiguration()), {}, StateOrigin::Created, {}, {}};
  {
    std::lock_guard guard(demo.parts.unit->mutex());
    demo.parts.modem->card().powerUp();
    if (namedFaulty(number)) {
      // A unit named in VESTRANO_SIM_FAULTY_UNITS fails programming over exactly the self-test
      // scratch area, kSelfTestAreaSize bytes from kSelfTestArea.
      demo.parts.unit->faults().failProgramStart = kSelfTestArea;
      demo.parts.unit->faults().failProgramEnd = kSelfTestArea + kSelfTestAreaSize;
    }
  }
  return demo;
}

bool saveDemoUnit(DemoUnit& demo, std::string* error) {
  sim::SimulatedUnit parts = demo.parts;
  std::vector<uint8_t> bytes = encodeState(captureState(parts));
  if (bytes == demo.savedBytes) return true;  // unchanged: another process's newer file stays
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!unitlink::codecs::writeFileAtomically(demo.stateFile.string(), content,
                                             unitlink::codecs::NewFileAccess::OwnerOnly)) {
    // errno still holds the write's failure. savedBytes is left alone, so the next save writes
    // again.
    if (error) *error = unitlink::codecs::writeFailure(demo.stateFile.string(), errno);
    return false;
  }
  demo.savedBytes = std::move(bytes);
  return true;
}

void reloadDemoUnit(DemoUnit& demo) {
  std::optional<std::vector<uint8_t>> bytes;
  std::string ignored;
  // Read errors, a missing file and a file equal to savedBytes all leave the unit unchanged; an
  // undecodable file is ignored as well.
  if (!readStateBytes(demo.stateFile, bytes, ignored) || !bytes || *bytes == demo.savedBytes) return;
  if (std::optional<UnitState> state = decodeState(*bytes)) {
    applyState(*state, demo.parts);
    demo.savedBytes = std::move(*bytes);
  }
}

std::shared_ptr<unitlink::IClock> demoClock(const DemoUnit& demo) {
  // VESTRANO_SIM_VIRTUAL_TIME=1 gives the library the unit's virtual clock directly; otherwise
  // PacedClock wraps that same clock.
  if (virtualTimeOnly()) return demo.parts.unit->sharedClock();
  return std::make_shared<PacedClock>(demo.parts.unit->sharedClock());
}

bool hasDemoPin(const DemoUnit& demo) {
  std::lock_guard guard(demo.parts.unit->mutex());
  return demo.parts.modem->card().pin == kDemoPin;
}

void attachLibrary(const DemoUnit& demo) {
  // Replaces any backend and clock set before, such as those from attachInPort.
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(demo.parts.unit));
  unitlink::setClock(demoClock(demo));
}

void detachLibrary() {
  unitlink::setHidBackend(nullptr);
  unitlink::setClock(nullptr);
}

}  // namespace demounit
