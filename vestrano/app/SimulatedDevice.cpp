#include "SimulatedDevice.h"

#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "sim/demod/SimAdc.h"
#include "sim/demod/SimDemod.h"
#include "sim/modem/SimModem.h"
#include "unitlink/Platform.h"

std::shared_ptr<sim::SimUnit> createSimulatedUnit() {
  std::shared_ptr<sim::SimUnit> unit = sim::makeBootloaderUnit();
  unit->attach(std::make_shared<sim::SimModem>());
  unit->attach(std::make_shared<sim::SimDemod>());
  unit->attach(std::make_shared<sim::SimAdc>());
  return unit;
}

void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit) {
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
}
