#include "SimulatedDevice.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "demo/DemoStation.h"
#include "demo/StateFile.h"
#include "sim/SimStation.h"
#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"

namespace {

std::mutex g_registeredMutex;
SimulatedUnits* g_registered = nullptr;  // the units of this process, for pluggedUnitNodes()

// Waits for unit `number`'s state file as unitctl does, saying who holds it meanwhile.
std::unique_ptr<demounit::StateLock> lockStateOf(int number, std::chrono::milliseconds limit) {
  return std::make_unique<demounit::StateLock>(
      demounit::simStateFile(number), limit, [number](const std::string& holder) {
        std::fprintf(stderr, "vestrano: waiting for simulated unit %d (in use by %s)...\n", number,
                     holder.c_str());
      });
}

// Whether unit `number`'s state file holds a whole kept state: opening it then writes nothing.
bool stateKept(int number) {
  std::ifstream in(demounit::simStateFile(number), std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return !in.bad() && demounit::decodeState(bytes).has_value();
}

// Unit `number` at the program's start. One that another program holds for long (a monitor) is
// read as its file stands, without the lock, when that writes nothing: the first job that talks
// to it takes over what the other program saved by then. Otherwise it is waited for a while, as
// unitctl does.
std::optional<demounit::DemoUnit> openUnit(int number, bool reset, const std::shared_ptr<sim::VirtualClock>& clock,
                                           std::string& error) {
  std::unique_ptr<demounit::StateLock> lock =
      std::make_unique<demounit::StateLock>(demounit::simStateFile(number), std::chrono::milliseconds(0),
                                            std::function<void(const std::string&)>());
  if (lock->timedOut()) {
    if (!reset && stateKept(number)) return demounit::openSimUnit(number, false, error, clock);
    lock = lockStateOf(number, std::chrono::seconds(15));
  }
  if (!lock->ok()) {
    error = lock->error();
    return std::nullopt;
  }
  return demounit::openSimUnit(number, reset, error, clock);
}

}  // namespace

// The state files one device job holds: each unit's at most once (flock would wait for itself),
// saved and let go when the job is done.
class SimulatedUnits::Job {
 public:
  explicit Job(SimulatedUnits& units) : m_units(units) {}
  ~Job() {
    for (const auto& [number, lock] : m_locks) {
      if (!lock) continue;
      std::string error;
      if (!demounit::saveDemoUnit(m_units.unit(number), &error))
        std::fprintf(stderr, "vestrano: simulated unit %d: its state was not saved: %s\n", number,
                     error.c_str());
    }
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  void hold(int number) {
    if (m_locks.count(number)) return;
    auto lock = lockStateOf(number, std::chrono::milliseconds::max());
    if (!lock->ok()) {
      std::fprintf(stderr, "vestrano: simulated unit %d: its state is not kept: %s\n", number,
                   lock->error().c_str());
      m_locks[number] = nullptr;
      return;
    }
    demounit::reloadDemoUnit(m_units.unit(number));
    m_locks[number] = std::move(lock);
  }

 private:
  SimulatedUnits& m_units;
  std::map<int, std::unique_ptr<demounit::StateLock>> m_locks;  // null: could not be locked
};

std::unique_ptr<SimulatedUnits> SimulatedUnits::open(bool reset, std::string& error) {
  const std::optional<int> count = demounit::simUnitCount();
  if (!count) {
    error = "VESTRANO_SIM_UNITS takes a number of simulated units, 0 to " +
            std::to_string(demounit::kMaxSimUnits);
    return nullptr;
  }
  std::unique_ptr<SimulatedUnits> units(new SimulatedUnits);
  const auto clock = std::make_shared<sim::VirtualClock>();
  std::vector<sim::StationPort> ports;
  for (int number = 1; number <= *count; ++number) {
    std::optional<demounit::DemoUnit> demo = openUnit(number, reset, clock, error);
    if (!demo) {
      error = "unit " + std::to_string(number) + ": " + error;
      return nullptr;
    }
    units->m_units.push_back(std::make_unique<demounit::DemoUnit>(std::move(*demo)));
    ports.push_back(demounit::stationPort(*units->m_units.back(), number));
  }
  units->m_station = std::make_shared<sim::SimStation>(std::move(ports));
  units->m_station->setOpening([raw = units.get()](std::size_t index) { raw->opening(index); });
  unitlink::setHidBackend(units->m_station);
  unitlink::setClock(units->m_units.empty() ? clock : demounit::demoClock(*units->m_units.front()));
  std::lock_guard guard(g_registeredMutex);
  g_registered = units.get();
  return units;
}

SimulatedUnits::~SimulatedUnits() {
  {
    std::lock_guard guard(g_registeredMutex);
    if (g_registered == this) g_registered = nullptr;
  }
  if (!m_station) return;  // given up while opening
  m_station->setOpening(nullptr);
  if (routesLibrary()) demounit::detachLibrary();
}

bool SimulatedUnits::routesLibrary() const { return &unitlink::hidBackend() == m_station.get(); }

QString SimulatedUnits::node(int number) const { return QString::fromStdString(demounit::simNode(number)); }

QString SimulatedUnits::port(int number) const { return QString::fromStdString(demounit::simPort(number)); }

bool SimulatedUnits::isPlugged(int number) const {
  const std::vector<sim::StationPort> ports = m_station->ports();
  return number >= 1 && number <= int(ports.size()) && ports[std::size_t(number - 1)].unit != nullptr;
}

void SimulatedUnits::setPlugged(int number, bool plugged) {
  const std::shared_ptr<sim::SimUnit>& unit = this->unit(number).parts.unit;
  {
    std::lock_guard guard(unit->mutex());
    unit->setPlugged(plugged);  // a device open on it fails from now on, as when pulled out
  }
  m_station->place(std::size_t(number - 1), plugged ? unit : nullptr);
}

QList<vestrano::UnitNode> SimulatedUnits::pluggedNodes() const {
  QList<vestrano::UnitNode> nodes;
  for (const sim::StationPort& port : m_station->ports())
    if (port.unit)
      nodes.append({QString::fromStdString(port.node), QString::fromStdString(port.port), {}, {}});
  return nodes;
}

std::shared_ptr<void> SimulatedUnits::guardJob() {
  auto job = std::make_shared<Job>(*this);
  for (std::size_t index : m_station->openPorts()) job->hold(int(index) + 1);
  {
    std::lock_guard guard(m_mutex);
    m_job = job.get();
  }
  return std::shared_ptr<void>(nullptr, [this, job](void*) mutable {
    {
      std::lock_guard guard(m_mutex);
      m_job = nullptr;
    }
    job.reset();  // saves, then lets the state files go
  });
}

void SimulatedUnits::opening(std::size_t index) {
  Job* job = nullptr;
  {
    std::lock_guard guard(m_mutex);
    job = m_job;
  }
  // Opened by the running job (the worker's thread, the one that holds it).
  if (job) job->hold(int(index) + 1);
}

void SimulatedUnits::keepChanges() {
  for (int number = 1; number <= count(); ++number) {
    demounit::DemoUnit& demo = unit(number);
    if (demounit::encodeState(demounit::captureState(demo.parts)) == demo.savedBytes) continue;
    const auto lock = lockStateOf(number, std::chrono::milliseconds::max());
    if (!lock->ok()) {
      std::fprintf(stderr, "vestrano: simulated unit %d: its state is not kept: %s\n", number,
                   lock->error().c_str());
      continue;
    }
    demounit::reloadDemoUnit(demo);  // what another program saved meanwhile wins
    std::string error;
    if (!demounit::saveDemoUnit(demo, &error))
      std::fprintf(stderr, "vestrano: simulated unit %d: its state was not saved: %s\n", number,
                   error.c_str());
  }
}

QList<vestrano::UnitNode> pluggedUnitNodes() {
  {
    std::lock_guard guard(g_registeredMutex);
    if (g_registered && g_registered->routesLibrary()) return g_registered->pluggedNodes();
  }
  if (&unitlink::hidBackend() == unitlink::hidapiBackend().get()) return vestrano::listUnitNodes();
  return {};
}

std::shared_ptr<sim::SimUnit> createSimulatedUnit() { return sim::makeSimulatedUnit().unit; }

void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit) {
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
}
