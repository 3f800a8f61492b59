// CRC-8/GSM-A: polynomial 0x1D, initial value 0, MSB first, no reflection, no final XOR.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unitlink {

uint8_t crc8(const unsigned char* data, std::size_t length);

}  // namespace unitlink
