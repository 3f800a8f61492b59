#include "SimulatedDevice.h"

#include "sim/SimulatedUnit.h"
#include "unitlink/Platform.h"

sim::demo::DemoUnit openSimulatedDemoUnit(bool reset) {
  sim::demo::DemoUnit demo = sim::demo::openDemoUnit(sim::demo::defaultStateFile(), reset);
  sim::demo::attachLibrary(demo);
  return demo;
}

std::shared_ptr<sim::SimUnit> createSimulatedUnit() { return sim::makeSimulatedUnit().unit; }

void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit) {
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
}
