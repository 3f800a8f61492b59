// Keyword catalogue and the two template conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "CodecsTestSupport.h"

using namespace codecs_test;

namespace {

CUnitLink& link() { return CUnitLink::getInstance(); }

// Each byte is printed as two upper-case hex digits and a space, so a failed comparison shows
// which byte differs.
std::string hex(const Bytes& bytes) {
  std::string out;
  char piece[4];
  for (unsigned char b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    out += piece;
  }
  return out;
}

// ---- catalogue ----

TEST(KeywordCatalogue, ListsTheFiftyOneRowsInOrder) {
  // Starting with three rows checks that getKeysList replaces the vector's contents rather than
  // appending to them: the size must come out as exactly 51.
  std::vector<KeywordInfo> list(3);  // whatever the host had is replaced
  link().getKeysList(list);
  ASSERT_EQ(list.size(), 51u);

  struct Row { std::size_t index; const char* keyword; int code; const char* type; const char* description; };
  // These are spot checks on eight of the 51 rows, by index in the returned order. The rows are
  // checked for keyword, code, type text and description text.
  const Row rows[] = {
      {0, "uid", 0x00, "ASCII", "Unique ID of the product"},
      {10, "tpname", 0x10, "ASCII", "Nick name potentially associated to each transponder ( 4 characters)."},
      {20, "tpsnr", 0x1A, "Decimal 8-bit", "Transponder snr  2d.1d in ASCII, 8 bits in hexa ( or 8+8 )"},
      {26, "time", 0x20, "ASCII", "The time - it's alias of the format %hh%mm\xB1%tz"},
      {43, "tpmsl", 0x31, "Decimal 8-bit", "Transponder measurement either MER/SNR/LKM depending on th_cmp_param"},
      {44, "sig_rcpt", 0x3A, "Decimal 11-bit", "Signal reception ratio i.e. (SIG_OK/ALL)*100%"},
      {45, "ntun_nlk", 0x3B, "Decimal 16-bit", "The number of tunes 'not locked' "},
      {50, "at_monsc", 0x40, "ASCII", "The result of modem command AT^MONSC"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.keyword);
    EXPECT_STREQ(list[row.index].keyword, row.keyword);
    EXPECT_EQ(list[row.index].keyId, row.code);
    EXPECT_STREQ(list[row.index].type, row.type);
    EXPECT_STREQ(list[row.index].description, row.description);
  }
  // Row 26: the plus-minus sign is the single byte 0xB1.
  EXPECT_NE(std::strstr(list[26].description, "%mm\xB1%tz"), nullptr);
}

TEST(KeywordCatalogue, CodesAreUniqueAndSkipTheUnusedRanges) {
  std::vector<KeywordInfo> list;
  link().getKeysList(list);
  std::set<int> codes;
  for (const KeywordInfo& row : list) {
    // std::set::insert returns false in second for a code already seen, so each duplicate code
    // fails with the keyword that repeats it.
    EXPECT_TRUE(codes.insert(row.keyId).second) << row.keyword;
    EXPECT_FALSE(row.keyId >= 0x0A && row.keyId <= 0x0F) << row.keyword;
    EXPECT_FALSE(row.keyId >= 0x32 && row.keyId <= 0x39) << row.keyword;
    EXPECT_LE(row.keyId, 0x7F);
  }
  // No keyword is a prefix of a later one: every keyword can be reached.
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      // strncmp over the earlier keyword's length gives zero only when the later keyword begins
      // with it. For example, a later "uidx" after "uid" would fail.
      EXPECT_NE(std::strncmp(list[j].keyword, list[i].keyword, std::strlen(list[i].keyword)), 0)
          << list[i].keyword << " hides " << list[j].keyword;
    }
  }
}

// ---- text to stored bytes ----

struct DecodeCase {
  const char* name;
  const char* text;
  Bytes stored;        // including the terminating 0; for a failure, what out holds
  int result;
  const char* trace;   // expected trace text, "" for none
};

class Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, TextToStoredBytes) {
  const DecodeCase& c = GetParam();
  TraceCapture trace;
  // Filling with 0xEE shows bytes the decoder never wrote. Only the first stored.size() bytes are
  // compared, so a failure case checks the partial output left in out.
  Bytes out(256, 0xEE);
  int n = link().copyStringDecode(out.data(), reinterpret_cast<const unsigned char*>(c.text));
  // On success, the result counts the stored bytes including the terminating 0. On failure it is
  // -1.
  EXPECT_EQ(n, c.result);
  Bytes written(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.stored.size()));
  EXPECT_EQ(hex(written), hex(c.stored));
  // The trace must match exactly. For an unknown keyword it quotes the rest of the text after the
  // percent sign, so "x %foo bar" yields "foo bar".
  EXPECT_EQ(trace.text(), c.trace);
}

