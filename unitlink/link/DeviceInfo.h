// What the bootloader query tells about the unit, and the 1024-address memory blocks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "unitlink/link/Commands.h"

namespace unitlink {

enum MemoryType : uint8_t { MemProgram = 1, MemEeprom = 2, MemConfig = 3 };

constexpr uint32_t kBlockSize = 1024;

struct MemoryBlock {
  uint8_t type = MemProgram;
  uint32_t start = 0;
  uint32_t end = 0;  // exclusive
  std::vector<unsigned char> data;  // kBlockSize bytes

  static MemoryBlock blank(uint8_t type, uint32_t start) {
    return MemoryBlock{type, start, start + kBlockSize, std::vector<unsigned char>(kBlockSize, 0xFF)};
  }
};

// Template (or image region list) and the blocks actually to be written.
struct MemoryList {
  std::vector<MemoryBlock> regions;
  std::vector<MemoryBlock> writeList;
  uint32_t blockSize = kBlockSize;

  void clear() {
    regions.clear();
    writeList.clear();
  }

  // The write-list block holding `address`; a new blank program-memory block is appended when
  // none does yet.
  MemoryBlock& blockFor(uint32_t address) {
    for (auto& block : writeList)
      if (block.start <= address && address < block.start + blockSize) return block;
    writeList.push_back(MemoryBlock::blank(MemProgram, address - address % blockSize));
    return writeList.back();
  }
};

struct DeviceInfo {
  int family = 0;
  int bytesPerPacket = 0;
  int bytesPerWordFlash = 2;
  int bytesPerWordEeprom = 1;
  int bytesPerWordConfig = 2;
  int bytesPerAddressFlash = 1;
  int bytesPerAddressEeprom = 1;
  int bytesPerAddressConfig = 1;
};

// The 31 bytes of the extended query, kept as received.
struct ExtendedInfo {
  std::array<unsigned char, kExtendedInfoSize> bytes{};
  bool extended = false;

  uint16_t bootloaderVersion() const { return getU16(&bytes[1]); }
  uint16_t firmwareVersion() const { return getU16(&bytes[3]); }
  uint32_t signatureAddress() const { return getU32(&bytes[5]); }
  unsigned char signatureByte(int i) const { return bytes[9 + i]; }
  uint32_t erasePageSize() const { return getU32(&bytes[11]); }
};

}  // namespace unitlink
