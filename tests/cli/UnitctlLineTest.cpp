// The production line end to end: every unit a fresh simulated one from the assembly line.
#include <sstream>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class LineTest : public UnitctlTest {
 protected:
  void SetUp() override {
    UnitctlTest::SetUp();
    ASSERT_EQ(sim({"config", "read", "--out", site()}).exitCode, 0);
  }
  std::string site() const { return file("site.txt").string(); }
  std::string report() const { return file("line.jsonl").string(); }
  Result line(std::vector<std::string> extra, const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> args{"line",     "--config", site(), "--serial-start", "VST2607A00000001",
                                  "--report", report()};
    args.insert(args.end(), extra.begin(), extra.end());
    return sim(args, env);
  }
};

TEST_F(LineTest, ThreeUnitsGetConsecutiveSerialsTheSiteConfigurationAndPass) {
  const Result r = line({"--count", "3", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto reported = lines(readFile(report()));
  ASSERT_EQ(reported.size(), 3u);
  EXPECT_EQ(lines(r.out), reported) << "--json prints each report line too";
  for (int i = 0; i < 3; ++i) {
    const std::string& unit = reported[i];
    EXPECT_TRUE(has(unit, "\"serial\":\"VST2607A0000000" + std::to_string(i + 1) + "\"")) << unit;
    EXPECT_TRUE(has(unit, "\"verdict\":\"PASS\"")) << unit;
    EXPECT_TRUE(has(unit, "\"detail\":\"both copies read back\",\"ms\":")) << unit;
    for (const char* check : {"usb", "firmwares", "flash", "modem", "tuner", "voltages", "tune1", "tune2"})
      EXPECT_TRUE(has(unit, std::string("\"name\":\"") + check + "\",\"passed\":true")) << check;
    EXPECT_TRUE(has(unit, "\"firmware\":\"5.1\"") && has(unit, "\"totalMs\":")) << unit;
  }
  EXPECT_EQ(readFile(report() + ".next-serial"), "VST2607A00000004\n");
}

TEST_F(LineTest, AUnitWithBadFlashFailsWithTheReasonAndTheLineGoesOn) {
  const Result r = line({"--count", "3", "--tests", "flash,voltages"}, {{"VESTRANO_SIM_FAULTY_UNITS", "2"}});
  EXPECT_EQ(r.exitCode, 1);
  const auto reported = lines(readFile(report()));
  ASSERT_EQ(reported.size(), 3u) << r.err;
  EXPECT_TRUE(has(reported[0], "\"verdict\":\"PASS\""));
  EXPECT_TRUE(has(reported[1], "\"verdict\":\"FAIL\""));
  EXPECT_TRUE(has(reported[1], "\"error\":\"flash: Flash write and read failed\""));
  EXPECT_TRUE(has(reported[1], "\"serial\":\"VST2607A00000002\"")) << "a failed unit keeps its number";
  EXPECT_FALSE(has(reported[1], "\"name\":\"voltages\"")) << "a unit stops at its first failure";
  EXPECT_TRUE(has(reported[2], "\"verdict\":\"PASS\""));
  EXPECT_TRUE(has(r.out, "#######")) << "PASS/FAIL in large letters";
  EXPECT_TRUE(has(r.err, "3 units, 1 failed"));
}

TEST_F(LineTest, AReportCutMidLineIsContinuedWithTheKeptSerialNumber) {
  const std::string first = R"({"serial":"VST2607A00000004","verdict":"PASS"})";
  writeFile(report(), first + "\n{\"serial\":\"VST2607A0000");
  writeFile(report() + ".next-serial", "VST2607A00000005\n");
  const Result r = line({"--tests", "usb"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(has(r.err, "ended in an unfinished line; it was dropped"));
  const auto reported = lines(readFile(report()));
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], first);
  EXPECT_TRUE(has(reported[1], "\"serial\":\"VST2607A00000005\"")) << reported[1];
  EXPECT_EQ(readFile(report() + ".next-serial"), "VST2607A00000006\n");
}

// The LED check asks the operator; with no answer (no terminal) the LEDs count as not seen.
TEST_F(LineTest, TheLedCheckRunsOnlyWhenNamedAndFailsWithoutAnOperator) {
  EXPECT_EQ(line({"--tests", "usb"}).exitCode, 0);
  EXPECT_FALSE(has(readFile(report()), "\"leds\""));
  const Result r = line({"--tests", "usb,leds"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(has(r.err, "Do you see green LED above red LED ? [y/n]")) << r.err;
  EXPECT_TRUE(has(lines(readFile(report())).back(),
                  "\"error\":\"leds: answered no: Do you see green LED above red LED ?\""));
}

TEST_F(LineTest, BadInputIsRefusedBeforeAnyUnit) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"line", "--serial-start", "VST2607A00000001"}, "needs --config FILE"},
      {{"line", "--config", site(), "--serial-start", "VST2607A0000001"}, "16 printable characters"},
      {{"line", "--config", site(), "--serial-start", "VST2607A0000000X"}, "ending in digits"},
      {{"line", "--config", site(), "--serial-start", "VST2607A00000001", "--count", "0"}, "--count"},
      {{"line", "--config", site(), "--serial-start", "VST2607A00000001", "--tests", "usb,smoke"},
       "unknown job 'smoke'"},
  };
  for (const Case& c : cases) {
    const Result r = sim(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_TRUE(has(r.err, c.message)) << r.err;
  }
  const Result noFolder = line({"--report", file("missing/line.jsonl").string()});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_TRUE(has(noFolder.err, "cannot open")) << noFolder.err;
  EXPECT_FALSE(has(noFolder.err, "Unit 1")) << noFolder.err;
}

}  // namespace
}  // namespace clitest
