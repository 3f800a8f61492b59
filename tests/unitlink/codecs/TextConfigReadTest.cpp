// parseConfig: sections, comments, line rules, value conversions, transponder lines, bounds.
#include <gtest/gtest.h>

#include "CodecsTestSupport.h"

using namespace codecs_test;

namespace {

// Bytes are printed as upper-case hex pairs so that failing comparisons show the differing byte.
std::string hex(const Bytes& bytes) {
  std::string out;
  char piece[4];
  for (unsigned char b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    out += piece;
  }
  return out;
}

// ---- general entries ----

struct EntryCase {
  const char* name;
  const char* file;
  Bytes entries;       // the general list without its end mark
  const char* trace;   // expected in the trace, "" for nothing beyond the size line
};

class ReadEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(ReadEntries, GeneralList) {
  const EntryCase& c = GetParam();
  TraceCapture trace;
  // -2 is neither success nor the open failure, so a result that is never set fails the check.
  int result = -2;
  Bytes image = parseText(c.file, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(hex(generalList(image)), hex(c.entries));
  // Each parse first traces the image size of 1608 and the record size of 18. A case's trace must
  // follow that line exactly.
  std::string expected = std::string("Vestrano structure size 1608 (size tp = 18) \n") + c.trace;
  EXPECT_EQ(trace.text(), expected);
}

// Each entry is a code byte, a length byte and that many value bytes. A keyword counts only at the
// start of a line, with matching case, under its own section, whose name is the first word in the
// brackets. Quoted pieces are joined and text outside them dropped, as x"Ro" "me"y gives Rome. An
// unknown placeholder drops only its line. A repeated key is appended, with a trace line.
const EntryCase kEntryCases[] = {
    // line length: six characters with the line end are too short
    {"ShortLineIgnored", "[MAIN]\nzip=1\n", {}, ""},
    {"SevenCharactersRead", "[MAIN]\nzip=12\n", bytesOf({0x04, 0x01, 0}), ""},
    {"QuotedValue", "[MAIN]\nzip=\"12\"\n", bytesOf({0x04, 0x03, '1', '2', 0}), ""},
    {"QuotedSemicolonKept", "[MAIN]\nsname=\"Main; Street\"   ; the street name\n",
     Bytes{0x03, 0x0D, 'M', 'a', 'i', 'n', ';', ' ', 'S', 't', 'r', 'e', 'e', 't', 0}, ""},
    {"QuotedPiecesJoined", "[MAIN]\ncity=x\"Ro\" \"me\"y\n", bytesOf({0x05, 0x05, 'R', 'o', 'm', 'e', 0}), ""},
    {"BeforeAnySection", "uid=\"AB12\"\n[MAIN]\n", {}, ""},
    {"LeadingBlank", "[MAIN]\n uid=\"AB12\"\n", {}, ""},
    {"SectionCaseSensitive", "[main]\nuid=\"AB12\"\n", {}, ""},
    {"KeywordCaseSensitive", "[MAIN]\nUID=\"AB12\"\n", {}, ""},
    {"WrongSection", "[NET]\nuid=\"AB12\"\n", {}, ""},
    {"SectionWord", "[ NET extra ] ; network\nremote_port=443\n", bytesOf({0x63, 0x02, 0xBB, 0x01}), ""},
    {"KeywordIsPrefix", "[MAIN]\nuidx = \"A\"\n", bytesOf({0x01, 0x02, 'A', 0}), ""},
    {"CommentOnlyLine", "[MAIN]\n; uid=\"AB12\"\n", {}, ""},
    {"CrLfCounts", "[MAIN]\r\nzip=1\r\n", bytesOf({0x04, 0x01, 0}), ""},
    {"PlaceholderEncoded", "[POWERUP]\nmsg_pwrup=\"up %5.1tpmer\"\n",
     bytesOf({0x11, 0x08, 'u', 'p', ' ', 0xFF, 0x85, 0x81, 0x18, 0}), ""},
    {"UnknownPlaceholderSkipsLine", "[POWERUP]\nmsg_pwrup=\"%foo\"\ntrig_reports=3\n",
     bytesOf({0x12, 0x02, 0x03, 0x00}), "unrecognized keyword foo , exiting \n"},
    {"DuplicateAppended", "[MAIN]\nuid=\"A\"\nuid=\"B\"\n", bytesOf({0x01, 0x02, 'A', 0, 0x01, 0x02, 'B', 0}),
     "ERROR : key already exists !\n"},
    // numbers
    {"NegativeTimezone", "[MAIN]\ntimezone=-8\n", bytesOf({0x0B, 0x01, 0xF8}), ""},
    {"TimezoneAsWritten", "[MAIN]\ntimezone=248\n", bytesOf({0x0B, 0x01, 0xF8}), ""},
    {"ThreeValues", "[TRANSPONDERS]\ntp_lo=9750,10600,10600\n",
     bytesOf({0x52, 0x06, 0x16, 0x26, 0x68, 0x29, 0x68, 0x29}), ""},
    {"MissingValuesAreZero", "[TRANSPONDERS]\ntp_lo=9750\n", bytesOf({0x52, 0x06, 0x16, 0x26, 0, 0, 0, 0}), ""},
    {"ExtraValuesIgnored", "[TRANSPONDERS]\ntp_num=12,13\n", bytesOf({0x53, 0x02, 0x0C, 0x00}), ""},
    {"HexValue", "[NET]\nremote_port=x1bB\n", bytesOf({0x63, 0x02, 0xBB, 0x01}), ""},
    {"LetterValue", "[TRANSPONDERS]\nth_cmp_param=c\n", bytesOf({0x55, 0x01, 0x02}), ""},
    {"DecimalPlaces", "[MONITORING]\nmon_int_min=1.5\n", bytesOf({0x21, 0x02, 0xDC, 0x05}), ""},
    {"NegativeDecimal", "[MONITORING]\nmon_tbase_min=-0.25\n", bytesOf({0x24, 0x02, 0x06, 0xFF}), ""},
    {"ExtraDecimalsCut", "[MONITORING]\nmon_tp_fail_min=0.12345\n", bytesOf({0x25, 0x02, 0x7B, 0x00}), ""},
    {"NoEqualsSign", "[NOSIGNAL]\nno_sgn_loops 5\n", bytesOf({0x31, 0x01, 0x00}), ""},
    // yes / no
    {"Yes", "[FAILURE]\nfailtp_report_all=yes\n", bytesOf({0x44, 0x01, 0x01}), ""},
    {"No", "[FAILURE]\nfailtp_report_all=no\n", bytesOf({0x44, 0x01, 0x00}), ""},
    {"NeitherYesNorNo", "[FAILURE]\nfailtp_report_all=maybe\n", bytesOf({0x44, 0x01, 0x00}), ""},
    {"FirstOneCounts", "[TRANSPONDERS]\ntp_freq_tune=nope, yes\n", bytesOf({0x56, 0x01, 0x00}), ""},
    // a section without header row still reads
    {"ReservedSection", "[RESERVED]\nreserved=\"r\"\n", bytesOf({0xF1, 0x02, 'r', 0}), ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, ReadEntries, testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- transponder lines ----

struct RecordCase {
  const char* name;
  const char* line;
  int n;
  Bytes record;
};

class ReadRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(ReadRecords, TransponderRecord) {
  const RecordCase& c = GetParam();
  // Each line is put under a TRANSPONDERS header. record(image, n) takes the 18 bytes at 1024 + 18
  // * (n - 1), so TP32 covers bytes 1582 to 1599.
  Bytes image = parseText(std::string("[TRANSPONDERS]\n") + c.line + "\n");
  EXPECT_EQ(hex(record(image, c.n)), hex(c.record));
  // Transponder lines go only to their records and never add an entry to the general list.
  EXPECT_TRUE(generalList(image).empty());
}

const RecordCase kRecordCases[] = {
    {"Example", "TP1 =\"ABCD\",1210,10714,H,22000,S2,0,5.5,45.0", 1,
     bytesOf({'A', 'B', 'C', 'D', 0xBA, 0x04, 0xDA, 0x29, 0xF0, 0x55, 55, 90, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"ShortNameHighBand", "TP2=\"AB\",1100,11900,V,27500,S1,1,12,45", 2,
     bytesOf({'A', 'B', 0, 0, 0x4C, 0x04, 0x7C, 0x2E, 0x6C, 0x6B, 120, 90, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"HalfSteps", "TP3=\"\",1,2,V,3,S1,0,12.5,45.5", 3,
     bytesOf({0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 125, 91, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"MerCappedLevelLarge", "TP4=\"Q\",1,2,V,3,S1,0,30,200", 4,
     bytesOf({'Q', 0, 0, 0, 1, 0, 2, 0, 3, 0, 250, 0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"SemicolonInName", "TP5=\"A;B\",1,2,V,3,S1,0,0,0 ; comment", 5,
     bytesOf({'A', ';', 'B', 0, 1, 0, 2, 0, 3, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"SingleCableFiveBytes", "TP6=\"UB\",1400,11000,V,27500,S1,1,12,45.5,xe0,x10,x5a,x01,x00", 6,
     bytesOf({'U', 'B', 0, 0, 0x78, 0x05, 0xF8, 0x2A, 0x6C, 0x6B, 120, 91, 0xB4, 0xE0, 0x10, 0x5A, 0x01, 0x00})},
    {"SingleCable71", "TP7=\"\",1,2,V,3,S1,0,0,0,x71,1,2,3,4", 7,
     bytesOf({0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0xB0, 0x71, 1, 2, 3, 4})},
    {"SingleCableFourBytes", "TP8=\"X\",1000,12000,H,27500,S2,1,12.5,45,x70,x00,x00,x00", 8,
     bytesOf({'X', 0, 0, 0, 0xE8, 0x03, 0xE0, 0x2E, 0x6C, 0x6B, 125, 90, 0x9F, 0x70, 0, 0, 0, 0xFF})},
    {"PlainDiseqc", "TP9=\"\",1,2,V,3,S1,0,0,0,xe0,x10,x38", 9,
     bytesOf({0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0x60, 0xE0, 0x10, 0x38, 0xFF, 0xFF})},
    {"FourteenCommasStop", "TP10=\"\",1,2,V,3,S1,0,0,0,1,2,3,4,5,6", 10,
     bytesOf({0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0xA0, 1, 2, 3, 4, 5})},
    {"LastRecord", "TP32=\"Z\",1,2,V,3,S1,0,0,0", 32,
     bytesOf({'Z', 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
};
INSTANTIATE_TEST_SUITE_P(Cases, ReadRecords, testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadConfig, TransponderNumbersOutsideTheListAreIgnored) {
  Bytes image = parseText("[TRANSPONDERS]\nTP0=\"A\",1,2\nTP33=\"B\",1,2\nTP=\"C\",1,2\n");
  // TP0, TP33 and TP without a number all fall outside 1..32, so every record byte keeps the 0xFF
  // fill.
  for (std::size_t i = kRecordOffset; i < kImageSize; ++i) ASSERT_EQ(image[i], 0xFF) << i;
}

TEST(ReadConfig, LaterTransponderLineReplacesTheRecord) {
  Bytes image = parseText(
      "[TRANSPONDERS]\nTP1=\"A\",1,2,V,3,S1,0,0,0,1,2,3,4,5\nTP1=\"B\",4,5,V,6,S1,0,0,0,7\n");
  // The second TP1 line replaces the whole record, so the first line's later values 2 to 5 are
  // gone and the tail is back to 0xFF.
  EXPECT_EQ(hex(record(image, 1)),
            hex(bytesOf({'B', 0, 0, 0, 4, 0, 5, 0, 6, 0, 0, 0, 0x20, 7, 0xFF, 0xFF, 0xFF, 0xFF})));
}

// ---- file handling ----

TEST(ReadConfig, MissingFileLeavesTheImage) {
  TraceCapture trace;
  Bytes image(kHostImageSize, 0xA5);
  // A file that cannot be opened returns -1 before any of the image is filled, so all 2048 bytes
  // keep 0xA5.
  EXPECT_EQ(CUnitLink::getInstance().parseConfig("/nonexistent/config.txt", image.data()), -1);
  EXPECT_EQ(trace.text(), "unable to open input file /nonexistent/config.txt \n");
  EXPECT_EQ(image, Bytes(kHostImageSize, 0xA5));
}

TEST(ReadConfig, FolderIsNotAFile) {
  ScratchDir dir;
  Bytes image(kHostImageSize, 0xA5);
  // A folder path also fails with -1 and leaves the image untouched.
  EXPECT_EQ(CUnitLink::getInstance().parseConfig(dir.path().string(), image.data()), -1);
  EXPECT_EQ(image, Bytes(kHostImageSize, 0xA5));
}

TEST(ReadConfig, FillsExactly1608Bytes) {
  // Even an empty file fills bytes 0 to 1607 with 0xFF. Bytes from 1608 on keep 0xA5, so the host
  // buffer may be larger than the image.
  Bytes image = parseText("");
  for (std::size_t i = 0; i < kImageSize; ++i) ASSERT_EQ(image[i], 0xFF) << i;
  for (std::size_t i = kImageSize; i < kHostImageSize; ++i) ASSERT_EQ(image[i], 0xA5) << i;
}

TEST(ReadConfig, NullImageParsesAndDrops) {
  ScratchDir dir;
  writeFile(dir.file("c.txt"), "[MAIN]\nuid=\"A\"\n");
  // A null image still gives 0; the parse runs and its results are not stored.
  EXPECT_EQ(CUnitLink::getInstance().parseConfig(dir.file("c.txt"), nullptr), 0);
}

TEST(ReadConfig, LongLineContinuesAsTheNextLine) {
  // 1023 characters fill one read; the rest of the physical line is read as a line of its own.
  Bytes image = parseText("[MAIN]\n" + std::string(1023, 'x') + "uid=\"Z\"\n");
  EXPECT_EQ(hex(generalList(image)), hex(bytesOf({0x01, 0x02, 'Z', 0})));
}

TEST(ReadConfig, SampleFile) {
  TraceCapture trace;
  Bytes image(kHostImageSize, 0xA5);
  ASSERT_EQ(CUnitLink::getInstance().parseConfig(dataFile("sample.txt"), image.data()), 0);
  Bytes list = generalList(image);
  // The sample file's first entry is uid with five bytes, "AB12" and its 0.
  EXPECT_EQ(hex(Bytes(list.begin(), list.begin() + 7)), hex(bytesOf({0x01, 0x05, 'A', 'B', '1', '2', 0})));
  EXPECT_EQ(hex(record(image, 1)),
            hex(bytesOf({'A', 'S', 'T', 'R', 0xBA, 0x04, 0xDA, 0x29, 0xF0, 0x55, 55, 90, 0x0A, 0xFF, 0xFF, 0xFF,
                         0xFF, 0xFF})));
  // The sample file must parse without any ERROR line in the trace.
  EXPECT_EQ(trace.text().find("ERROR"), std::string::npos) << trace.text();
}

// ---- bounds ----

TEST(ReadBounds, TextUpTo128StoredBytes) {
  std::string fits = "[MAIN]\nuid=\"" + std::string(127, 'a') + "\"\n";
  std::string tooLong = "[MAIN]\nuid=\"" + std::string(128, 'a') + "\"\n";
  // 127 characters plus the terminator make 128 stored bytes, and the code and length bytes bring
  // the entry to 130.
  EXPECT_EQ(generalList(parseText(fits)).size(), 2u + 128u);
  TraceCapture trace;
  EXPECT_TRUE(generalList(parseText(tooLong)).empty());
  EXPECT_NE(trace.text().find("ERROR : value of uid longer than 128 bytes, line ignored !\n"), std::string::npos);
}

TEST(ReadBounds, QuotedTextUpTo255Characters) {
  // 255 characters of escapes encode to 85 bytes and are stored; one more character is refused.
  std::string escapes;
  // Each "\x7" is three characters that store one byte, so 85 of them are 255 characters and 85
  // bytes plus the 0.
  for (int i = 0; i < 85; ++i) escapes += "\\x7";
  EXPECT_EQ(generalList(parseText("[MAIN]\ncity=\"" + escapes + "\"\n")).size(), 2u + 86u);
  TraceCapture trace;
  EXPECT_TRUE(generalList(parseText("[MAIN]\ncity=\"" + escapes + "a\"\n")).empty());
  EXPECT_NE(trace.text().find("ERROR : text of city longer than 255 characters, line ignored !\n"),
            std::string::npos);
}

TEST(ReadBounds, FullListRefusesEntriesAndKeepsTheTrailerFree) {
  // Seven texts of 2 + 128 bytes fill 0..909; the last line's entry and its end mark must end
  // before the trailer at 1020. An eighth text of 128 bytes would end at 1040.
  struct Row {
    std::string line;       // the line after the seven texts
    std::size_t entrySize;  // 0: refused
  };
  const Row rows[] = {
      {"sname=\"" + std::string(127, 'h') + "\"", 0},
      {"timezone=4", 3},
      {"sname=\"" + std::string(106, 'h') + "\"", 2 + 107},  // end mark on byte 1019
      {"sname=\"" + std::string(107, 'h') + "\"", 0},        // end mark would be on byte 1020
  };
  for (const Row& row : rows) {
    std::string file = "[MAIN]\n";
    for (int i = 0; i < 7; ++i) file += "sname=\"" + std::string(127, static_cast<char>('a' + i)) + "\"\n";
    file += row.line + "\n";
    TraceCapture trace;
    Bytes image = parseText(file);
    Bytes list = generalList(image);
    // The seven texts take 7 * 130 = 910 bytes. timezone=4 adds 3, and 106 characters add 2 + 107,
    // which ends at 1018 with the end mark on 1019.
    EXPECT_EQ(list.size(), 7u * 130u + row.entrySize) << row.line.size();
    ASSERT_LT(list.size(), 1020u);
    EXPECT_EQ(image[list.size()], 0xFF);
    // Checking up to 1024 covers the trailer at 1020 to 1023, so a refused entry leaves no partial
    // bytes anywhere.
    for (std::size_t i = list.size(); i < 1024; ++i) ASSERT_EQ(image[i], 0xFF) << i;
    // The "no room left" trace appears exactly for the refused rows and for no other row.
    EXPECT_EQ(trace.text().find("ERROR : no room left for ") != std::string::npos, row.entrySize == 0)
        << row.line.size();
  }
}

TEST(ReadBounds, LongSectionNameIsCut) {
  // The 200-character header names no known section, so uid "A" is dropped, but the later [MAIN]
  // header is still read and stores "B".
  Bytes image = parseText("[" + std::string(200, 'S') + "]\nuid=\"A\"\n[MAIN]\nuid=\"B\"\n");
  EXPECT_EQ(hex(generalList(image)), hex(bytesOf({0x01, 0x02, 'B', 0})));
}

}  // namespace
