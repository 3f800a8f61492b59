// Several demo units at once for --simulate: VESTRANO_SIM_UNITS=N plugs N of them, each in a port
// of its own ("0-1", "0-2", ...; bus 0 is never a real USB bus) with a node name ("sim1", "sim2",
// ...), a serial number and a state file of its own. Unit 1 is the single demo unit of old: its
// state file and serial number stay as they were.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "demo/DemoUnit.h"

namespace sim {
class SimStation;
struct StationPort;
}

namespace demounit {

inline constexpr int kMaxSimUnits = 32;

// How many demo units --simulate offers: 1 when VESTRANO_SIM_UNITS is unset or empty; nothing
// when it is not a whole number from 0 to kMaxSimUnits.
std::optional<int> simUnitCount();

// Unit `number`, counted from 1.
std::string simNode(int number);
std::string simPort(int number);
std::string simSerialNumber(int number);
std::filesystem::path simStateFile(int number);
// The unit number a node or port name stands for, 0 when it names none of `count` units.
int simUnitNamed(const std::string& name, int count);

// Simulator options for trying how the tools cope with a unit that hangs (see demo/README.md):
// VESTRANO_SIM_HUNG_UNITS, a comma-separated list of unit numbers, names the units whose reads
// never return; VESTRANO_SIM_GIVE_UP_MS, how long `unitctl list` waits for a simulated unit
// (nothing when unset; -1 when it is not a whole number from 1 to 600000).
bool simUnitHangs(int number);
std::optional<int> simGiveUpMs();

// openDemoUnit() for unit `number`: a fresh unit gets the unit's own serial number. Units of one
// process share `clock` (null: a clock of the unit's own).
std::optional<DemoUnit> openSimUnit(int number, bool reset, std::string& error,
                                    std::shared_ptr<sim::VirtualClock> clock = nullptr);

// Unit `number` in its port: its node, port path and hanging as the environment says.
sim::StationPort stationPort(const DemoUnit& demo, int number);

// Routes the device library to one demo unit sitting in its port: the library reaches it without
// a choice, or by choosing its node or port, and never by another unit's name. The station is
// returned so that the production line can put the next unit in the same port.
std::shared_ptr<sim::SimStation> attachInPort(const DemoUnit& demo, int number);

}  // namespace demounit
