/*
 * Computes the CRC-8 of length bytes, shifting MSB first with polynomial 0x1D; zero length returns
 * 0.
 */
#include "unitlink/link/Crc8.h"

namespace unitlink {

uint8_t crc8(const unsigned char* data, std::size_t length) {
  uint8_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x1D : crc << 1);
  }
  return crc;
}

}  // namespace unitlink
