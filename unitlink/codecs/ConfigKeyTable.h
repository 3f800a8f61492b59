// The keywords of the text configuration file: section, keyword, how the value is converted,
// the tag of its general-sector entry and the comment written behind its line.
#pragma once

#include <array>
#include <cstddef>

namespace unitlink::codecs {

enum class Kind {
  Header,       // opens a section; no keyword, no value
  Text,         // quoted text through the template codec
  Number,       // count integers of width bytes, little-endian
  YesNo,        // one byte, yes = 1, no = 0
  Transponder,  // one TP<n> line per transponder record
};

struct ConfigKey {
  const char* section;
  const char* keyword;  // null for a header
  Kind kind;
  int count;            // values of a number, yes/no or transponder row
  int width;            // bytes per value of a number or yes/no row
  int declaredSize;     // longest text the row declares (informative only)
  int tag;              // general-sector entry tag; 0x100 + n for transponder n
  const char* comment;  // written verbatim from its ";"
};

inline constexpr std::size_t kConfigKeyCount = 47;
inline constexpr std::size_t kTransponderRow = 46;
extern const std::array<ConfigKey, kConfigKeyCount> ConfigKeyTable;

}  // namespace unitlink::codecs
