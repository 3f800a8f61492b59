// The value scanner of number and transponder lines: comma-separated fields, each scanned
// character by character in decimal, hexadecimal ("x") or character (double quote) mode.
#pragma once

#include <array>
#include <cstdint>

namespace unitlink::codecs {

inline constexpr int kMaxScannedValues = 14;

struct ScannedValues {
  std::array<int32_t, kMaxScannedValues> values{};  // fields not given stay 0
  int commas = 0;                                   // commas read, at most the count asked for
};

// Scans up to count (1..14) fields of text (0-terminated). A field with a decimal point gives
// its value with exactly three decimal places (12.5 -> 12500).
ScannedValues scanValues(const char* text, int count);

}  // namespace unitlink::codecs
