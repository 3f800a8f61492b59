// Turns the sources of a write (a byte vector at an address, a configuration database file)
// into the write list of the image memory.
#pragma once

#include <cstdint>
#include <vector>

#include "unitlink/link/DeviceInfo.h"

namespace unitlink {

// Configuration sectors: general and transponder sector, first copy then second copy.
constexpr uint32_t kGeneralSector = 0xE000;
constexpr uint32_t kTransponderSector = 0xE400;
constexpr uint32_t kGeneralSectorCopy = 0xE800;
constexpr uint32_t kTransponderSectorCopy = 0xEC00;
constexpr std::size_t kShortDatabaseSize = 1024;  // 512 bytes of each sector
constexpr std::size_t kDatabaseSize = 2048;       // both sectors whole

// Slices of 1024 bytes into the blocks from `address` on (a short last slice leaves 0xFF).
void placeBytes(MemoryList& image, const std::vector<unsigned char>& data, uint32_t address);

// Check trailer of a 1024-byte sector:
//   [1020]='O' [1021]='K' [1022]=CRC-8 of [0..1019] [1023]=~[1022]
void stampTrailer(std::vector<unsigned char>& sector);

// Builds the four configuration blocks from a database file of 1024 or 2048 bytes.
bool placeDatabase(MemoryList& image, const std::vector<unsigned char>& file);

}  // namespace unitlink
