// The template codec on arbitrary bytes, in buffers exactly as large as each call may use:
//  - the bytes as a text: decode, bounded decode at a capacity taken from the input;
//  - the bytes as stored form: encode, bounded encode at the exact size and one less;
//  - a well-formed stored text built from the bytes must survive encode and decode unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CUnitLink.h"
#include "unitlink/Platform.h"

namespace {

constexpr std::size_t kMaxCharsPerByte = 5;

void check(bool condition) {
  if (!condition) std::abort();
}

void decodeAsText(CUnitLink& link, const uint8_t* data, std::size_t size) {
  std::vector<unsigned char> text(data, data + size);
  text.push_back(0);
  const std::size_t length = std::strlen(reinterpret_cast<const char*>(text.data()));
  std::vector<unsigned char> out(length + 1);
  const int n = link.copyStringDecode(out.data(), text.data());
  check(n == -1 || (n >= 1 && static_cast<std::size_t>(n) <= length + 1));
  if (n > 0) check(out[n - 1] == 0);

  const std::size_t capacity = size > 0 ? data[size - 1] % (length + 2) : 0;
  std::vector<unsigned char> bounded(capacity);
  const int m = link.copyStringDecode(bounded.data(), capacity, text.data());
  if (n > 0 && static_cast<std::size_t>(n) <= capacity) {
    check(m == n && std::memcmp(bounded.data(), out.data(), n) == 0);
  } else {
    check(m == -1);
  }
}

void encodeAsStored(CUnitLink& link, const uint8_t* data, std::size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  std::vector<char> out(kMaxCharsPerByte * size + 1);
  const int n = link.copyStringEncode(out.data(), bytes.data(), static_cast<unsigned>(size));
  check(n >= 1 && static_cast<std::size_t>(n) == std::strlen(out.data()) + 1);

  std::vector<char> exact(n);
  check(link.copyStringEncode(exact.data(), exact.size(), bytes.data(), size) == n);
  check(std::memcmp(exact.data(), out.data(), n) == 0);
  std::vector<char> short1(n - 1);
  check(link.copyStringEncode(short1.data(), short1.size(), bytes.data(), size) == -1);
}

// Pairs of input bytes: a plain character, or a placeholder of a known keyword with an
// optional width and precision (1..127).
std::vector<unsigned char> wellFormedStoredText(const std::vector<KeywordInfo>& keys, const uint8_t* data,
                                                std::size_t size) {
  std::vector<unsigned char> stored;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const uint8_t select = data[i];
    uint8_t value = data[i + 1];
    if (select < 0xC0) {
      if (value == 0 || value == 0xFF) value = 'a';
      if (value == '\\') value = '/';  // a backslash could join the next bytes into an escape
      stored.push_back(value);
      continue;
    }
    stored.push_back(0xFF);
    if ((select & 0x01) != 0) {
      stored.push_back(static_cast<unsigned char>(0x80 | (1 + value % 127)));
      if ((select & 0x02) != 0)
        stored.push_back(static_cast<unsigned char>(0x80 | (1 + (value * 7 + select) % 127)));
    }
    stored.push_back(static_cast<unsigned char>(keys[(select + value) % keys.size()].keyId));
  }
  stored.push_back(0);
  return stored;
}

void roundTrip(CUnitLink& link, const uint8_t* data, std::size_t size) {
  static const std::vector<KeywordInfo> keys = [] {
    std::vector<KeywordInfo> list;
    CUnitLink::getInstance().getKeysList(list);
    return list;
  }();
  std::vector<unsigned char> stored = wellFormedStoredText(keys, data, size);
  std::vector<char> text(kMaxCharsPerByte * stored.size() + 1);
  const int n = link.copyStringEncode(text.data(), text.size(), stored.data(), stored.size());
  check(n >= 1);
  std::vector<unsigned char> back(n);
  const int m =
      link.copyStringDecode(back.data(), back.size(), reinterpret_cast<unsigned char*>(text.data()));
  check(m == static_cast<int>(stored.size()));
  check(std::memcmp(back.data(), stored.data(), stored.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unitlink::setTraceSink([](const char*) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CUnitLink& link = CUnitLink::getInstance();
  decodeAsText(link, data, size);
  encodeAsStored(link, data, size);
  roundTrip(link, data, size);
  return 0;
}
