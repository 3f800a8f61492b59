// The tuner's AGC readout of the simulated chip: the amplifier stage settings and the detector
// index (tuner registers 0x5A, 0x5F, 0x3F, 0x77, 0x76, 0x96) that a given input level produces.
#pragma once

#include <cstdint>

namespace sim {

struct AgcRegisters {
  uint8_t reg5A = 0;
  uint8_t reg5F = 0;
  uint8_t reg3F = 0;
  uint8_t reg77 = 0;
  uint8_t reg76 = 0;
  uint8_t reg96 = 0;
};

// Level in dBm at the tuner input, tuner frequency in MHz.
AgcRegisters agcFor(double levelDbm, double tunerMHz);

}  // namespace sim
