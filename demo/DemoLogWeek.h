// A week of the demo unit's event log, as its firmware would have written it: three power-ups
// (the second after a power cut, with copy 1 of the configuration repaired), network times,
// hourly monitoring of the eight transponders with measurements, a transponder that fails and
// recovers, a rain fade with signal loss and return, SMS commands, two issues and USB
// connections. The ring has wrapped: its pages run over the end of the log area and their
// sequence numbers over 127.
#pragma once

#include <cstdint>
#include <vector>

namespace demounit {

// The 48 KB ring for 0x13000.
std::vector<uint8_t> demoLogRing();

}  // namespace demounit
