// Helpers shared by the benchmarks: CPU clocks, a firmware-like image and its Intel HEX file, and
// the least report counts of the erase/program/verify sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<unsigned char>;

// CPU seconds of the whole process (every thread) and of the calling thread.
double processCpuSeconds();
double threadCpuSeconds();

// Pseudo-random program data with the two signature bytes at offset 6 left erased.
Bytes firmwareImage(std::size_t size);

// Writes `image` at `address` as Intel HEX (32 data bytes a line, extended linear address
// records, an end record) into a temporary file; returns its path, empty when it cannot be written.
std::string writeIntelHex(const Bytes& image, uint32_t address);

// Report counts of one write of `image` (whole 1024-byte blocks from a block start).
struct WriteCounts {
  std::size_t least = 0;  // what the sequence needs, in both directions
  std::size_t floor = 0;  // bytes moved / 58 per report, each way
};
// packet: the unit's bytes per packet; signed: the image starts the firmware and is signed
// (sign, its query, and the read-back of the 1024-byte signature page on family 1).
WriteCounts writeCounts(const Bytes& image, std::size_t packet, bool signedImage);
// A plain read of `bytes`.
WriteCounts readCounts(std::size_t bytes, std::size_t packet);

}  // namespace bench
