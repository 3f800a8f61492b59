// The simulated units the program can run against, made in one place.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "demo/DemoUnit.h"

namespace sim { class SimUnit; }

// The demonstration unit of `vestrano --simulate`, kept in the same state file as
// `unitctl --simulate`; reset starts it over. The library is routed to it. Nothing, with the reason
// in `error`, when the state file cannot be used.
std::optional<demounit::DemoUnit> openSimulatedDemoUnit(bool reset, std::string& error);

// For the worker's request guard: locks the state file for one device job, takes over what another
// process (unitctl) saved meanwhile, and saves the unit's changes when the job is done.
std::shared_ptr<void> lockSimulatedDemoUnit(demounit::DemoUnit& demo);

// A bare unit with its bootloader, modem, demodulator and ADC (for tests that load their own
// configuration).
std::shared_ptr<sim::SimUnit> createSimulatedUnit();
// Routes the device library to the simulated unit.
void useSimulatedUnit(const std::shared_ptr<sim::SimUnit>& unit);
