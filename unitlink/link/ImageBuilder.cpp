/*
 * Copies bytes into an image's write list in 1024-byte slices, one block per slice that blockFor
 * returns. It also builds the four configuration sectors from a database file: each half of the
 * file goes into its own sector, each sector gets a check trailer, and the two copies are then
 * duplicated from the stamped originals.
 */
#include "unitlink/link/ImageBuilder.h"

#include <algorithm>

#include "unitlink/link/Crc8.h"

namespace unitlink {
namespace {

constexpr std::size_t kTrailerAt = 1020;

void copyInto(MemoryBlock& block, const unsigned char* from, std::size_t length) {
  std::copy(from, from + std::min(length, block.data.size()), block.data.begin());
}

}  // namespace

void placeBytes(MemoryList& image, const std::vector<unsigned char>& data, uint32_t address) {
  for (std::size_t offset = 0; offset < data.size(); offset += kBlockSize) {
    MemoryBlock& block = image.blockFor(address + uint32_t(offset));
    copyInto(block, data.data() + offset, std::min<std::size_t>(kBlockSize, data.size() - offset));
  }
}

void stampTrailer(std::vector<unsigned char>& sector) {
  if (sector.size() < kBlockSize) return;
  sector[kTrailerAt] = 'O';
  sector[kTrailerAt + 1] = 'K';
  // The CRC covers only bytes 0..1019, so the trailer bytes themselves stay outside it.
  sector[kTrailerAt + 2] = crc8(sector.data(), kTrailerAt);
  sector[kTrailerAt + 3] = static_cast<unsigned char>(~sector[kTrailerAt + 2]);
}

bool placeDatabase(MemoryList& image, const std::vector<unsigned char>& file) {
  std::size_t perSector;
  // A 1024-byte file gives 512 bytes per sector, which fill the front half of each block; the rest
  // keeps what blockFor left.
  if (file.size() == kShortDatabaseSize)
    perSector = kShortDatabaseSize / 2;
  else if (file.size() == kDatabaseSize)
    perSector = kDatabaseSize / 2;
  else
    return false;

  // The indexing below relies on the list being empty here, so the four blocks sit at positions
  // 0..3 in call order.
  image.clear();
  MemoryBlock& general = image.blockFor(kGeneralSector);
  copyInto(general, file.data(), perSector);
  MemoryBlock& transponders = image.blockFor(kTransponderSector);
  copyInto(transponders, file.data() + perSector, perSector);
  image.blockFor(kGeneralSectorCopy);
  image.blockFor(kTransponderSectorCopy);

  // blockFor may grow the list: look the blocks up again by position.
  std::vector<MemoryBlock>& blocks = image.writeList;
  stampTrailer(blocks[0].data);
  stampTrailer(blocks[1].data);
  // The copies are taken after stamping, so they carry the same trailer as their originals.
  blocks[2].data = blocks[0].data;
  blocks[3].data = blocks[1].data;
  return true;
}

}  // namespace unitlink
