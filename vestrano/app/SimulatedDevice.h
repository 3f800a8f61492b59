// The simulated unit behind `vestrano --simulate`, created in one place so that another
// simulated unit (for example one kept in a state file) can take its place.
#pragma once

#include <memory>

namespace sim { class SimUnit; }

// A unit with its bootloader, modem and demodulator, holding a demonstration configuration.
std::shared_ptr<sim::SimUnit> createSimulatedUnit();
// Routes the device library to the simulated unit.
void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit);
