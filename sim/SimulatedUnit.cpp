/*
 * Builds a bootloader unit and attaches the modem, demodulator and ADC to it, keeping a handle to
 * each for set-up.
 */
#include "sim/SimulatedUnit.h"

#include "sim/bootloader/SimBootloader.h"

namespace sim {

SimulatedUnit makeSimulatedUnit(SimProfile profile, std::shared_ptr<VirtualClock> clock) {
  SimulatedUnit whole;
  whole.unit = makeBootloaderUnit(std::move(profile), std::move(clock));
  whole.modem = std::make_shared<SimModem>();
  whole.demod = std::make_shared<SimDemod>();
  whole.adc = std::make_shared<SimAdc>();
  // Attached after the bootloader, which therefore takes any command both accept.
  whole.unit->attach(whole.modem);
  whole.unit->attach(whole.demod);
  whole.unit->attach(whole.adc);
  return whole;
}

}  // namespace sim
