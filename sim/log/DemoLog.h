// A plausible event log for the demo unit: two power-ups with network time, monitoring with
// measurements, a signal loss and return, a transponder failure and recovery, SMS commands and
// an issue. Preload with LogRingBuilder().add(demoLogEvents()).preload(unit).
#pragma once

#include <vector>

#include "sim/log/LogRingBuilder.h"

namespace sim {

std::vector<LogEvent> demoLogEvents();

}  // namespace sim
