// What the demo unit keeps between runs: every written flash page of the unit's address range
// and the SIM card's codes, lock and retry counters. Everything else (versions, peripherals, sky,
// voltages) is rebuilt the same way each time.
//
//   file:  "VSTSIM2\n" | u32 pages | pages x (u32 address | 1024 bytes) | card | u32 check
//   card:  u8 lock | u8 PIN tries | u8 PUK tries | u8 n | PIN[n] | u8 m | PUK[m]
//   check: CRC-32 (reflected, polynomial 0xEDB88320, as zlib) of every byte before it
//   (integers little-endian; nothing may follow the check)
// Files of the first version ("VSTSIM1\n", no check) are still read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/SimulatedUnit.h"

namespace demounit {

struct UnitState {
  struct Page {
    uint32_t address;
    std::vector<uint8_t> bytes;  // 1024
  };
  std::vector<Page> pages;
  bool pinLock = true;
  uint8_t pinTries = 3;
  uint8_t pukTries = 10;
  std::string pin;
  std::string puk;
};

// Flash range kept in the file: program memory, configuration, log, self-test area, serial.
inline constexpr uint32_t kKeptFlashEnd = 0x20000;
inline constexpr uint32_t kStatePageSize = 1024;

std::vector<uint8_t> encodeState(const UnitState& state);
// Nothing when the bytes are not a complete, well-formed state whose check matches.
std::optional<UnitState> decodeState(std::span<const uint8_t> bytes);

uint32_t crc32(std::span<const uint8_t> bytes);

// Reads the state out of a unit, and puts one into a unit: every kept flash page (pages the state
// does not hold are erased) and the card's codes, lock and counters.
UnitState captureState(sim::SimulatedUnit& unit);
void applyState(const UnitState& state, sim::SimulatedUnit& unit);

}  // namespace demounit
