// The catalogue of report-template placeholders: keyword, stored key code, value kind and the
// description shown in the host's keyword help. Order matters: the first keyword that is a
// prefix of the text wins, and the first row with a code names it.
#pragma once

#include <array>
#include <cstddef>

#include "CUnitLink.h"

namespace unitlink::codecs {

inline constexpr std::size_t kPlaceholderCount = 51;
extern const std::array<KeywordInfo, kPlaceholderCount> PlaceholderTable;

// First row whose keyword is a prefix of text (0-terminated); null when none.
const KeywordInfo* placeholderByPrefix(const unsigned char* text);
// First row with that key code; null when none.
const KeywordInfo* placeholderByCode(int code);

}  // namespace unitlink::codecs
