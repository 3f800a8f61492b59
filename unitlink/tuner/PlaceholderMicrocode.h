// PLACEHOLDER demodulator microcode. The chip's real 12288-byte image is supplied with the chip
// and is not ours to ship; this stand-in of our own making (a fixed pseudo-random sequence) lets
// every path of the driver run. The real image replaces it when a file is named (see Microcode.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace unitlink::demod {

inline constexpr std::size_t kMicrocodeBlockSize = 32;
inline constexpr std::size_t kMicrocodeBlocks = 384;
inline constexpr std::size_t kMicrocodeSize = kMicrocodeBlockSize * kMicrocodeBlocks;  // 12288

using MicrocodeImage = std::array<uint8_t, kMicrocodeSize>;

// xorshift32 from a fixed seed: the same bytes in every build and in the simulated chip.
inline MicrocodeImage placeholderMicrocode() {
  MicrocodeImage image{};
  uint32_t state = 0x56455354;
  for (auto& byte : image) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return image;
}

}  // namespace unitlink::demod
