// The simulated unit's state file on arbitrary bytes: decodeState stays inside its input, and a
// state it accepts encodes to a file that decodes to the same state again. Half of the inputs get
// the current header and a matching check, so that the body's structure is explored past the CRC.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "demo/StateFile.h"

namespace {

bool sameState(const demounit::UnitState& a, const demounit::UnitState& b) {
  if (a.pages.size() != b.pages.size() || a.pinLock != b.pinLock || a.pinTries != b.pinTries ||
      a.pukTries != b.pukTries || a.pin != b.pin || a.puk != b.puk)
    return false;
  for (std::size_t i = 0; i < a.pages.size(); ++i)
    if (a.pages[i].address != b.pages[i].address || a.pages[i].bytes != b.pages[i].bytes) return false;
  return true;
}

void check(std::span<const uint8_t> bytes) {
  const auto state = demounit::decodeState(bytes);
  if (!state) return;
  const std::vector<uint8_t> again = demounit::encodeState(*state);
  const auto back = demounit::decodeState(again);
  if (!back || !sameState(*state, *back)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] & 1) {
    check(rest);
    return 0;
  }
  static const char kHeader[] = "VSTSIM2\n";
  std::vector<uint8_t> file(kHeader, kHeader + 8);
  file.insert(file.end(), rest.begin(), rest.end());
  const uint32_t crc = demounit::crc32(file);
  for (int shift = 0; shift < 32; shift += 8) file.push_back(uint8_t(crc >> shift));
  check(file);
  return 0;
}
