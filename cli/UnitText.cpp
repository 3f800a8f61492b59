/*
 * Turns unit codes into names and back for several commands: region types and SIM states into
 * text, numbers into padded hex, and LED colour words into states.
 */
#include "UnitText.h"

#include <array>
#include <cstdio>

#include "Output.h"
#include "service/UnitLink.h"

namespace unitctl {

const char* regionName(int type) {
  switch (type) {
    case 1:
      return "program memory";
    case 2:
      return "EEPROM";
    case 3:
      return "configuration words";
    default:
      return "other";
  }
}

std::string hex(unsigned value, int digits) {
  char text[16];
  // The `*` takes the width from digits: hex(0x1F000, 6) gives "0x01F000", hex(9, 2) gives "0x09".
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string simStatusText(SimStatus status) { return utf8(vestrano::UnitLink::getSimStatusString(status)); }

std::optional<LedState> parseLed(const std::string& name) {
  struct Named {
    const char* name;
    LedState state;
  };
  static constexpr std::array<Named, 4> kNames{
      {{"off", LED_OFF}, {"green", LED_GREEN}, {"red", LED_RED}, {"keep", LED_UNCHANGED}}};
  // An exact, case-sensitive match; any other word gives nullopt.
  for (const auto& n : kNames)
    if (name == n.name) return n.state;
  return std::nullopt;
}

}  // namespace unitctl
