// unitctl tp: the transponder list edited through the grid's model, on the demo unit and on
// configuration files; a refused value leaves the unit and the file exactly as they were.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

// Parses the command's standard output as a single JSON object; output that is not a JSON object
// gives an empty object, so later field lookups yield null values and the assertions fail instead
// of crashing.
QJsonObject document(const Result& r) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

// Fixture whose helpers read the transponder list either from the demo unit or from a
// configuration file, so each test can compare rows before and after a command.
class TpTest : public UnitctlTest {
 protected:
  // The list as `tp list --json` gives it, from the unit or from a file.
  QJsonArray list(const std::string& fromFile = "") {
    std::vector<std::string> args{"--json", "tp", "list"};
    if (!fromFile.empty()) args.insert(args.end(), {"--file", fromFile});
    // With no file, the list comes from the demo unit through sim; with a file it goes through
    // run, and --file points the command at the saved configuration.
    const Result r = fromFile.empty() ? sim(args) : run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A missing "transponders" key gives an empty array, so callers that index it then see null
    // rows.
    return document(r)["transponders"].toArray();
  }
  QJsonObject row(int number, const std::string& fromFile = "") {
    // The command numbers rows from 1 and the array from 0, so row(2) reads index 1; an index past
    // the end gives an empty object.
    return list(fromFile)[number - 1].toObject();
  }
};

