#include "SimulatedDevice.h"

#include <cstdio>

#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"

std::optional<demounit::DemoUnit> openSimulatedDemoUnit(bool reset, std::string& error) {
  const auto file = demounit::defaultStateFile();
  demounit::StateLock lock(file);
  if (!lock.ok()) {
    error = lock.error();
    return std::nullopt;
  }
  auto demo = demounit::openDemoUnit(file, reset, error);
  if (demo) demounit::attachLibrary(*demo);
  return demo;
}

std::shared_ptr<void> lockSimulatedDemoUnit(demounit::DemoUnit& demo) {
  auto lock = std::make_shared<demounit::StateLock>(demo.stateFile);
  if (!lock->ok()) {
    std::fprintf(stderr, "vestrano: the simulated unit's state is not kept: %s\n", lock->error().c_str());
    return nullptr;
  }
  demounit::reloadDemoUnit(demo);
  return std::shared_ptr<void>(nullptr, [lock, &demo](void*) {
    std::string error;
    if (!demounit::saveDemoUnit(demo, &error))
      std::fprintf(stderr, "vestrano: the simulated unit's state was not saved: %s\n", error.c_str());
  });
}

std::shared_ptr<sim::SimUnit> createSimulatedUnit() { return sim::makeSimulatedUnit().unit; }

void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit) {
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
}
