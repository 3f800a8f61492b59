// The simulated units the program can run against, made in one place.
#pragma once

#include <QList>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "demo/DemoUnit.h"
#include "service/UnitPresence.h"

namespace sim {
class SimStation;
class SimUnit;
}  // namespace sim

// The demo units of `vestrano --simulate`: as many as VESTRANO_SIM_UNITS says (1 when unset), the
// same units, ports and state files as `unitctl --simulate`, on one virtual clock and in the
// ports of one station that the library is routed to. Unit numbers count from 1.
//
// A state file is locked only while a device job talks to its unit (the worker's request guard):
// the units open at the job's start and those it opens are locked, brought up to date with what
// another process (unitctl) saved meanwhile, and saved when the job is done. A unit the window
// does not talk to stays free for others.
class SimulatedUnits {
 public:
  // Nothing, with the reason in `error`, when VESTRANO_SIM_UNITS or a state file cannot be used.
  // reset starts every unit over.
  static std::unique_ptr<SimulatedUnits> open(bool reset, std::string& error);
  ~SimulatedUnits();
  SimulatedUnits(const SimulatedUnits&) = delete;
  SimulatedUnits& operator=(const SimulatedUnits&) = delete;

  int count() const { return int(m_units.size()); }
  demounit::DemoUnit& unit(int number) { return *m_units.at(std::size_t(number - 1)); }
  QString node(int number) const;
  QString port(int number) const;
  bool isPlugged(int number) const;
  // Plugs the unit into its port or pulls it out: a unit plugged back is a new plug there, as on
  // USB, so a choice of its former plug finds no unit.
  void setPlugged(int number, bool plugged);
  // The units plugged in now, as the kernel would list them.
  QList<vestrano::UnitNode> pluggedNodes() const;
  // Whether the library is routed to these units' station.
  bool routesLibrary() const;

  // For the worker's request guard (see above).
  std::shared_ptr<void> guardJob();
  // Keeps what changed since the last job (each changed unit under its lock); nothing waits on a
  // unit that did not change.
  void keepChanges();

 private:
  class Job;
  SimulatedUnits() = default;
  void opening(std::size_t index);

  std::vector<std::unique_ptr<demounit::DemoUnit>> m_units;  // unit k at k - 1
  std::shared_ptr<sim::SimStation> m_station;
  std::mutex m_mutex;
  Job* m_job = nullptr;  // the running device job, guarded by m_mutex
};

// The units the library can reach now: the simulated station's when it is the library's backend,
// the kernel's list of hidraw nodes on USB, none for a bare simulated unit.
QList<vestrano::UnitNode> pluggedUnitNodes();

// A bare unit with its bootloader, modem, demodulator and ADC (for tests that load their own
// configuration).
std::shared_ptr<sim::SimUnit> createSimulatedUnit();
// Routes the device library to the simulated unit.
void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit);
