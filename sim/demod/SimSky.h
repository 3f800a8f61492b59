// What the simulated dish sees: transponders at L-band frequencies, each with its level.
#pragma once

#include <cstdint>

namespace sim {

struct SkyTransponder {
  double frequencyMHz = 1200;  // L-band centre
  uint32_t symbolRate = 27500;  // kS/s
  bool dvbS2 = false;
  double levelDbm = -42.5;
  // The chip raises register 0xBE to 0xFF on this carrier and locks only once the driver has
  // applied its lock-check adjustment.
  bool needsLockFix = false;
  // Acquisition time after the chip's processor is released.
  uint32_t lockDelayMs = 100;
};

}  // namespace sim