// These cases show a placeholder stored as 0xFF, then an optional width byte, an optional
// precision byte and the keyword code. For example, %5.1tpmer gives FF 85 81 18. A width of 0
// stores nothing, %300 stores 0xAC (300's low byte 0x2C with the high bit set), and %256 stores
// 0x80. A \x escape takes one or two hex digits in either case, and a backslash not followed by a
// hex digit is copied. A failed decode leaves out starting with the unknown word.
const DecodeCase kDecodeCases[] = {
    {"PercentPercent", "100%% OK", bytesOf({'1', '0', '0', '%', ' ', 'O', 'K', 0}), 8, ""},
    {"WidthAndPrecision", "%5.1tpmer", bytesOf({0xFF, 0x85, 0x81, 0x18, 0}), 5, ""},
    {"Plain", "%tpnum", bytesOf({0xFF, 0x11, 0}), 3, ""},
    {"ZeroWidthDropped", "%0tpnum", bytesOf({0xFF, 0x11, 0}), 3, ""},
    {"WidthWithoutPrecision", "%5.tpmer", bytesOf({0xFF, 0x85, 0x18, 0}), 4, ""},
    {"WidthLow8Bits", "%300tpnum", bytesOf({0xFF, 0xAC, 0x11, 0}), 4, ""},
    {"WidthIs256", "%256tpnum", bytesOf({0xFF, 0x80, 0x11, 0}), 4, ""},
    {"HexTwoDigits", "\\x41", bytesOf({0x41, 0}), 2, ""},
    {"HexOneDigit", "\\x7", bytesOf({0x07, 0}), 2, ""},
    {"HexLowerCase", "\\xab\\xcd\\xef", bytesOf({0xAB, 0xCD, 0xEF, 0}), 4, ""},
    {"HexMixedCase", "\\xfA\\xe", bytesOf({0xFA, 0x0E, 0}), 3, ""},
    {"HexAtMostTwoDigits", "\\x4142", bytesOf({0x41, '4', '2', 0}), 4, ""},
    {"NotHexKeepsBackslash", "\\xZ", bytesOf({'\\', 'x', 'Z', 0}), 4, ""},
    {"BackslashAtEnd", "a\\x", bytesOf({'a', '\\', 'x', 0}), 4, ""},
    {"SnrBeforeSignalStrength", "%tpsnr", bytesOf({0xFF, 0x1A, 0}), 3, ""},
    {"SignalStrength", "%tpss", bytesOf({0xFF, 0x19, 0}), 3, ""},
    {"KeywordFollowedByText", "%tpnumber", bytesOf({0xFF, 0x11, 'b', 'e', 'r', 0}), 6, ""},
    {"CaseSensitive", "%MM%mm", bytesOf({0xFF, 0x23, 0xFF, 0x26, 0}), 5, ""},
    {"UnknownKeyword", "x %foo bar", bytesOf({'f', 'o', 'o', 0}), -1,
     "unrecognized keyword foo bar , exiting \n"},
    {"UnknownKeywordUpperCase", "%Foo", bytesOf({0}), -1, "unrecognized keyword Foo , exiting \n"},
    {"TrailingPercent", "abc%", bytesOf({0}), -1, "unrecognized keyword  , exiting \n"},
    {"Empty", "", bytesOf({0}), 1, ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, Decode, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- stored bytes to text ----

struct EncodeCase {
  const char* name;
  Bytes stored;
  unsigned count;
  const char* text;
  const char* trace;
};

class Encode : public testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, StoredBytesToText) {
  const EncodeCase& c = GetParam();
  TraceCapture trace;
  std::vector<char> out(256, 'Z');
  // The count limits how many stored bytes are read. The const_cast only fits the pointer to the
  // encoder's parameter type.
  int n = link().copyStringEncode(out.data(), const_cast<unsigned char*>(c.stored.data()), c.count);
  EXPECT_STREQ(out.data(), c.text);
  // The result is the text length plus one for the terminating 0.
  EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)) + 1);
  EXPECT_EQ(trace.text(), c.trace);
}

