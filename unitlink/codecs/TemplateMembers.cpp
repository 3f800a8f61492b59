// Keyword catalogue and template codec members: no lock, no device.
#include "CUnitLink.h"
#include "unitlink/codecs/PlaceholderTable.h"
#include "unitlink/codecs/TemplateCodec.h"
#include "unitlink/link/Guard.h"

using namespace unitlink;
using namespace unitlink::codecs;

// Replaces list's contents with a copy of every placeholder table entry, without the library lock;
// a throw is caught and the call simply returns.
void CUnitLink::getKeysList(std::vector<KeywordInfo>& list) {
  unlocked(false, [&] {
    list.assign(PlaceholderTable.begin(), PlaceholderTable.end());
    return true;
  });
}

// The unbounded form passes decodedSizeBound(text) as the capacity, so out must hold that many
// bytes; -1 on an unknown placeholder or a throw.
int CUnitLink::copyStringDecode(unsigned char* out, const unsigned char* text) {
  return unlocked(-1, [&] { return decodeTemplate(out, decodedSizeBound(text), text); });
}

// Likewise, out must hold encodedSizeBound(count) characters.
int CUnitLink::copyStringEncode(char* out, unsigned char* bytes, unsigned int count) {
  return unlocked(-1, [&] { return encodeTemplate(out, encodedSizeBound(count), bytes, count); });
}

// The bounded forms pass the caller's capacity on; -1 also when the result does not fit.
int CUnitLink::copyStringDecode(unsigned char* out, std::size_t capacity, const unsigned char* text) {
  return unlocked(-1, [&] { return decodeTemplate(out, capacity, text); });
}

int CUnitLink::copyStringEncode(char* out, std::size_t capacity, const unsigned char* bytes,
                                unsigned int count) {
  return unlocked(-1, [&] { return encodeTemplate(out, capacity, bytes, count); });
}
