// unitctl against the demo unit where the unit's own state shows the effect: firmware in flash,
// the SIM's codes and counters, the state file.
#include <cstring>
#include <optional>

#include "UnitctlRunner.h"
#include "demo/StateFile.h"

namespace clitest {
namespace {

// Decodes the state file with the demo unit's own decoder, so tests read flash pages and SIM
// counters as the unit keeps them, not as unitctl reports them; an empty optional fails the
// ASSERT_TRUE checks below.
std::optional<demounit::UnitState> savedState(const std::filesystem::path& file) {
  const std::string bytes = readFile(file);
  return demounit::decodeState(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The flash bytes at an address as the state file keeps them (0xFF where no page is kept).
std::string flashAt(const demounit::UnitState& state, uint32_t address, std::size_t length) {
  // Starts erased and lets each kept page overwrite the part of the window it covers; where pages
  // overlap, the later one in state.pages wins. For 0xF000 and 6000 bytes the window ends at
  // 0x1076F, so the bytes can come from several pages.
  std::string bytes(length, '\xFF');
  for (const auto& page : state.pages)
    for (std::size_t i = 0; i < length; ++i)
      if (address + i >= page.address && address + i < page.address + page.bytes.size())
        bytes[i] = char(page.bytes[address + i - page.address]);
  return bytes;
}

// A tool counts as present only when its configured path holds a slash; any other value skips the
// test.
bool haveTool(const char* path) { return std::string(path).find('/') != std::string::npos; }

// A firmware image whose bytes all differ from an erased flash.
std::string firmwareImage(std::size_t size) {
  std::string image(size, '\0');
  // Values run 3, 10, 17 and on, modulo 251, so each byte lies in 0..250 and never equals the
  // erased 0xFF; a byte left unwritten shows up in the comparison.
  for (std::size_t i = 0; i < size; ++i) image[i] = char((i * 7 + 3) % 251);
  return image;
}

struct HexTool {
  const char* name;
  const char* path;
  // snprintf below fills the three %s in that order; 6000 bytes from 0xF000 end at 0x1076F, past
  // 0x10000, so the hex needs an extended address record.
  const char* command;  // %s: tool, image, hex; the image starts at 0xF000 and crosses 64 KB
};

class FirmwareUpdate : public UnitctlTest, public ::testing::WithParamInterface<HexTool> {};

TEST_P(FirmwareUpdate, HexFileLandsInFlashQuietlyOffTerminal) {
  const HexTool& tool = GetParam();
  if (!haveTool(tool.path)) GTEST_SKIP() << "no " << tool.name;
  const std::string image = firmwareImage(6000);
  writeFile(file("fw.raw"), image);
  char command[1024];
  std::snprintf(command, sizeof command, tool.command, quote(tool.path).c_str(),
                quote(file("fw.raw").string()).c_str(), quote(file("fw.hex").string()).c_str());
  ASSERT_EQ(shell(command).exitCode, 0) << command;

  const Result r = sim({"firmware", file("fw.hex")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The child has no terminal; a carriage return on standard error would mean a progress bar
  // redrawn on a pipe.
  EXPECT_EQ(r.err.find('\r'), std::string::npos) << "a progress bar on a pipe";
  const auto state = savedState(stateFile());
  ASSERT_TRUE(state);
  EXPECT_EQ(flashAt(*state, 0xF000, image.size()), image);
}

// The tool's name ends each test's name, e.g.
// Unitctl/FirmwareUpdate.HexFileLandsInFlashQuietlyOffTerminal/objcopy.
INSTANTIATE_TEST_SUITE_P(Unitctl, FirmwareUpdate,
                         ::testing::Values(
                             // Extended segment address records (type 02).
                             HexTool{"objcopy", OBJCOPY_PATH,
                                     "%s -I binary -O ihex --change-addresses 0xF000 %s %s"},
                             // Extended linear address records (type 04).
                             HexTool{"srec_cat", SREC_CAT_PATH, "%s %s -binary -offset 0xF000 -o %s -intel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitctlTest, NotAHexFileIsBadInput) {
  writeFile(file("notes.hex"), "release notes\n");
  const Result r = sim({"firmware", file("notes.hex")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("not an Intel HEX file"), std::string::npos);
}

// Refused before anything is written: exit 2, the line and the import's result in the message.
TEST_F(UnitctlTest, BadHexFilesSayWhatAndWhere) {
  // The good record puts four bytes at 0x1000: 04+10+00+00+DE+AD+BE+EF sums to 0x34C, and the
  // two's complement of 0x4C is 0xB4. At 0x1004 the sum grows by 4 to 0x350, so 0xB0 is needed. At
  // address 0 the sum is 0x33C, giving 0xC4. The type 04 record sets the upper address to 0x0002,
  // so the next data lands at 0x20000.
  const std::string good = ":04100000DEADBEEFB4\n", eof = ":00000001FF\n";
  const struct {
    const char* text;
    std::string file;
    const char* says;
  } cases[] = {
      {"bad checksum", good + ":04100400DEADBEEFB4\n" + eof,
       "line 2: bad checksum 0xB4 (the record needs 0xB0)"},
      {"blank line", good + "\n" + eof, "line 2: blank line"},
      {"no end record", good, "line 1: the file ends without an end-of-file record"},
      {"outside every region", ":04000000DEADBEEFC4\n" + eof,
       "line 1: no data inside the unit's memory regions"},
      {"past the end of the flash", good + ":020000040002F8\n:0400000001020304F2\n" + eof,
       "line 3: data at 0x020000 lies past the end of the flash (0x01FFFF)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    writeFile(file("bad.hex"), c.file);
    const Result r = sim({"firmware", file("bad.hex")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was written to the unit"), std::string::npos) << r.err;
  }
  // Most cases begin with the good record, yet 0x1000 is still erased: the whole file is checked
  // before any byte is written.
  const auto state = savedState(stateFile());
  ASSERT_TRUE(state);
  EXPECT_EQ(flashAt(*state, 0x1000, 4), std::string(4, '\xFF'));
}

TEST_F(UnitctlTest, DatabaseFileGoesStraightIntoTheUnit) {
  ASSERT_EQ(sim({"config", "set", "interval", "20"}).exitCode, 0);
  // Saved while interval is 20 and changed afterwards, so a load of this file shows as interval
  // returning to 20.
  ASSERT_EQ(sim({"config", "read", "--out", file("site.bin")}).exitCode, 0);
  ASSERT_EQ(sim({"config", "set", "interval", "90"}).exitCode, 0);
  const Result r = sim({"database", file("site.bin")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(sim({"config", "get", "interval"}).out, "20\n");
  writeFile(file("short.bin"), std::string(1536, '\xFF'));
  EXPECT_EQ(sim({"database", file("short.bin")}).exitCode, 2);
}

TEST_F(UnitctlTest, CodesAreNeverTakenFromArguments) {
  const Result fromArgs = sim({"sim", "pin", "1234"});
  EXPECT_EQ(fromArgs.exitCode, 2);
  EXPECT_NE(fromArgs.err.find("not taken from the command line"), std::string::npos);
  // Nothing was tried on the card.
  auto state = savedState(stateFile());
  ASSERT_TRUE(state);
  // Still three tries: the refused argument cost the card no attempt.
  EXPECT_EQ(state->pinTries, 3);
  EXPECT_EQ(sim({"sim", "status"}).out, "SIM status: Need PIN\n");

  for (const char* command : {"puk", "change-pin"})
    EXPECT_EQ(sim({"sim", command, "12345678"}).exitCode, 2) << command;
  // No variable and no terminal to ask.
  const Result noCode = sim({"sim", "pin"});
  EXPECT_EQ(noCode.exitCode, 2);
  EXPECT_NE(noCode.err.find("set UNITCTL_PIN"), std::string::npos);
  EXPECT_EQ(sim({"sim", "pin"}, {{"UNITCTL_PIN", "12ab"}}).exitCode, 2);
  EXPECT_EQ(sim({"sim", "pin"}, {{"UNITCTL_PIN", "123"}}).exitCode, 2);

  // The PIN kept in the configuration for the unit is such a code too.
  EXPECT_EQ(sim({"config", "set", "PIN", "5678"}).exitCode, 2);
  // Refused from the arguments, the kept PIN stays at the unit's starting value; only
  // UNITCTL_NEW_PIN changes it.
  EXPECT_EQ(sim({"config", "get", "PIN"}).out, "1234\n");
  EXPECT_EQ(sim({"config", "set", "PIN"}, {{"UNITCTL_NEW_PIN", "5678"}}).exitCode, 0);
  EXPECT_EQ(sim({"config", "get", "PIN"}).out, "5678\n");

  const Result right = sim({"--verbose", "sim", "pin"}, {{"UNITCTL_PIN", "1234"}});
  EXPECT_EQ(right.exitCode, 0) << right.err;
  EXPECT_EQ(right.out, "SIM status: Ready\n");
  EXPECT_EQ(right.err.find("1234"), std::string::npos) << "the PIN in the trace";
}

TEST_F(UnitctlTest, WrongPinsBlockTheCardAcrossRunsAndThePukUnblocksIt) {
  for (int i = 0; i < 3; ++i) {
    // The last try is made only when asked for.
    const Result wrong = sim(i < 2 ? std::vector<std::string>{"sim", "pin"} : std::vector<std::string>{"sim", "pin", "--yes"},
                             {{"UNITCTL_PIN", "9999"}});
    // A refusal by the card exits 1, apart from the 2 that bad input and missing codes give.
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("the SIM refused the PIN"), std::string::npos);
  }
  EXPECT_EQ(sim({"sim", "status"}).out, "SIM status: Need PUK\n");
  // The new PIN goes with the PUK only when it has 4 digits.
  EXPECT_EQ(sim({"sim", "puk"}, {{"UNITCTL_PUK", "12345678"}, {"UNITCTL_NEW_PIN", "123456"}}).exitCode, 2);
  const Result unblocked = sim({"sim", "puk"}, {{"UNITCTL_PUK", "12345678"}, {"UNITCTL_NEW_PIN", "5678"}});
  EXPECT_EQ(unblocked.exitCode, 0) << unblocked.err;
  EXPECT_EQ(unblocked.out, "SIM status: Ready\n");
  // The next run restarts the modem: the card asks for its new PIN.
  EXPECT_EQ(sim({"sim", "pin"}, {{"UNITCTL_PIN", "5678"}}).exitCode, 0);
  EXPECT_NE(sim({"info"}).out.find("its SIM PIN was changed"), std::string::npos);
}

TEST_F(UnitctlTest, PinCheckingOffLastsAndSmsGoesOut) {
  // Changing PIN checking needs the current PIN; the setting lasts across runs, so the next status
  // is Ready without a code.
  ASSERT_EQ(sim({"sim", "pin-check", "off"}, {{"UNITCTL_PIN", "1234"}}).exitCode, 0);
  EXPECT_EQ(sim({"sim", "pin-check"}).out, "PIN checking: off\n");
  EXPECT_EQ(sim({"sim", "status"}).out, "SIM status: Ready\n");
  const Result sms = sim({"sms", "+15550100", "Dish check done"});
  EXPECT_EQ(sms.exitCode, 0) << sms.err;
  ASSERT_EQ(sim({"sim", "pin-check", "on"}, {{"UNITCTL_PIN", "1234"}}).exitCode, 0);
  EXPECT_EQ(sim({"sim", "status"}).out, "SIM status: Need PIN\n");
  // A SIM that asks gets the PIN from the environment before the SMS.
  EXPECT_EQ(sim({"sms", "+15550100", "again"}).exitCode, 2);
  EXPECT_EQ(sim({"sms", "+15550100", "again"}, {{"UNITCTL_PIN", "1234"}}).exitCode, 0);
}

TEST_F(UnitctlTest, RawAtCommandShowsTheTraffic) {
  // The sent command is shown behind "> " and the modem's answer lines behind "< ".
  const Result r = sim({"at", "ATI"});
  EXPECT_NE(r.out.find("> ATI\n"), std::string::npos) << r.out << r.err;
  // The example of the help and README, answered by the demo unit's modem.
  const Result csq = sim({"at", "AT+CSQ"});
  EXPECT_EQ(csq.exitCode, 0) << csq.err;
  EXPECT_NE(csq.out.find("< +CSQ: 21,99\n< OK\n"), std::string::npos) << csq.out;
}

TEST_F(UnitctlTest, UnreadableStateFileStartsAFreshUnit) {
  // After interval 10 is stored, text replaces the file; reading then gives the default 60, a
  // warning on standard error, and a state file that decodes again.
  ASSERT_EQ(sim({"config", "set", "interval", "10"}).exitCode, 0);
  writeFile(stateFile(), "not a state file");
  const Result r = sim({"config", "get", "interval"});
  EXPECT_EQ(r.out, "60\n");
  EXPECT_NE(r.err.find("was unreadable"), std::string::npos);
  EXPECT_TRUE(savedState(stateFile()));
}

TEST_F(UnitctlTest, MonitorFollowsTheDishOffset) {
  // One JSON line per reading; the level falls as the dish turns away, and far off the lock goes.
  auto levels = [&](const std::string& offset, bool* allLocked) {
    const Result r = sim({"--json", "monitor", "--tp", "1", "--count", "3", "--interval", "200"},
                         {{"VESTRANO_SIM_DISH_OFFSET", offset}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<double> out;
    *allLocked = true;
    std::size_t at = 0;
    // The "levelDbm": key is 11 characters, so stod parses the number right after it; a reading
    // counts as locked only when "locked":true comes before the end of its JSON line, and ++at
    // moves the search past this key.
    while ((at = r.out.find("\"levelDbm\":", at)) != std::string::npos) {
      out.push_back(std::stod(r.out.substr(at + 11)));
      *allLocked = *allLocked && r.out.find("\"locked\":true", at) < r.out.find('\n', at);
      ++at;
    }
    return out;
  };
  bool locked = false;
  const std::vector<double> aligned = levels("0", &locked);
  ASSERT_EQ(aligned.size(), 3u);
  EXPECT_TRUE(locked);
  const std::vector<double> off = levels("1.5", &locked);
  ASSERT_EQ(off.size(), 3u);
  EXPECT_TRUE(locked);
  // The drop grows with the square of the offset: 12 × (1.5 / 2.2)² ≈ 12 × 0.465 ≈ 5.6 dB, allowed
  // within 1 dB.
  EXPECT_NEAR(aligned[0] - off[0], 12 * (1.5 / 2.2) * (1.5 / 2.2), 1.0);
  const std::vector<double> away = levels("5", &locked);
  ASSERT_EQ(away.size(), 3u);
  EXPECT_FALSE(locked);

  // An interval of 5 and tuning arguments given to monitor are both refused as bad input.
  EXPECT_EQ(sim({"monitor", "--tp", "1", "--interval", "5"}).exitCode, 2);
  EXPECT_EQ(sim({"monitor", "11953", "H"}).exitCode, 2);
}

TEST_F(UnitctlTest, ConfigDiffShowsExactlyWhatChanged) {
  const std::string site = file("site.txt").string();
  ASSERT_EQ(sim({"config", "read", "--out", site}).exitCode, 0);
  Result same = sim({"config", "diff", site, "device"});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out, "The configurations are equal.\n");

  ASSERT_EQ(sim({"config", "set", "interval", "45"}).exitCode, 0);
  const Result diff = sim({"config", "diff", site, "device"});
  EXPECT_EQ(diff.exitCode, 1);
  // The columns follow the file's name: "60" is padded with site.size() − 2 spaces so that 45 sits
  // under "device"; a 20-character path gives 18 spaces.
  EXPECT_EQ(diff.out, "Parameter  " + site + "  device\ninterval   60" + std::string(site.size() - 2, ' ') +
                          "  45\n");
  const Result json = sim({"--json", "config", "diff", site, "device"});
  EXPECT_EQ(json.exitCode, 1);
  EXPECT_NE(json.out.find("\"name\": \"interval\""), std::string::npos);
  // Only interval differs, so the transponder list is there but empty.
  EXPECT_NE(json.out.find("\"transponders\": [\n    ]"), std::string::npos);
  // A missing file is bad input, exit 2, apart from the 1 that means differences were found.
  EXPECT_EQ(sim({"config", "diff", site, file("missing.txt").string()}).exitCode, 2);
}

}  // namespace
}  // namespace clitest
