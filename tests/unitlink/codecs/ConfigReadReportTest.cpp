// parseConfig's report: which lines were stored and which were ignored, so that a file in which
// nothing is known can be refused by the host.
#include <gtest/gtest.h>

#include "CodecsTestSupport.h"

using namespace codecs_test;

namespace {

struct ReportCase {
  const char* name;
  const char* file;
  int recognised;
  std::vector<std::pair<int, std::string>> ignored;  // line number, reason
};

class ReadReport : public testing::TestWithParam<ReportCase> {};

// parseConfig with a report is run on each case's file, and both counts and every listed line are
// compared. Only the report is checked here, not the image bytes.
TEST_P(ReadReport, CountsLines) {
  const ReportCase& c = GetParam();
  ScratchDir dir;
  writeFile(dir.file("c.txt"), c.file);
  // The capture is held only to take in the trace lines while parsing. Their text is never looked
  // at in this test.
  TraceCapture quiet;
  Bytes image(kHostImageSize, 0xA5);
  ConfigReadReport report;
  ASSERT_EQ(CUnitLink::getInstance().parseConfig(dir.file("c.txt"), image.data(), report), 0);
  EXPECT_EQ(report.recognised, c.recognised);
  // The ignored count must equal the number of listed lines here, because these small files stay
  // far below ConfigReadReport::kMaxListed.
  EXPECT_EQ(report.ignored, int(c.ignored.size()));
  std::vector<std::pair<int, std::string>> listed;
  for (const auto& line : report.ignoredLines) listed.emplace_back(line.number, line.reason);
  EXPECT_EQ(listed, c.ignored);
}

const ReportCase kReportCases[] = {
    {"Empty", "", 0, {}},
    {"HelloWorld", "hello world\n", 0, {{1, "no known keyword in this section"}}},
    {"OnlyHeadersCommentsBlanks", "[MAIN] ; site\n\n   \n; uid=\"x\"\r\n[NET]\n", 0, {}},
    {"KnownLines", "[MAIN]\nuid=\"AB12\"\ntimezone=4\n[NET]\nremote_port=443\n", 3, {}},
    {"ShortLine", "[MAIN]\nzip=1\nzip=12\n", 1, {{2, "too short for a setting"}}},
    {"UnbalancedQuote", "[MAIN]\nsname=\"Main St ; comment\ncity=\"Rome\"\n", 1, {{2, "unbalanced quote"}}},
    {"TransponderOutOfRange",
     "[TRANSPONDERS]\nTP33=\"A\",1210\nTP1=\"A\",1210\n",
     1,
     {{2, "transponder number outside 1..32"}}},
    {"UnknownPlaceholder", "[POWERUP]\nmsg_pwrup=\"up %nosuchkey\"\n", 0, {{2, "unknown placeholder"}}},
    {"LineNumbersCountPhysicalLines",
     "[MAIN]\r\nbogus=\"x\"\r\n\r\nalso_bogus=1\r\n",
     0,
     {{2, "no known keyword in this section"}, {4, "no known keyword in this section"}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, ReadReport, testing::ValuesIn(kReportCases),
                         [](const testing::TestParamInfo<ReportCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ReadReportSideEffects, UnbalancedQuoteStoresNothing) {
  // The open quote would have swallowed the comment into the street name.
  Bytes image = parseText("[MAIN]\nsname=\"Main St ; the street\n");
  // An empty general list shows that the whole refused line was dropped, not stored up to the
  // comment.
  EXPECT_TRUE(generalList(image).empty());
}

TEST(ReadReportSideEffects, RandomBytesStayBoundedAndListAtMostTheCap) {
  std::string noise;
  // A fixed seed gives the same 200000 bytes on every run. Each byte is the top eight bits of the
  // linear congruential state, so failures can be reproduced.
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245u + 12345u;
    noise.push_back(char(x >> 24));
  }
  ScratchDir dir;
  writeFile(dir.file("n.txt"), noise);
  TraceCapture quiet;
  Bytes image(kHostImageSize, 0xA5);
  ConfigReadReport report;
  ASSERT_EQ(CUnitLink::getInstance().parseConfig(dir.file("n.txt"), image.data(), report), 0);
  EXPECT_EQ(report.recognised, 0);
  EXPECT_GT(report.ignored, 100);
  // The ignored count keeps rising past 100, but the list of ignored lines stops at kMaxListed
  // entries.
  EXPECT_LE(report.ignoredLines.size(), ConfigReadReport::kMaxListed);
}

}  // namespace
