// The simulated units the program can run against, made in one place.
#pragma once

#include <memory>

#include "sim/demo/DemoUnit.h"

namespace sim { class SimUnit; }

// The demonstration unit of `vestrano --simulate`, kept in the same state file as
// `unitctl --simulate`; reset starts it over. The library is routed to it.
sim::demo::DemoUnit openSimulatedDemoUnit(bool reset);

// A bare unit with its bootloader, modem, demodulator and ADC (for tests that load their own
// configuration).
std::shared_ptr<sim::SimUnit> createSimulatedUnit();
// Routes the device library to the simulated unit.
void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit);
