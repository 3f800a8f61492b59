// An image written by saveTxtFile reads back through parseConfig to the same general entries
// (reserved aside: it is never written) and the same 32 records, flag bits included.
#include <gtest/gtest.h>

#include "CodecsTestSupport.h"

using namespace codecs_test;

namespace {

// One general-list entry as buildImage lays it out: the tag byte, a length byte taken from the
// size of value, then the value bytes.
struct Entry {
  int tag;
  Bytes value;
};

// Appends a terminating zero, which the length byte then counts: "AB12" becomes 5 bytes, and ""
// becomes the single byte 0.
Bytes text(const std::string& stored) {
  Bytes bytes(stored.begin(), stored.end());
  bytes.push_back(0);
  return bytes;
}

// Every entry of the catalogue, in its order, with texts that exercise the codec: placeholders
// with widths, escapes, "%", ";", a double quote and a literal backslash-x.
std::vector<Entry> catalogueEntries() {
  return {
      {0x01, text("AB12")},
      {0x02, text("12b")},
      {0x03, text("Main; Street")},
      {0x04, text("")},
      {0x05, text("S\xE3o Paulo")},
      {0x06, text("Brazil")},
      {0x07, text("+420123456789;+420987654321")},
      {0x08, text("1234")},
      {0x09, text("49.1951N")},
      {0x0A, text("16.6068E")},
      {0x0B, bytesOf({0xF8})},
      {0x61, text("internet.example")},
      {0x62, text("reports.example.net")},
      {0x63, bytesOf({0xBB, 0x01})},
      {0x64, text("/api/v1/report?a=1&b=\"2\"")},
      {0x11, bytesOf({'U', 'p', ' ', 0xFF, 0x21, ' ', 0xFF, 0x20, 0x0D, 0x0A, 0xFF, 0x29, 0})},
      {0x12, bytesOf({0x05, 0x80})},
      {0x13, bytesOf({0x0F, 0x00})},
      {0x21, bytesOf({0xA0, 0x05})},
      {0x22, bytesOf({'O', 'K', ' ', '1', '0', '0', '%', ' ', 0xFF, 0x83, 0x3A, 0})},
      {0x23, bytesOf({0xFF, 0x82, 0x11, ' ', 0xFF, 0x10, ' ', 0xFF, 0x85, 0x81, 0x18, 0})},
      {0x24, bytesOf({0xFF, 0xFF})},
      {0x25, bytesOf({0x00, 0x00})},
      {0x31, bytesOf({0x03})},
      {0x32, text("No signal \\x41 literally")},
      {0x33, text("Back \\ again \\x")},
      {0x41, bytesOf({0xFF})},
      {0x42, bytesOf({0x7F, 0x80, 0xB1, 0xFE, 0x01, 0})},
      {0x43, bytesOf({0xFF, 0xFF, 0xFF, 0x1A, 0})},
      {0x44, bytesOf({0x01})},
      {0x45, text("recovered")},
      {0x46, bytesOf({0xFF, 0x00, 0xFF, 0x40, 0})},
      {0xF1, text("reserved")},
      {0x51, bytesOf({0xE8, 0x03})},
      {0x52, bytesOf({0x16, 0x26, 0x68, 0x29, 0xB4, 0x2D})},
      {0x53, bytesOf({0x20, 0x00})},
      {0x54, text("LIST-7")},
      {0x55, bytesOf({0x02})},
      {0x56, bytesOf({0x00})},
  };
}

// Decides whether a command frame sets flag 0x10. A five-byte frame qualifies if it starts with
// 0x71. It also qualifies if it is 0xE0, then a byte with none of the bits 0xEE set (0x00, 0x01,
// 0x10 or 0x11), then 0x5A. A four-byte frame qualifies only if it starts with 0x70. So
// {0xE0,0x11,0x5A,..} counts, and {0xE0,0x10,0x5B,..} does not.
bool switchingSystem(const Bytes& frame) {
  if (frame.size() == 5) return (frame[0] == 0xE0 && (frame[1] & 0xEE) == 0 && frame[2] == 0x5A) || frame[0] == 0x71;
  return frame.size() == 4 && frame[0] == 0x70;
}

// Varied records: names of 0..4 characters, high and low band, every flag, 0..5 command bytes
// (single-cable frames among them), MER bytes of 0 or at least 10, no 0xFFFF fields.
Bytes transponderRecord(int n) {
  // Names are picked by n % 7. A name shorter than four bytes leaves the rest of bytes 0..3 at the
  // zero rec starts with.
  static const char* names[] = {"", "A", "ab", "X;Y", "ASTR", "9-_z", "\xC4\xD6"};
  // Frames are picked by n % 11. Their length, 0..5, goes into the top three bits of the flag
  // byte.
  static const Bytes frames[] = {
      {},
      {0xE0},
      {0xE0, 0x10},
      {0xE0, 0x10, 0x38},
      {0xE0, 0x10, 0x39, 0xF1},
      {0x70, 0x12, 0x34, 0x56},
      {0xE0, 0x00, 0x5A, 0x21, 0x33},
      {0xE0, 0x11, 0x5A, 0x21, 0x33},
      {0xE0, 0x10, 0x5B, 0x00, 0x00},
      {0x71, 0x01, 0x02, 0x03, 0x04},
      {0x00, 0x00, 0x00, 0x00, 0x00},
  };
  // Fills bytes 0..17 of a zeroed record. The name goes in 0..3, then three little-endian 16-bit
  // numbers in 4..9, two single bytes in 10 and 11, the flags in 12 and the command bytes in
  // 13..17.
  Bytes rec(kRecordSize, 0);
  const std::string name = names[n % 7];
  std::copy(name.begin(), name.end(), rec.begin());
  // The largest values come at n = 32: 2134, 12652 and 33904. So no field reaches 0xFFFF, and from
  // n = 17 (frequency 11737) on the frequency is above 11700.
  const int lband = 950 + 37 * n, frequency = 10700 + 61 * n, symbolRate = 2000 + 997 * n;
  rec[4] = lband & 0xFF, rec[5] = lband >> 8;
  rec[6] = frequency & 0xFF, rec[7] = frequency >> 8;
  rec[8] = symbolRate & 0xFF, rec[9] = symbolRate >> 8;
  // This is zero for every fourth record and otherwise 10 + 7n, at most 227 at n = 31, so it fits
  // a byte.
  rec[10] = n % 4 == 0 ? 0 : static_cast<unsigned char>(10 + 7 * n);
  rec[11] = static_cast<unsigned char>(8 * n + n % 2);
  const Bytes& frame = frames[n % 11];
  // Flag bit 0x01 marks a frequency above 11700, and bits 0x02, 0x04 and 0x08 copy n's low three
  // bits. For n = 6 (frequency 11066), frame 6 is a switching frame of 5 bytes, giving 0x0C | 0x10
  // | (5 << 5) = 0xBC.
  unsigned flags = (frequency > 11700 ? 0x01 : 0) | (n & 1 ? 0x02 : 0) | (n & 2 ? 0x04 : 0) | (n & 4 ? 0x08 : 0);
  if (switchingSystem(frame)) flags |= 0x10;
  flags |= static_cast<unsigned>(frame.size()) << 5;
  rec[12] = static_cast<unsigned char>(flags);
  // Command slots past the frame's length are 0xFF.
  for (std::size_t i = 0; i < 5; ++i) rec[13 + i] = i < frame.size() ? frame[i] : 0xFF;
  return rec;
}

// Starts from an all-0xFF image and packs the entries from offset 0 with no gaps, so the byte
// after the last entry stays 0xFF. Records 1..32 are then placed at kRecordOffset + kRecordSize *
// (n - 1).
Bytes buildImage(const std::vector<Entry>& entries) {
  Bytes image(kHostImageSize, 0xFF);
  std::size_t offset = 0;
  for (const Entry& e : entries) {
    image[offset] = static_cast<unsigned char>(e.tag);
    image[offset + 1] = static_cast<unsigned char>(e.value.size());
    std::copy(e.value.begin(), e.value.end(), image.begin() + static_cast<std::ptrdiff_t>(offset + 2));
    offset += 2 + e.value.size();
  }
  for (int n = 1; n <= 32; ++n) {
    Bytes rec = transponderRecord(n);
    std::copy(rec.begin(), rec.end(), image.begin() + static_cast<std::ptrdiff_t>(kRecordOffset + kRecordSize * (n - 1)));
  }
  return image;
}

TEST(TextConfigRoundTrip, EntriesAndRecordsSurvive) {
  std::vector<Entry> entries = catalogueEntries();
  const Bytes source = buildImage(entries);
  // The reserved entry, "reserved" plus its zero (9 value bytes, 11 with tag and length), sits
  // mid-list. Removing it shifts every later entry down in expected, which is why lists are
  // compared through generalList rather than as raw bytes.
  std::erase_if(entries, [](const Entry& e) { return e.tag == 0xF1; });
  const Bytes expected = buildImage(entries);

  ScratchDir dir;
  TraceCapture trace;
  Bytes copy = source;
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("rt.txt"), copy.data()));
  // Prefilled with 0xA5 rather than the erased 0xFF, so the comparisons only pass where
  // parseConfig really wrote the bytes.
  Bytes back(kHostImageSize, 0xA5);
  ASSERT_EQ(CUnitLink::getInstance().parseConfig(dir.file("rt.txt"), back.data()), 0);

  EXPECT_EQ(generalList(back), generalList(expected));
  for (int n = 1; n <= 32; ++n) EXPECT_EQ(record(back, n), record(expected, n)) << "record " << n;
  // Both calls together must emit exactly this one trace line and nothing else.
  EXPECT_EQ(trace.text(), "Vestrano structure size 1608 (size tp = 18) \n");

  // And once more: the file written from what was read is the same file.
  ASSERT_TRUE(CUnitLink::getInstance().saveTxtFile(dir.file("rt2.txt"), back.data()));
  // Byte equality shows that reading back and writing again is stable, with the reserved entry
  // already gone from both files.
  EXPECT_EQ(readFile(dir.file("rt2.txt")), readFile(dir.file("rt.txt")));
}

}  // namespace