// Per these cases, bytes 0x20 to 0x7F are copied as they are, other bytes become \x with two
// upper-case digits, and % is doubled. An unknown code prints %key with its hex and a trace line.
// Reading stops at a 0 byte or at count, and a placeholder cut off by count is dropped. A code
// byte of 0x81 reads as code 0x01.
const EncodeCase kEncodeCases[] = {
    {"Percent", textBytes("100% OK"), 7, "100%% OK", ""},
    {"WidthAndPrecision", bytesOf({0xFF, 0x85, 0x81, 0x18, 0}), 5, "%5.1tpmer", ""},
    {"Width", bytesOf({0xFF, 0x85, 0x18}), 3, "%5tpmer", ""},
    {"Plain", bytesOf({0xFF, 0x11}), 2, "%tpnum", ""},
    {"PrintableAsIs", bytesOf({0x41, 0x20, 0x7F}), 3, "A \x7F", ""},
    {"ControlEscaped", bytesOf({0x07}), 1, "\\x07", ""},
    {"LineFeedEscaped", bytesOf({'a', 0x0A, 'b'}), 3, "a\\x0Ab", ""},
    {"HighBytesEscaped", bytesOf({0x80, 0xB1, 0xFE}), 3, "\\x80\\xB1\\xFE", ""},
    {"UnknownCode", bytesOf({0xFF, 0x7B}), 2, "%key7B", "unrecognized key code 7B \n"},
    {"CodeZeroAfterMarker", bytesOf({0xFF, 0x00, 'A'}), 3, "%uidA", ""},
    {"StopsAtZero", bytesOf({'A', 'B', 0, 'C', 'D'}), 5, "AB", ""},
    {"StopsAtCount", textBytes("ABCD"), 2, "AB", ""},
    {"PlaceholderCutByCount", bytesOf({'A', 0xFF, 0x85}), 3, "A", ""},
    {"CodeHighBitIgnored", bytesOf({0xFF, 0x85, 0x81, 0x81}), 4, "%5.1snum", ""},
    {"Nothing", Bytes{}, 0, "", ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, Encode, testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateCodec, TextsSurviveDecodeAndEncode) {
  // Each text uses the spelling the encoder writes back, such as upper-case hex in escapes, so
  // decoding and then encoding must return it unchanged.
  const char* texts[] = {"100%% OK", "%5.1tpmer", "TP %tpnum %tpname: %3tpif MHz, lock %tplock\\x0A",
                         "%date %time \\x0D\\x0A%YY/%MM/%DD", "\\xB1 Main; Street"};
  for (const char* text : texts) {
    Bytes stored(256);
    int n = link().copyStringDecode(stored.data(), reinterpret_cast<const unsigned char*>(text));
    ASSERT_GT(n, 0) << text;
    std::vector<char> back(512);
    // n includes the stored terminating 0, where the encoder stops.
    link().copyStringEncode(back.data(), stored.data(), static_cast<unsigned>(n));
    EXPECT_STREQ(back.data(), text);
  }
}

// ---- bounded forms ----

TEST(TemplateCodec, BoundedDecodeNeverWritesPastCapacity) {
  // The placeholder takes four bytes (FF 85 81 18), " ok" takes three and the terminator one, for
  // eight.
  const auto* text = reinterpret_cast<const unsigned char*>("%5.1tpmer ok");  // 8 bytes stored
  for (std::size_t capacity = 0; capacity <= 10; ++capacity) {
    Bytes out(12, 0xEE);
    int n = link().copyStringDecode(out.data(), capacity, text);
    // Below capacity 8 the call fails, yet no byte at or past capacity changes. Any nonzero
    // capacity still holds a 0 within its range, even on failure.
    EXPECT_EQ(n, capacity >= 8 ? 8 : -1) << capacity;
    for (std::size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << capacity;
    if (capacity > 0) {
      EXPECT_NE(std::find(out.begin(), out.begin() + capacity, 0), out.begin() + capacity) << "not terminated";
    }
  }
}

TEST(TemplateCodec, BoundedDecodeCutsTheOffendingWord) {
  TraceCapture trace;
  Bytes out(8, 0xEE);
  // A capacity of 4 holds "foo" and its 0. The 'b' is never written, so out[4] keeps 0xEE.
  EXPECT_EQ(link().copyStringDecode(out.data(), 4, reinterpret_cast<const unsigned char*>("%foobar")), -1);
  EXPECT_STREQ(reinterpret_cast<const char*>(out.data()), "foo");
  EXPECT_EQ(out[4], 0xEE);
}

TEST(TemplateCodec, BoundedEncodeNeverWritesPastCapacity) {
  // The 17 is %lpofftime (10 characters), \x0A (4) and %% (2), plus the terminating 0.
  const Bytes stored = bytesOf({0xFF, 0x2A, 0x0A, '%'});  // "%lpofftime\x0A%%", 17 with the 0
  for (std::size_t capacity = 0; capacity <= 19; ++capacity) {
    std::vector<char> out(20, 'Z');
    int n = link().copyStringEncode(out.data(), capacity, stored.data(), 4);
    // Every capacity below 17 fails, and the 'Z' fill from capacity onward stays untouched.
    EXPECT_EQ(n, capacity >= 17 ? 17 : -1) << capacity;
    for (std::size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 'Z') << capacity;
  }
}

TEST(TemplateCodec, NullBuffersFail) {
  unsigned char bytes[4] = {'a', 0};
  char text[4];
  // A null output or input fails with -1 even though the capacity is nonzero.
  EXPECT_EQ(link().copyStringDecode(nullptr, 4, bytes), -1);
  EXPECT_EQ(link().copyStringDecode(bytes, 4, nullptr), -1);
  EXPECT_EQ(link().copyStringEncode(nullptr, 4, bytes, 1), -1);
  EXPECT_EQ(link().copyStringEncode(text, 4, nullptr, 1), -1);
}

}  // namespace
