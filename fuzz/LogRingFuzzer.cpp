// The event-log ring decoder on arbitrary flash content (padded with erased bytes or cut to the
// 48 KB ring), then dating and rendering of every record it yields.
#include <cstddef>
#include <cstdint>

#include "service/log/LogFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return vestrano::eventlog::fuzzLogDecoder(data, size);
}
