// The demo unit's configuration, made with the program's own configuration models: a site with
// report templates that use placeholders, and eight transponders (plain, DiSEqC 1.0 and 1.1,
// single-cable) with their thresholds. Also what the dish sees: a carrier for each configured
// transponder and for both factory test transponders.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/demod/SimSky.h"

namespace demounit {

struct DemoConfiguration {
  std::vector<uint8_t> generalSector;      // 1024 bytes with the check trailer
  std::vector<uint8_t> transponderSector;  // 1024 bytes with the check trailer
  std::vector<sim::SkyTransponder> sky;
};

DemoConfiguration demoConfiguration();

// Number of configured transponders (the log reports measurements for each).
inline constexpr int kDemoTransponders = 8;

}  // namespace demounit
