// Walker and appender of the general sector's entry list, bounded to the sector's payload: a
// list without end mark is read as if it ended where the next entry would not fit.
#pragma once

#include <cstddef>

namespace unitlink::codecs {

class GeneralList {
 public:
  // sector: the 1024 bytes of a general sector.
  explicit GeneralList(unsigned char* sector) : sector_(sector) {}

  // Value bytes of the first entry with tag (the one readers use), its length in *length;
  // null when there is none.
  const unsigned char* find(int tag, std::size_t* length) const;

  // Appends [tag][length][value] and a new end mark. An existing entry with the same tag is
  // reported and the entry appended all the same. False, with nothing written, when the entry
  // and its end mark would not end before the check trailer.
  bool append(int tag, const unsigned char* value, std::size_t length);

 private:
  template <class Visit>
  std::size_t walk(Visit&& visit) const;

  unsigned char* sector_;
};

}  // namespace unitlink::codecs
