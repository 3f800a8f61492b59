// A whole simulated unit: bootloader and flash, the modem behind the UART bridge, the demodulator
// on the I2C bus and the ADC, each reachable for set-up and observation.
#pragma once

#include <memory>

#include "sim/SimUnit.h"
#include "sim/demod/SimAdc.h"
#include "sim/demod/SimDemod.h"
#include "sim/modem/SimModem.h"

namespace sim {

struct SimulatedUnit {
  std::shared_ptr<SimUnit> unit;
  std::shared_ptr<SimModem> modem;
  std::shared_ptr<SimDemod> demod;
  std::shared_ptr<SimAdc> adc;
};

SimulatedUnit makeSimulatedUnit(SimProfile profile = {}, std::shared_ptr<VirtualClock> clock = nullptr);

}  // namespace sim
