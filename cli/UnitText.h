// Texts about the unit shared by several commands.
#pragma once

#include <optional>
#include <string>

#include "unitlink/CUnitLink.h"

namespace unitctl {

// "program memory", "EEPROM", "configuration words", "other".
const char* regionName(int type);
// "0x01F000"
std::string hex(unsigned value, int digits);
// SIM status as the program names it ("Need PIN").
std::string simStatusText(SimStatus status);
// LED colour names: off, green, red, keep.
std::optional<LedState> parseLed(const std::string& name);

}  // namespace unitctl
