// The production line end to end: every unit a fresh simulated one from the assembly line.
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

// std::getline drops a final empty piece after a trailing newline, so "a\nb\n" gives two lines. A
// last line without a newline is still kept.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Takes exactly the 16 characters after the "serial":" key, or "" when the key is absent. substr
// clamps at a cut-short end.
std::string serialOf(const std::string& reportLine) {
  const std::string key = "\"serial\":\"";
  const std::size_t at = reportLine.find(key);
  return at == std::string::npos ? "" : reportLine.substr(at + key.size(), 16);
}

class LineTest : public UnitctlTest {
 protected:
  // The simulated unit's configuration is read out as text once, and every run of line uses it as
  // --config.
  void SetUp() override {
    UnitctlTest::SetUp();
    ASSERT_EQ(sim({"config", "read", "--out", site()}).exitCode, 0);
  }
  std::string site() const { return file("site.txt").string(); }
  std::string report() const { return file("line.jsonl").string(); }
  // Arguments in extra come after the defaults. The tests that pass their own --serial-start or
  // --report rely on the later value being the one used.
  Result line(std::vector<std::string> extra, const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> args{"line",     "--config", site(), "--serial-start", "VST2607A00000001",
                                  "--report", report()};
    args.insert(args.end(), extra.begin(), extra.end());
    return sim(args, env);
  }
};

