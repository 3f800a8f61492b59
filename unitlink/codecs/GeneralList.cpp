/*
 * Reads and extends the general sector as a chain of [tag][length][value] entries closed by an end
 * mark. find and append share one bounded walk, so both stop at the same place when the mark is
 * missing or a length would run past the payload.
 */
#include "unitlink/codecs/GeneralList.h"

#include <cstring>

#include "unitlink/Platform.h"
#include "unitlink/codecs/ConfigLayout.h"

namespace unitlink::codecs {

// Calls visit(offset) for each whole entry; returns the offset where the list ends.
template <class Visit>
std::size_t GeneralList::walk(Visit&& visit) const {
  std::size_t offset = 0;
  while (offset + 2 <= kGeneralPayloadSize && sector_[offset] != kEndMark) {
    std::size_t next = offset + 2 + sector_[offset + 1];
    // An entry whose length would run past the payload ends the list there, so find never hands
    // out bytes beyond it. For example, a tag at offset 0 with length 3 gives next = 5.
    if (next > kGeneralPayloadSize) break;
    if (visit(offset)) break;
    offset = next;
  }
  return offset;
}

const unsigned char* GeneralList::find(int tag, std::size_t* length) const {
  const unsigned char* found = nullptr;
  walk([&](std::size_t offset) {
    if (sector_[offset] != tag) return false;
    found = sector_ + offset + 2;
    if (length != nullptr) *length = sector_[offset + 1];
    return true;
  });
  return found;
}

bool GeneralList::append(int tag, const unsigned char* value, std::size_t length) {
  if (length > 0xFF) return false;
  std::size_t end = walk([&](std::size_t offset) {
    if (sector_[offset] == tag) unitlink::trace("ERROR : key already exists !\n");
    return false;
  });
  // [tag][length][value...][0xFF]: the end mark must stay below the trailer.
  if (end + 2 + length + 1 > kGeneralPayloadSize) return false;
  sector_[end] = static_cast<unsigned char>(tag);
  sector_[end + 1] = static_cast<unsigned char>(length);
  if (length > 0) std::memcpy(sector_ + end + 2, value, length);
  sector_[end + 2 + length] = kEndMark;
  return true;
}

}  // namespace unitlink::codecs
