/*
 * Maps a unit number to what tells simulated units apart: node name, port path, serial number and
 * state file. It also reads the simulator's environment options. openSimUnit opens a unit and
 * stamps its serial on first creation; attachInPort then routes the device library to it.
 */
#include "demo/DemoStation.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "sim/SimStation.h"
#include "unitlink/Platform.h"

namespace demounit {

namespace {

constexpr uint32_t kSerialAddress = 0x1FFE0;  // where the unit keeps its 16-character serial number
constexpr long kMaxGiveUpMs = 600000;

}  // namespace

std::optional<int> simUnitCount() {
  const char* value = std::getenv("VESTRANO_SIM_UNITS");
  if (value == nullptr || *value == '\0') return 1;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  // "3" gives 3, while "3x", "" after digits and "40" give nothing. Zero is accepted.
  if (*end != '\0' || end == value || n < 0 || n > kMaxSimUnits) return std::nullopt;
  return int(n);
}

std::string simNode(int number) { return "sim" + std::to_string(number); }

std::string simPort(int number) { return "0-" + std::to_string(number); }

std::string simSerialNumber(int number) {
  if (number <= 1) return kDemoSerialNumber;
  // Unit 2 gives 43, padded to five digits: VST2607DEMO00043, 16 characters.
  const std::string count = std::to_string(41 + number);  // unit 1 carries ...00042
  return "VST2607DEMO" + std::string(5 - std::min<std::size_t>(count.size(), 5), '0') + count;
}

std::filesystem::path simStateFile(int number) {
  std::filesystem::path file = defaultStateFile();
  // Units other than 1 keep the default file's folder, so all state files sit side by side.
  if (number > 1) file.replace_filename("simulated-unit-" + std::to_string(number) + ".bin");
  return file;
}

int simUnitNamed(const std::string& name, int count) {
  for (int number = 1; number <= count; ++number)
    if (name == simNode(number) || name == simPort(number)) return number;
  return 0;
}

bool simUnitHangs(int number) {
  const char* value = std::getenv("VESTRANO_SIM_HUNG_UNITS");
  if (value == nullptr) return false;
  const std::string list(value), wanted = std::to_string(number);
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    // Each piece must equal the number exactly, so with "2,15" unit 15 hangs but units 1 and 5 do
    // not. Capping npos at the size lets the last piece be checked.
    if (list.compare(start, end - start, wanted) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::optional<int> simGiveUpMs() {
  const char* value = std::getenv("VESTRANO_SIM_GIVE_UP_MS");
  if (value == nullptr || *value == '\0') return std::nullopt;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  // A value that is set but unusable gives -1, not nothing, so callers can tell it from an unset
  // variable.
  if (*end != '\0' || ms < 1 || ms > kMaxGiveUpMs) return -1;
  return int(ms);
}

std::optional<DemoUnit> openSimUnit(int number, bool reset, std::string& error,
                                    std::shared_ptr<sim::VirtualClock> clock) {
  std::optional<DemoUnit> demo = openDemoUnit(simStateFile(number), reset, error, std::move(clock));
  // A failed open, unit 1 or a unit loaded from its file is returned as it is. Only a freshly made
  // unit needs its own serial.
  if (!demo || number <= 1 || demo->origin == StateOrigin::Loaded) return demo;
  const std::string serial = simSerialNumber(number);
  {
    std::lock_guard guard(demo->parts.unit->mutex());
    // This overwrites the demo serial that fillFactoryState wrote at the same address. The save
    // below keeps it in the state file.
    demo->parts.unit->flash().poke(kSerialAddress, std::vector<unsigned char>(serial.begin(), serial.end()));
  }
  if (!saveDemoUnit(*demo, &error)) return std::nullopt;
  return demo;
}

sim::StationPort stationPort(const DemoUnit& demo, int number) {
  return {simNode(number), simPort(number), demo.parts.unit, simUnitHangs(number)};
}

std::shared_ptr<sim::SimStation> attachInPort(const DemoUnit& demo, int number) {
  auto station = std::make_shared<sim::SimStation>(std::vector<sim::StationPort>{stationPort(demo, number)});
  unitlink::setHidBackend(station);
  unitlink::setClock(demoClock(demo));
  return station;
}

}  // namespace demounit