TEST_F(TpTest, ListGivesEveryRowWithTheFieldNamesOfSet) {
  const QJsonArray rows = list();
  // The demo unit always lists all 32 slots, used or not, numbered 1..32 in order.
  ASSERT_EQ(rows.size(), 32);
  for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].toObject()["number"].toInt(), i + 1);
  const QJsonObject news = rows[0].toObject();
  EXPECT_EQ(news["name"].toString(), "NEWS");
  EXPECT_EQ(news["frequency"].toInt(), 11953);
  EXPECT_EQ(news["lband"].toInt(), 1353);
  EXPECT_EQ(news["polarization"].toString(), "HORIZONTAL");
  EXPECT_EQ(news["symbol_rate"].toInt(), 27500);
  EXPECT_EQ(news["standard"].toString(), "DVB_S1");
  EXPECT_TRUE(news["voltage"].toBool());
  EXPECT_EQ(news["lnb_type"].toString(), "NoDsq");
  EXPECT_EQ(news["satellite"].toString(), "SAT_A");
  EXPECT_FALSE(news.contains("userband")) << "no user band without a single-cable LNB";
  EXPECT_EQ(news["min_mer"].toDouble(), 6.0);
  EXPECT_EQ(news["min_level"].toDouble(), 40.0);
  EXPECT_TRUE(news["in_use"].toBool());
  EXPECT_EQ(rows[6].toObject()["userband"].toInt(), 3);  // SHOP, Unicable_I
  // Row 9 (index 8) is an unused slot; SetAndClearOnTheUnit fills it, and clearing it brings the
  // whole list back to this state.
  EXPECT_FALSE(rows[8].toObject()["in_use"].toBool());

  // The table has the grid's captions; the threshold column follows th_cmp_param, and its
  // caption names the field too.
  ASSERT_EQ(sim({"config", "set", "th_cmp_param", "1"}).exitCode, 0);
  const Result table = sim({"tp", "list"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // rfind with position 0 only matches at the start, so this checks that the table opens with the
  // caption row.
  EXPECT_EQ(table.out.rfind("#   Name  Transponder  L-Band/UB  Polarization", 0), 0u) << table.out;
  // With th_cmp_param at 1, the threshold column is captioned "min SNR [dB]"; the set below shows
  // that this caption is taken as a field name and writes min_mer.
  EXPECT_NE(table.out.find("min SNR [dB]"), std::string::npos);
  // The leading newline anchors the match to the start of row 1, with its values aligned under the
  // captions.
  EXPECT_NE(table.out.find("\n1   NEWS  11953        1353       HORIZONTAL"), std::string::npos) << table.out;
  ASSERT_EQ(sim({"tp", "set", "1", "min SNR [dB]=7.5"}).exitCode, 0);
  EXPECT_EQ(row(1)["min_mer"].toDouble(), 7.5);
}

// Field names or captions in any case, member names in any case, applied in order; the unit's
// other rows stay as they were.
TEST_F(TpTest, SetAndClearOnTheUnit) {
  // Snapshot of all 32 rows: it is compared row by row after the write and as a whole after the
  // clear.
  const QJsonArray before = list();
  // The pairs mix spellings on purpose: captions with spaces ("Transponder frequency", "LNB
  // Type"), upper case ("LBAND"), lower-case enum values, "on" for a flag and a hyphen in
  // "min-level"; all must land in row 9.
  const Result set = sim({"tp", "set", "9", "Name=TEST", "Transponder frequency=11953", "LBAND=1400",
                          "polarization=horizontal", "symbol_rate=27500", "standard=dvb_s2", "voltage=on",
                          "LNB Type=Unicable_I", "userband=3", "min_mer=7.5", "min-level=40.5"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  // The confirmation goes to standard error, while standard output carries the edited row as a
  // table.
  EXPECT_NE(set.err.find("Transponder 9 written to the unit"), std::string::npos) << set.err;
  EXPECT_NE(set.out.find("TEST  11953        1400"), std::string::npos) << set.out;

  const QJsonArray after = list();
  const QJsonObject nine = after[8].toObject();
  EXPECT_EQ(nine["name"].toString(), "TEST");
  EXPECT_EQ(nine["frequency"].toInt(), 11953);
  EXPECT_EQ(nine["lband"].toInt(), 1400);
  EXPECT_EQ(nine["polarization"].toString(), "HORIZONTAL");
  EXPECT_EQ(nine["standard"].toString(), "DVB_S2");
  EXPECT_TRUE(nine["voltage"].toBool());
  EXPECT_EQ(nine["lnb_type"].toString(), "Unicable_I");
  EXPECT_EQ(nine["userband"].toInt(), 3);
  EXPECT_EQ(nine["min_mer"].toDouble(), 7.5);
  EXPECT_EQ(nine["min_level"].toDouble(), 40.5);
  // Every row other than index 8 (transponder 9) must compare equal as a whole JSON object.
  for (int i = 0; i < 32; ++i) {
    if (i == 8) continue;
    EXPECT_EQ(after[i], before[i]) << "row " << i + 1;
  }
  // The single-cable frame went to the unit with the row.
  EXPECT_NE(sim({"config", "show"}).out.find("E0 00 5A 4D 52"), std::string::npos);

  // With --json, clear prints the cleared row as one object, which document parses.
  const Result clear = sim({"--json", "tp", "clear", "9"});
  ASSERT_EQ(clear.exitCode, 0) << clear.err;
  EXPECT_FALSE(document(clear)["in_use"].toBool());
  // After the clear, the full list equals the snapshot, so clearing restores exactly the unused
  // state row 9 had before.
  EXPECT_EQ(list(), before);
}

// Test parameter giving the configuration file's extension; each test runs once per extension.
struct FileKind {
  const char* extension;
};

class TpFileTest : public TpTest, public ::testing::WithParamInterface<FileKind> {};

TEST_P(TpFileTest, SetAndClearOnAFile) {
  // The file name takes the parameter's extension, e.g. site.bin or site.txt.
  const std::string site = file(std::string("site.") + GetParam().extension);
  // The file starts as a copy of the demo unit's configuration, written by config read --out.
  ASSERT_EQ(sim({"config", "read", "--out", site}).exitCode, 0);
  // The unit's state file is captured here so the test can later prove that edits to the file
  // leave the unit alone.
  const std::string unitBefore = readFile(stateFile());

  // Run without the simulator, the command can only work on the file named by --file.
  const Result set = run({"tp", "set", "2", "name=ABC", "symbol_rate=30000", "--file", site});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_NE(set.err.find("Transponder 2 saved in " + site), std::string::npos) << set.err;
  QJsonObject two = row(2, site);
  EXPECT_EQ(two["name"].toString(), "ABC");
  EXPECT_EQ(two["symbol_rate"].toInt(), 30000);
  // Frequency was not among the pairs, so it keeps the value the row had when copied from the
  // unit.
  EXPECT_EQ(two["frequency"].toInt(), 10817);

  ASSERT_EQ(run({"tp", "clear", "1", "--file", site}).exitCode, 0);
  const QJsonArray rows = list(site);
  EXPECT_FALSE(rows[0].toObject()["in_use"].toBool());
  // Clearing a row zeroes its frequency as well as marking it unused.
  EXPECT_EQ(rows[0].toObject()["frequency"].toInt(), 0);
  EXPECT_EQ(rows[1].toObject()["name"].toString(), "ABC");
  // The general parameters travel with the file, and the unit was not touched.
  EXPECT_EQ(run({"config", "get", "interval", "--from", site}).out, "60\n");
  EXPECT_EQ(readFile(stateFile()), unitBefore);
}

// The name generator turns each parameter into its extension, so the test names end in bin and
// txt.
INSTANTIATE_TEST_SUITE_P(Unitctl, TpFileTest, ::testing::Values(FileKind{"bin"}, FileKind{"txt"}),
                         [](const auto& info) { return std::string(info.param.extension); });

// A value the grid would refuse, or a row the record would not keep as edited, stops the command
// before anything is written: several pairs are all taken before the write, so a bad last one
// keeps the good first ones out too.
TEST_F(TpTest, RefusedValuesWriteNothing) {
  // Each case holds the transponder number, then FIELD=VALUE pairs, then a fragment of the
  // expected error. 65535 is refused as well as 70000, so 65534 is the top. The last case shows
  // that good pairs are also kept out when a later one fails.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"2", "min_mer=30"}, "transponder 2, min_mer: \"30\" was not taken; enter a number from 0 to 25.5"},
      {{"2", "name=LONGER"}, "name: at most 4 characters (\"LONGER\" has 6)"},
      {{"2", "name=A,B"}, "name: ',' cannot be stored (a .txt file quotes the name"},
      {{"2", "name=A\"B"}, "name: '\"' cannot be stored"},
      {{"2", "name=\xc3\x84\xc3\x96\xc3\x9c"}, "name: '\xc3\x84' cannot be stored (printable ASCII characters only)"},
      {{"2", "polarization=LEFT"}, "enter one of VERTICAL, HORIZONTAL"},
      {{"2", "voltage=maybe"}, "enter on or off"},
      {{"2", "symbol_rate=70000"}, "a whole number from 0 to 65534"},
      {{"2", "symbol_rate=65535"}, "a whole number from 0 to 65534"},
      {{"5", "frequency=99999"}, "frequency: \"99999\" was not taken; enter a whole number of MHz from 0 to 65534"},
      {{"5", "frequency=-5"}, "frequency: \"-5\" was not taken"},
      {{"5", "lband=25000"}, "lband: \"25000\" was not taken; enter a whole number of MHz from 0 to 20000"},
      {{"4", "lband=0"}, "an L-band frequency of 0 would delete the transponder; unitctl tp clear 4 does that"},
      {{"9", "name=ABCD", "min_mer=5"}, "transponder 9 is not in use: give it an L-band frequency (lband=MHz)"},
      {{"1", "satellite=SAT_B"}, "satellite: the satellite means nothing without a DiSEqC or single-cable LNB type"},
      {{"7", "satellite=SAT_C"}, "SAT_A or SAT_B for Unicable_I"},
      {{"7", "userband=9"}, "userband: \"9\" was not taken; enter 1..8 for Unicable_I"},
      {{"8", "userband=33"}, "1..32 for Unicable_II"},
      {{"2", "userband=3"}, "userband: only a Unicable_I or Unicable_II transponder has a user band"},
      {{"8", "frequency=13000"}, "Unicable_II: the intermediate frequency 2400 MHz is outside 100..2147 MHz"},
      {{"2", "name=OK", "frequency=11000", "min_level=200"}, "min_level: \"200\" was not taken"},
  };
  // The unit's state and one file are captured once; each case must leave both byte for byte as
  // captured, so a case that did write anything would also break the comparisons of the cases
  // after it.
  ASSERT_EQ(sim({"config", "read", "--out", file("site.bin")}).exitCode, 0);
  const std::string unit = readFile(stateFile());
  const std::string site = readFile(file("site.bin"));
  for (const auto& c : cases) {
    // The trace names the last pair, which is the one the case expects to be refused.
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> onUnit{"tp", "set"};
    onUnit.insert(onUnit.end(), c.args.begin(), c.args.end());
    std::vector<std::string> onFile = onUnit;
    onFile.insert(onFile.end(), {"--file", file("site.bin")});
    // Each case runs twice, once on the unit and once on the file, and both runs must fail the
    // same way: exit code 2, the message, "nothing was written", and nothing on standard output.
    for (const Result& r : {sim(onUnit), run(onFile)}) {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
    // Checked after each case, not once at the end, so the trace points at the case that wrote.
    EXPECT_EQ(readFile(stateFile()), unit);
    EXPECT_EQ(readFile(file("site.bin")), site);
  }
}

TEST_F(TpTest, BadUsageIsRefusedBeforeTheUnitIsRead) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"set", "0", "voltage=on"}, "'0' is not a transponder number (1..32)"},
      {{"set", "33", "voltage=on"}, "'33' is not a transponder number (1..32)"},
      {{"clear", "x"}, "'x' is not a transponder number (1..32)"},
      {{"set", "1", "colour=red"}, "unknown field 'colour' (unitctl tp set --help lists them)"},
      {{"set", "1", "red"}, "'red' is not FIELD=VALUE"},
      {{"set", "1", "=red"}, "'=red' is not FIELD=VALUE"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"tp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(args);  // no unit and no --simulate: the usage is checked first
    // Usage errors share exit code 2 with refused values.
    EXPECT_EQ(r.exitCode, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// Saving a text file again would drop the lines its reader did not understand.
TEST_F(TpTest, TextFileWithIgnoredLinesIsNotRewritten) {
  ASSERT_EQ(sim({"config", "read", "--out", file("site.txt")}).exitCode, 0);
  // Appends a line that the text reader does not understand and ignores.
  writeFile(file("site.txt"), readFile(file("site.txt")) + "a line of notes\n");
  const std::string before = readFile(file("site.txt"));
  const Result r = run({"tp", "clear", "1", "--file", file("site.txt")});
  // Saving would lose the appended line, so the clear must be refused with exit code 2.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("saving it would drop the line ignored above; nothing was written"), std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(file("site.txt")), before);
  // Only saving is refused: listing the same file still succeeds.
  EXPECT_EQ(run({"tp", "list", "--file", file("site.txt")}).exitCode, 0);
}

}  // namespace
}  // namespace clitest