// Three units take the serials ending 0001 to 0003. The side file then names the one ending 0004.
TEST_F(LineTest, ThreeUnitsGetConsecutiveSerialsTheSiteConfigurationAndPass) {
  const Result r = line({"--count", "3", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto reported = lines(readFile(report()));
  ASSERT_EQ(reported.size(), 3u);
  // With --json, stdout must hold exactly the report's lines, in the same order.
  EXPECT_EQ(lines(r.out), reported) << "--json prints each report line too";
  for (int i = 0; i < 3; ++i) {
    const std::string& unit = reported[i];
    // The prefix has 15 characters and i + 1 adds the 16th, which only holds for single-digit unit
    // numbers.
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
  // The environment variable makes the second unit's flash fail. One failing unit gives exit code
  // 1 while the others still run.
  const Result r = line({"--count", "3", "--tests", "flash,voltages"}, {{"VESTRANO_SIM_FAULTY_UNITS", "2"}});
  EXPECT_EQ(r.exitCode, 1);
  const auto reported = lines(readFile(report()));
  ASSERT_EQ(reported.size(), 3u) << r.err;
  EXPECT_TRUE(has(reported[0], "\"verdict\":\"PASS\""));
  EXPECT_TRUE(has(reported[1], "\"verdict\":\"FAIL\""));
  EXPECT_TRUE(has(reported[1], "\"error\":\"flash: Flash write and read failed\""));
  EXPECT_TRUE(has(reported[1], "\"serial\":\"VST2607A00000002\"")) << "a failed unit keeps its number";
  // voltages comes after flash in --tests, so its absence shows the run stops at a unit's first
  // failure.
  EXPECT_FALSE(has(reported[1], "\"name\":\"voltages\"")) << "a unit stops at its first failure";
  EXPECT_TRUE(has(reported[2], "\"verdict\":\"PASS\""));
  EXPECT_TRUE(has(r.out, "#######")) << "PASS/FAIL in large letters";
  EXPECT_TRUE(has(r.err, "3 units, 1 failed"));
}

// The report's last whole line holds ...0004 and the side file ...0005. The half-written line is
// dropped, the new unit gets ...0005, and the side file moves on to ...0006.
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
  // Without leds in --tests the report holds no leds entry. With it and no terminal, the
  // unanswered question counts as "no" and gives exit code 1.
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
  // A report in a folder that does not exist gives exit code 1. The absence of "Unit 1" shows no
  // unit was started.
  const Result noFolder = line({"--report", file("missing/line.jsonl").string()});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_TRUE(has(noFolder.err, "cannot open")) << noFolder.err;
  EXPECT_FALSE(has(noFolder.err, "Unit 1")) << noFolder.err;

  // A report line that is not JSON may hold any number: nothing is given until it is mended.
  const std::string garbled = R"({"serial":"VST2607A00000001"})"
                              "\nVST2607A00000002 PA\n";
  writeFile(report(), garbled);
  const Result unreadable = line({});
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_TRUE(has(unreadable.err, "line 2 is not a report line")) << unreadable.err;
  EXPECT_FALSE(has(unreadable.err, "Unit 1")) << unreadable.err;
  EXPECT_EQ(readFile(report()), garbled);
}

// A misspelt line would ship every unit without its setting: the file is refused, nothing is
// started and no report is begun.
TEST_F(LineTest, AConfigurationWithIgnoredLinesIsRefusedBeforeAnyUnit) {
  // Each case misspells keywords in the read-out site file. The line numbers in the expected
  // messages count lines of that file.
  const std::string good = readFile(site());
  struct Case {
    std::vector<std::pair<std::string, std::string>> edits;
    std::vector<const char*> messages;
  } cases[] = {
      {{{"\ncity=", "\ncty="}}, {"line 6: no known keyword in this section", "1 line ignored"}},
      {{{"\nsname=\"Harbour Road\"", "\nsname=\"Harbour Road"}},
       {"line 4: unbalanced quote", "1 line ignored"}},
      {{{"\nzip=", "\nzp="}, {"\ncountry=", "\ncuntry="}},
       {"line 5: no known keyword", "line 7: no known keyword", "2 lines ignored"}},
  };
  for (const Case& c : cases) {
    std::string typo = good;
    // Each edit replaces the first occurrence only. The ASSERT stops the case if the read-out file
    // lacks the expected keyword line.
    for (const auto& [from, to] : c.edits) {
      const std::size_t at = typo.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      typo.replace(at, from.size(), to);
    }
    writeFile(site(), typo);
    const Result r = line({"--count", "2"});
    EXPECT_EQ(r.exitCode, 2) << c.messages[0];
    for (const char* message : c.messages) EXPECT_TRUE(has(r.err, message)) << message << '\n' << r.err;
    EXPECT_TRUE(has(r.err, "nothing was done")) << r.err;
    // Neither a unit run nor a hint about --verbose may appear, and neither the report nor the
    // side file may be created.
    EXPECT_FALSE(has(r.err, "Unit 1") || has(r.err, "--verbose")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(report())) << c.messages[0];
    EXPECT_FALSE(std::filesystem::exists(report() + ".next-serial")) << c.messages[0];
  }
}

// The report decides which numbers were given; the side file may only move the series further.
TEST_F(LineTest, ARestartedLineGoesOnAfterTheReportWhateverTheSideFileHolds) {
  // Three units leave a report ending at ...0003. Every side-file state below must still lead to
  // ...0004 and ...0005, with the side file ending at ...0006.
  ASSERT_EQ(line({"--count", "3", "--tests", "usb"}).exitCode, 0);
  const std::string reported = readFile(report());
  struct Case {
    const char* name;
    std::optional<std::string> sideFile;  // empty: the file is gone
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"garbled", "\x01\xFFVST2607A\n"},
      {"cut short", "VST2607A0000"},
      {"behind the report", "VST2607A00000002\n"},
      {"the start given", "VST2607A00000001\n"},
      {"another series", "VST2607B00000009\n"},
      {"used up in another series", "VST2607B99999999 used up\n"},
  };
  for (const Case& c : cases) {
    // Each case starts again from the same three-line report, with the side file removed and then
    // written only if the case has content.
    writeFile(report(), reported);
    std::filesystem::remove(report() + ".next-serial");
    if (c.sideFile) writeFile(report() + ".next-serial", *c.sideFile);
    const Result r = line({"--count", "2", "--tests", "usb"});
    EXPECT_EQ(r.exitCode, 0) << c.name << '\n' << r.err;
    EXPECT_TRUE(has(r.err, "going on from serial number VST2607A00000004 (after VST2607A00000003 in"))
        << c.name << '\n'
        << r.err;
    const auto all = lines(readFile(report()));
    ASSERT_EQ(all.size(), 5u) << c.name;
    EXPECT_EQ(serialOf(all[3]), "VST2607A00000004") << c.name;
    EXPECT_EQ(serialOf(all[4]), "VST2607A00000005") << c.name;
    // A set of the serials as large as the line count proves that no serial appears twice.
    std::set<std::string> serials;
    for (const std::string& unit : all) serials.insert(serialOf(unit));
    EXPECT_EQ(serials.size(), all.size()) << c.name << ": a number was given twice";
    EXPECT_EQ(readFile(report() + ".next-serial"), "VST2607A00000006\n") << c.name;
  }
}

// The last number of a series (all nines) goes to a unit; then the series is used up, which the
// side file remembers even if the unit's report line was never written.
TEST_F(LineTest, TheLastNumberOfASeriesIsGivenThenTheSeriesIsUsedUp) {
  // Starting at ...99999998 and asking for three, only ...99999998 and ...99999999 fit. The run
  // exits with code 1, and the side file is marked "used up".
  const std::vector<std::string> nearEnd{"--serial-start", "VST2607A99999998", "--tests", "usb"};
  std::vector<std::string> threeUnits = nearEnd;
  threeUnits.insert(threeUnits.end(), {"--count", "3"});
  const Result first = line(threeUnits);
  EXPECT_EQ(first.exitCode, 1) << "fewer units than asked";
  EXPECT_TRUE(has(first.err, "the serial series is used up (VST2607A99999999 was its last number)"))
      << first.err;
  const auto reported = lines(readFile(report()));
  ASSERT_EQ(reported.size(), 2u) << first.err;
  EXPECT_EQ(serialOf(reported[0]), "VST2607A99999998");
  EXPECT_EQ(serialOf(reported[1]), "VST2607A99999999");
  EXPECT_TRUE(has(reported[1], "\"verdict\":\"PASS\"")) << reported[1];
  EXPECT_EQ(readFile(report() + ".next-serial"), "VST2607A99999999 used up\n");

  const std::string reportAfter = readFile(report());
  const std::string sideAfter = readFile(report() + ".next-serial");
  struct Case {
    const char* name;
    std::string report;
    std::optional<std::string> sideFile;
  } cases[] = {
      {"both kept", reportAfter, sideAfter},
      {"side file lost", reportAfter, std::nullopt},
      {"report line never written", lines(reportAfter)[0] + "\n", sideAfter},
  };
  // Either record alone is enough to refuse: the report's last serial, or the side file's "used
  // up" mark. Each refusal exits with code 2 and leaves the report unchanged.
  for (const Case& c : cases) {
    writeFile(report(), c.report);
    std::filesystem::remove(report() + ".next-serial");
    if (c.sideFile) writeFile(report() + ".next-serial", *c.sideFile);
    const Result again = line(nearEnd);
    EXPECT_EQ(again.exitCode, 2) << c.name;
    EXPECT_TRUE(has(again.err, "is used up: its last number, VST2607A99999999, was given")) << again.err;
    EXPECT_TRUE(has(again.err, "nothing was done")) << again.err;
    EXPECT_FALSE(has(again.err, "Unit 1")) << c.name;
    EXPECT_EQ(readFile(report()), c.report) << c.name;
  }

  // The number alone, as a start: one unit gets it and passes.
  std::filesystem::remove(report());
  std::filesystem::remove(report() + ".next-serial");
  // With a fresh report and no side file, the last number alone as a start is given to one unit,
  // which passes.
  const Result last = line({"--serial-start", "VST2607A99999999", "--tests", "usb"});
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_EQ(serialOf(readFile(report())), "VST2607A99999999");
}

}  // namespace
}  // namespace clitest
