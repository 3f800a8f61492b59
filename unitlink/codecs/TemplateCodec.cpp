// The template codec: report texts to their stored form and back.
#include "unitlink/codecs/TemplateCodec.h"

#include <cstdio>
#include <cstring>

#include "unitlink/Platform.h"
#include "unitlink/codecs/PlaceholderTable.h"

namespace unitlink::codecs {
namespace {

constexpr unsigned char kMarker = 0xFF;
constexpr unsigned char kWidthFlag = 0x80;
// Longest text of one stored byte: a placeholder of two bytes gives "%" and a keyword of up
// to nine characters; an escaped byte gives four.
constexpr std::size_t kMaxCharsPerByte = 5;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends into a fixed buffer, always leaving room for the terminating 0.
template <class Char>
class BoundedOut {
 public:
  BoundedOut(Char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

  void put(unsigned char c) {
    if (used_ + 1 >= capacity_) {
      full_ = true;
      return;
    }
    out_[used_++] = static_cast<Char>(c);
  }
  void put(const char* text) {
    while (*text != '\0' && !full_) put(static_cast<unsigned char>(*text++));
  }
  bool full() const { return full_; }
  // Terminates what was written; the count including the 0, or -1 when something was cut.
  int finish() {
    out_[used_] = 0;
    return full_ ? -1 : static_cast<int>(used_ + 1);
  }

 private:
  Char* out_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  bool full_ = false;
};

// Optional width after "%": two rounds of a digit run and one optional "."; each non-zero
// number becomes one byte 0x80 | number (low 8 bits).
const unsigned char* decodeWidth(const unsigned char* p, BoundedOut<unsigned char>& out) {
  if (!isDigit(*p)) return p;
  for (int round = 0; round < 2; ++round) {
    unsigned low8 = 0;
    bool nonZero = false;
    for (; isDigit(*p); ++p) {
      unsigned digit = *p - '0';
      low8 = (low8 * 10 + digit) & 0xFF;
      nonZero = nonZero || digit != 0;
    }
    if (*p == '.') ++p;
    if (nonZero) out.put(static_cast<unsigned char>(low8 | kWidthFlag));
  }
  return p;
}

// Leaves the leading lowercase word of rest in out, for the caller to show.
void reportUnknownKeyword(const unsigned char* rest, unsigned char* out, std::size_t capacity) {
  unitlink::trace("unrecognized keyword %s , exiting \n", reinterpret_cast<const char*>(rest));
  std::size_t n = 0;
  while (n + 1 < capacity && rest[n] >= 'a' && rest[n] <= 'z') {
    out[n] = rest[n];
    ++n;
  }
  out[n] = 0;
}

// Within a quoted value a double quote would end the value, and a backslash followed by "x"
// and a hexadecimal digit would read back as an escape.
bool needsQuotedEscape(EncodeStyle style, const unsigned char* bytes, unsigned int at, unsigned int count) {
  if (style != EncodeStyle::QuotedValue) return false;
  if (bytes[at] == '"') return true;
  return bytes[at] == '\\' && at + 2 < count && bytes[at + 1] == 'x' && hexValue(bytes[at + 2]) >= 0;
}

}  // namespace

int decodeTemplate(unsigned char* out, std::size_t capacity, const unsigned char* text) {
  if (out == nullptr || text == nullptr || capacity == 0) return -1;
  BoundedOut<unsigned char> sink(out, capacity);
  const unsigned char* p = text;
  while (*p != 0 && !sink.full()) {
    if (p[0] == '%' && p[1] == '%') {
      sink.put('%');
      p += 2;
    } else if (p[0] == '%') {
      sink.put(kMarker);
      p = decodeWidth(p + 1, sink);
      const KeywordInfo* row = placeholderByPrefix(p);
      if (row == nullptr) {
        reportUnknownKeyword(p, out, capacity);
        return -1;
      }
      sink.put(static_cast<unsigned char>(row->keyId));
      p += std::strlen(row->keyword);
    } else if (p[0] == '\\' && p[1] == 'x' && hexValue(p[2]) >= 0) {
      // One or two hexadecimal digits give the byte.
      int value = hexValue(p[2]);
      std::size_t length = 3;
      if (hexValue(p[3]) >= 0) {
        value = value * 16 + hexValue(p[3]);
        length = 4;
      }
      sink.put(static_cast<unsigned char>(value));
      p += length;
    } else {
      sink.put(*p++);
    }
  }
  return sink.finish();
}

int encodeTemplate(char* out, std::size_t capacity, const unsigned char* bytes, unsigned int count,
                   EncodeStyle style) {
  if (out == nullptr || capacity == 0 || (bytes == nullptr && count > 0)) return -1;
  BoundedOut<char> sink(out, capacity);
  unsigned int i = 0;
  while (i < count && bytes[i] != 0 && !sink.full()) {
    unsigned char b = bytes[i++];
    char piece[32];
    if (b == kMarker) {
      // "%" [width] ["." precision] keyword; a placeholder cut off by count is dropped.
      std::size_t used = std::snprintf(piece, sizeof piece, "%%");
      if (i >= count) break;
      unsigned char next = bytes[i++];
      if ((next & kWidthFlag) != 0) {
        used += std::snprintf(piece + used, sizeof piece - used, "%d", next & 0x7F);
        if (i >= count) break;
        next = bytes[i++];
        if ((next & kWidthFlag) != 0) {
          used += std::snprintf(piece + used, sizeof piece - used, ".%d", next & 0x7F);
          if (i >= count) break;
          next = bytes[i++];
        }
      }
      int code = next & 0x7F;
      const KeywordInfo* row = placeholderByCode(code);
      if (row != nullptr) {
        std::snprintf(piece + used, sizeof piece - used, "%s", row->keyword);
      } else {
        std::snprintf(piece + used, sizeof piece - used, "key%02X", code);
        unitlink::trace("unrecognized key code %02X \n", code);
      }
      sink.put(piece);
    } else if (b == '%') {
      sink.put("%%");
    } else if (b >= 0x20 && b <= 0x7F && !needsQuotedEscape(style, bytes, i - 1, count)) {
      sink.put(b);
    } else {
      std::snprintf(piece, sizeof piece, "\\x%02X", b);
      sink.put(piece);
    }
  }
  return sink.finish();
}

std::size_t decodedSizeBound(const unsigned char* text) {
  // Every rule turns one or more characters into at most one byte.
  return text == nullptr ? 0 : std::strlen(reinterpret_cast<const char*>(text)) + 1;
}

std::size_t encodedSizeBound(unsigned int count) { return kMaxCharsPerByte * count + 1; }

}  // namespace unitlink::codecs
