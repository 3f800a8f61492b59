#include "SimulatedDevice.h"

#include <cstdio>

#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"

std::optional<sim::demo::DemoUnit> openSimulatedDemoUnit(bool reset, std::string& error) {
  const auto file = sim::demo::defaultStateFile();
  sim::demo::StateLock lock(file);
  if (!lock.ok()) {
    error = lock.error();
    return std::nullopt;
  }
  auto demo = sim::demo::openDemoUnit(file, reset, error);
  if (demo) sim::demo::attachLibrary(*demo);
  return demo;
}

std::shared_ptr<void> lockSimulatedDemoUnit(sim::demo::DemoUnit& demo) {
  auto lock = std::make_shared<sim::demo::StateLock>(demo.stateFile);
  if (!lock->ok()) {
    std::fprintf(stderr, "vestrano: the simulated unit's state is not kept: %s\n", lock->error().c_str());
    return nullptr;
  }
  sim::demo::reloadDemoUnit(demo);
  return std::shared_ptr<void>(nullptr, [lock, &demo](void*) {
    std::string error;
    if (!sim::demo::saveDemoUnit(demo, &error))
      std::fprintf(stderr, "vestrano: the simulated unit's state was not saved: %s\n", error.c_str());
  });
}

std::shared_ptr<sim::SimUnit> createSimulatedUnit() { return sim::makeSimulatedUnit().unit; }

void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit) {
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
}
