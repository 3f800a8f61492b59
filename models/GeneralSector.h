// What the general sector's entries are: keys, their keywords, how their values are laid out.
#pragma once

#include <cstdint>

namespace vestrano {

class GenericProperties;

struct GeneralKey {
  uint8_t key;
  const char* keyword;  // the text file's name of the key
  bool textual;         // a NUL-terminated text; otherwise `width` value bytes
  uint8_t width;
};

// A key the sector may hold (the model's, and the two the text codec knows besides), or null.
const GeneralKey* findGeneralKey(uint8_t key);
// Bytes the model's entries take in the sector's payload, end mark included.
int generalSectorBytes(const GenericProperties& props);

}  // namespace vestrano
