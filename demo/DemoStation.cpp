#include "demo/DemoStation.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "sim/SimStation.h"
#include "unitlink/Platform.h"

namespace demounit {

namespace {

constexpr uint32_t kSerialAddress = 0x1FFE0;  // where the unit keeps its 16-character serial number

}  // namespace

std::optional<int> simUnitCount() {
  const char* value = std::getenv("VESTRANO_SIM_UNITS");
  if (value == nullptr || *value == '\0') return 1;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  if (*end != '\0' || end == value || n < 0 || n > kMaxSimUnits) return std::nullopt;
  return int(n);
}

std::string simNode(int number) { return "sim" + std::to_string(number); }

std::string simPort(int number) { return "0-" + std::to_string(number); }

std::string simSerialNumber(int number) {
  if (number <= 1) return kDemoSerialNumber;
  const std::string count = std::to_string(41 + number);  // unit 1 carries ...00042
  return "VST2607DEMO" + std::string(5 - std::min<std::size_t>(count.size(), 5), '0') + count;
}

std::filesystem::path simStateFile(int number) {
  std::filesystem::path file = defaultStateFile();
  if (number > 1) file.replace_filename("simulated-unit-" + std::to_string(number) + ".bin");
  return file;
}

int simUnitNamed(const std::string& name, int count) {
  for (int number = 1; number <= count; ++number)
    if (name == simNode(number) || name == simPort(number)) return number;
  return 0;
}

std::optional<DemoUnit> openSimUnit(int number, bool reset, std::string& error) {
  std::optional<DemoUnit> demo = openDemoUnit(simStateFile(number), reset, error);
  if (!demo || number <= 1 || demo->origin == StateOrigin::Loaded) return demo;
  const std::string serial = simSerialNumber(number);
  {
    std::lock_guard guard(demo->parts.unit->mutex());
    demo->parts.unit->flash().poke(kSerialAddress, std::vector<unsigned char>(serial.begin(), serial.end()));
  }
  if (!saveDemoUnit(*demo, &error)) return std::nullopt;
  return demo;
}

std::shared_ptr<sim::SimStation> attachInPort(const DemoUnit& demo, int number) {
  auto station = std::make_shared<sim::SimStation>(
      std::vector<sim::StationPort>{{simNode(number), simPort(number), demo.parts.unit}});
  unitlink::setHidBackend(station);
  unitlink::setClock(demoClock(demo));
  return station;
}

}  // namespace demounit
