// libFuzzer-style entry point for the event-log decoder.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vestrano::eventlog {

// Decodes `size` bytes as a ring (padded with 0xFF or cut to 48 KB) and renders every record.
// Returns 0, as libFuzzer expects.
int fuzzLogDecoder(const uint8_t* data, std::size_t size);

}  // namespace vestrano::eventlog
