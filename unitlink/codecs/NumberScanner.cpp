/*
 * Turns a comma-separated value string into up to 14 signed 32-bit fields. scanValues feeds each
 * character to one Field, stores that Field's running result in the current slot after every
 * character, and starts a fresh Field after each comma. Characters that the current mode does not
 * know are skipped, so a field never fails.
 */
#include "unitlink/codecs/NumberScanner.h"

#include <algorithm>

namespace unitlink::codecs {
namespace {

enum class Mode { Decimal, Hex, Character };

// One field in progress. Arithmetic is done modulo 2^32 so that any input is defined; the
// stored widths keep only the low bytes anyway.
struct Field {
  Mode mode = Mode::Decimal;
  uint32_t value = 0;
  bool negative = false;
  bool pointSeen = false;
  int places = 0;
  int shift = 0;

  void feed(unsigned char c) {
    switch (mode) {
      case Mode::Decimal: feedDecimal(c); break;
      case Mode::Hex: feedHex(c); break;
      case Mode::Character: feedCharacter(c); break;
    }
  }

  void feedDecimal(unsigned char c) {
    if (c >= '0' && c <= '9') {
      value = value * 10u + static_cast<uint32_t>(c - '0');
      if (pointSeen) ++places;
    }
    // Letters stand for the small enumerations of the format: bands A..D, polarity V/H.
    switch (c) {
      case 'A': case 'a': value = 0; break;
      case 'B': case 'b': value = 1; break;
      case 'C': case 'c': value = 2; break;
      case 'D': case 'd': value = 3; break;
      case 'V': case 'v': value = 0; break;
      case 'H': case 'h': value = 1; break;
      // For "0x1F", '0' gives 0, x switches to hex with the value reset, then 1 and F give 31.
      case 'X': case 'x': value = 0; mode = Mode::Hex; break;
      // For "AB", 0x41 lands in bits 24..31 and 0x42 in bits 16..23. The closing quote drops shift
      // to 0, so any later characters of the field are ignored.
      case '"': mode = Mode::Character; shift = 32; break;
      case '-': negative = true; break;
      case '.': pointSeen = true; places = 0; break;
      default: break;
    }
  }

  void feedHex(unsigned char c) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit >= 0) value = value * 16u + static_cast<uint32_t>(digit);
  }

  // Up to four characters, the first in bits 24..31.
  void feedCharacter(unsigned char c) {
    if (c == '"') {
      shift = 0;
    } else if (shift > 0) {
      shift -= 8;
      value |= static_cast<uint32_t>(c) << shift;
    }
  }

  int32_t result() const {
    uint32_t r = negative ? 0u - value : value;
    if (!pointSeen) return static_cast<int32_t>(r);
    // Fewer than three decimals are padded with tens and more are cut. For "12.5", the value 125
    // has one place and times 100 gives 12500. For "1.23456", 123456 is divided twice to give
    // 1234.
    for (int p = places; p < 3; ++p) r *= 10u;
    int32_t scaled = static_cast<int32_t>(r);
    for (int p = places; p > 3 && scaled != 0; --p) scaled /= 10;
    return scaled;
  }
};

}  // namespace

ScannedValues scanValues(const char* text, int count) {
  ScannedValues scanned;
  count = std::clamp(count, 1, kMaxScannedValues);
  if (text == nullptr) return scanned;
  Field field;
  // Stopping once commas reaches count keeps the slot index below count, and the clamp keeps count
  // within the array.
  for (const char* p = text; *p != '\0' && scanned.commas < count; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    field.feed(c);
    scanned.values[scanned.commas] = field.result();
    if (c == ',') {
      ++scanned.commas;
      field = Field{};
    }
  }
  return scanned;
}

}  // namespace unitlink::codecs

