// The window of `vestrano --simulate` against its simulated units: each device job holds the state
// files of the units it talks to, the title says the units are simulated, and a "Simulator" menu
// plugs and unplugs them and sets how far a dish is off the satellite (one unit: its actions in
// the menu; several: a submenu per unit).
#pragma once

class MainFormImpl;
class SimulatedUnits;

namespace vestrano {
class DeviceWatcher;
}

void attachSimulatedUnits(MainFormImpl& window, vestrano::DeviceWatcher& watcher, SimulatedUnits& units);
