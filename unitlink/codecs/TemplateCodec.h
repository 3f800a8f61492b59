// The two conversions between a report template's text form and its stored form.
//
// Stored form of a text:
//   0x01..0xFE          the character itself (0xFF excepted)
//   0xFF [w] [p] code   a placeholder: marker, optional width byte 0x80|width, optional precision
//                       byte 0x80|precision (only after a width), key code with bit 7 clear
//   0x00                end of the text
#pragma once

#include <cstddef>

namespace unitlink::codecs {

// Text (0-terminated) to stored bytes. Returns the bytes written including the terminating 0,
// or -1 on an unknown placeholder (out then holds the offending lowercase word) or when the
// result needs more than capacity bytes. Never writes past capacity.
int decodeTemplate(unsigned char* out, std::size_t capacity, const unsigned char* text);

enum class EncodeStyle {
  Plain,
  // For a value between double quotes in a text file: a stored double quote, and a stored
  // backslash that would read back as the start of an escape, are written as escapes too, so
  // that the text reads back to the same bytes.
  QuotedValue,
};

// Stored bytes (at most count, stopping at a 0 byte) to text. Returns the characters written
// including the terminating 0, or -1 when they need more than capacity. Never writes past
// capacity.
int encodeTemplate(char* out, std::size_t capacity, const unsigned char* bytes, unsigned int count,
                   EncodeStyle style = EncodeStyle::Plain);

// Upper bounds of the results, for callers of the unbounded forms.
std::size_t decodedSizeBound(const unsigned char* text);
std::size_t encodedSizeBound(unsigned int count);

}  // namespace unitlink::codecs
