// unitctl end to end: what it shows, the configuration across processes, the log in its three
// formats, help and exit codes.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

// Counts matches of `what`, overlapping ones included, because each search restarts one character
// after the last match: "aa" occurs 3 times in "aaaa". An empty `what` matches at every position,
// giving text.size() + 1.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The first run in a fresh state folder creates the demo unit, so the error output carries the
// "created a simulated unit" notice and the state file exists afterwards. Later `sim` calls in the
// same test reuse that file.
TEST_F(UnitctlTest, InfoShowsTheDemoUnitAndItsPin) {
  const Result r = sim({"info", "--sim"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Bootloader version  4.1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Firmware version    5.1"), std::string::npos);
  EXPECT_NE(r.out.find("Serial number       VST2607DEMO00042"), std::string::npos);
  EXPECT_NE(r.out.find("SIM status          Need PIN"), std::string::npos);
  // The range 0x001000 .. 0x01FFFF spans 0x1F000 = 126976 bytes, which is 124 KB at 1024 bytes per
  // KB.
  EXPECT_NE(r.out.find("program memory  0x001000 .. 0x01FFFF  (124 KB)"), std::string::npos);
  EXPECT_NE(r.out.find("asks for PIN 1234"), std::string::npos);
  EXPECT_NE(r.err.find("created a simulated unit"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(stateFile()));
  // The second run finds the unit it made. Without --sim the modem stays off (no AT command).
  const Result quick = sim({"info", "--verbose"});
  EXPECT_EQ(quick.exitCode, 0);
  EXPECT_NE(quick.out.find("SIM status          not read (unitctl info --sim"), std::string::npos)
      << quick.out;
  EXPECT_EQ(quick.err.find("modemInit"), std::string::npos) << quick.err;
  EXPECT_NE(quick.out.find("Serial number       VST2607DEMO00042"), std::string::npos);
}

// Each `sim` call is its own process, so every value read back here must have been stored in the
// simulated unit's state between runs. The test saves the defaults to before.txt first so it can
// restore them later.
TEST_F(UnitctlTest, ConfigurationRoundTripAcrossProcesses) {
  ASSERT_EQ(sim({"config", "read", "--out", file("before.txt")}).exitCode, 0);
  ASSERT_EQ(sim({"config", "get", "interval"}).out, "60\n");

  const Result set = sim({"config", "set", "interval", "45"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(sim({"config", "get", "interval"}).out, "45\n");
  EXPECT_EQ(sim({"config", "set", "city_name", "South Bay"}).exitCode, 0);
  EXPECT_EQ(sim({"config", "set", "tp_lof", "9750,10600,11700"}).exitCode, 0);
  EXPECT_EQ(sim({"config", "set", "timezone", "-8"}).exitCode, 0);
  EXPECT_EQ(sim({"config", "get", "timezone"}).out, "-8\n");
  const Result show = sim({"config", "show"});
  EXPECT_NE(show.out.find("City name        city_name      South Bay"), std::string::npos) << show.out;

  // Writing the saved file puts every value back; a read in a new process sees it.
  const Result write = sim({"config", "write", file("before.txt")});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  EXPECT_EQ(sim({"config", "get", "interval"}).out, "60\n");
  ASSERT_EQ(sim({"config", "read", "--out", file("after.txt")}).exitCode, 0);
  // A byte-for-byte comparison, so writing and re-reading must reproduce the text dump exactly,
  // including formatting.
  EXPECT_EQ(readFile(file("before.txt")), readFile(file("after.txt")));

  // .bin files: exactly the two sectors, and the same bytes through export --format bin.
  ASSERT_EQ(sim({"config", "read", "--out", file("unit.bin")}).exitCode, 0);
  // 2048 bytes is the two sectors mentioned above, so 1024 bytes each. A .bin output name selects
  // the binary form, and export --format bin must give the same bytes.
  EXPECT_EQ(std::filesystem::file_size(file("unit.bin")), 2048u);
  ASSERT_EQ(sim({"config", "export", "--format", "bin", file("export.dat")}).exitCode, 0);
  EXPECT_EQ(readFile(file("unit.bin")), readFile(file("export.dat")));
  // Offline: a file instead of the unit.
  EXPECT_EQ(run({"config", "get", "interval", "--from", file("unit.bin")}).out, "60\n");

  // --simulate-reset starts over.
  ASSERT_EQ(sim({"config", "set", "interval", "15"}).exitCode, 0);
  // Although interval was just set to 15, --simulate-reset discards the stored unit and the fresh
  // one reports the default 60.
  EXPECT_EQ(run({"--simulate-reset", "config", "get", "interval"}).out, "60\n");
}

TEST_F(UnitctlTest, ShowMasksThePinThatGetAndExportGive) {
  const Result show = sim({"config", "show"});
  // `config show` masks the PIN as ****, while `config get` on the next line prints the real
  // value.
  EXPECT_NE(show.out.find("PIN              PIN            ****"), std::string::npos) << show.out;
  EXPECT_EQ(sim({"config", "get", "PIN"}).out, "1234\n");
  EXPECT_NE(show.out.find("TRANSPONDER LIST (8 in use)"), std::string::npos);
  EXPECT_NE(show.out.find("Unicable_I"), std::string::npos);
  EXPECT_NE(show.out.find("E0 10 39 F1"), std::string::npos);  // DiSEqC 1.1, position B
}

TEST_F(UnitctlTest, JsonExportReadsWithJq) {
  // JQ_PATH is fixed at build time. An empty value, or one holding CMake's NOTFOUND marker, means
  // jq was not found, and the whole test is skipped.
  if (std::string(JQ_PATH).empty() || std::string(JQ_PATH).find("NOTFOUND") != std::string::npos)
    GTEST_SKIP() << "no jq";
  const Result r = sim({"config", "export", "--format", "json", file("site.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string jq = quote(JQ_PATH);
  const std::string json = quote(file("site.json").string());
  EXPECT_EQ(shell(jq + " -r '.general.city_name' " + json).out, "Northport\n");
  // jq prints each of the three values on its own line. tp_lof[1] is the second entry of the
  // default list, 10600.
  EXPECT_EQ(shell(jq + " '.general.interval, .general.timezone, .general.tp_lof[1]' " + json).out,
            "60\n4\n10600\n");
  EXPECT_EQ(shell(jq + " '.transponders | length' " + json).out, "8\n");
  // jq's `unique` sorts, so the joined names come out in alphabetical order whatever their order
  // in the transponder list.
  EXPECT_EQ(shell(jq + " -r '[.transponders[].switching] | unique | join(\",\")' " + json).out,
            "DiSEqC_1_0,DiSEqC_1_1,NoDsq,Unicable_I,Unicable_II\n");
  EXPECT_EQ(
      shell(jq + " -r '.transponders[6] | \"\\(.name) \\(.userBand) \\(.lband) \\(.minMer)\"' " + json).out,
      "SHOP 3 1400 7\n");

  // Every --json output is one valid document.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"info"},
                                             {"config", "show"},
                                             {"config", "get", "phone"},
                                             {"log"},
                                             {"test", "firmwares"},
                                             {"tune", "11953", "H", "27500", "S1"},
                                             {"sim", "status"},
                                             {"serial", "read"}}) {
    // Puts --json before the command words, for example {"--json", "tune", "11953", "H", "27500",
    // "S1"}.
    std::vector<std::string> withJson{"--json"};
    withJson.insert(withJson.end(), args.begin(), args.end());
    const Result out = sim(withJson);
    ASSERT_EQ(out.exitCode, 0) << args[0] << ": " << out.err;
    writeFile(file("out.json"), out.out);
    // jq exits non-zero when it cannot parse its input, so exit code 0 shows the output is valid
    // JSON; `type` is used only because it succeeds on any value.
    EXPECT_EQ(shell(jq + " -e 'type' " + quote(file("out.json").string()) + " > /dev/null").exitCode, 0)
        << args[0] << ": " << out.out;
  }
}

TEST_F(UnitctlTest, LogInThreeFormats) {
  const Result table = sim({"log"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  const Result csv = sim({"log", "--format", "csv"});
  const Result json = sim({"log", "--format", "json"});
  ASSERT_EQ(csv.exitCode, 0);
  ASSERT_EQ(json.exitCode, 0);

  // A week: three power-ups, the second after repairing copy 1; dated from the network times.
  EXPECT_EQ(table.out.rfind("#    Event", 0), 0u) << table.out.substr(0, 200);
  // The surrounding blanks keep RESET from matching inside longer words or in the description
  // column.
  EXPECT_EQ(count(table.out, " RESET "), 3);
  EXPECT_NE(table.out.find("RESET          2019-05-06 08:00  0             #TPs:8\n"), std::string::npos);
  EXPECT_NE(table.out.find("#TPs:8 | DB1 has been recovered"), std::string::npos);
  EXPECT_NE(table.out.find("SIGNAL_LOSS    2019-05-09 19:20  1895"), std::string::npos);
  EXPECT_NE(table.out.find("Sending SMS failed (#7)"), std::string::npos);
  EXPECT_NE(table.out.find("I2C error (#23)"), std::string::npos);
  EXPECT_NE(table.out.find("USB_CONNECTED  2019-05-13 06:55"), std::string::npos);

  // Same records in every format: one CSV line each after the header.
  const int records = count(table.out, "\n") - 1;
  EXPECT_GT(records, 150);
  // CSV lines end in \r\n: one header plus one line per table record.
  EXPECT_EQ(count(csv.out, "\r\n"), records + 1);
  EXPECT_EQ(csv.out.rfind("number,event,date_time,offset_min,description,measurements,sms\r\n", 0), 0u);
  // The transponder failure on SHOP: its measurements and the SMS that reports only SHOP.
  EXPECT_NE(csv.out.find(",TP_PROBLEM,2019-05-07T14:10:00,1810,,NEWS:"), std::string::npos);
  EXPECT_NE(csv.out.find("SHOP:5.2/"), std::string::npos);
  EXPECT_NE(
      csv.out.find(
          "VST-DEMO-0042 Northport: transponder failure 14:10:00 | SHOP 11362HORIZONTAL MER 5.2 (min 7)"),
      std::string::npos);

  // This skip checks for a '/' in JQ_PATH instead of the test above. It comes after the table and
  // CSV checks so those still run when jq is absent.
  if (std::string(JQ_PATH).find('/') == std::string::npos) GTEST_SKIP() << "no jq";
  writeFile(file("log.json"), json.out);
  const std::string jq = quote(JQ_PATH) + " -r ";
  const std::string path = " " + quote(file("log.json").string());
  // The JSON log is one array, so its length must equal the table's record count.
  EXPECT_EQ(shell(jq + "length" + path).out, std::to_string(records) + "\n");
  EXPECT_EQ(shell(jq + "'[.[] | select(.event == \"MONITORING\")][0].measurements | length'" + path).out,
            "8\n");
  EXPECT_EQ(
      shell(jq + "'[.[] | select(.event == \"SIGNAL_BACK\")][0] | \"\\(.dateTime) \\(.sms)\"'" + path).out,
      "2019-05-09T19:55:00 VST-DEMO-0042 Northport: signal back 19:55:00 9 May 2019\n");
  // An entry that has no SMS gives JSON null rather than an empty string.
  EXPECT_EQ(shell(jq + "'[.[] | select(.event == \"TPs_NUM\")][0].sms'" + path).out, "null\n");

  // --details adds the measurements and the SMS under each entry.
  const Result details = sim({"log", "--details"});
  EXPECT_NE(details.out.find("    SHOP         5.2       47.5"), std::string::npos);
  EXPECT_NE(details.out.find("      1 NEWS 11953HORIZONTAL MER"), std::string::npos);
}

// The test's child process has no terminal, so clearing cannot ask for confirmation and is refused
// with exit 2 unless --yes is given.
TEST_F(UnitctlTest, ClearingTheLogNeedsYesWithoutATerminal) {
  const Result refused = sim({"log", "clear"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--yes"), std::string::npos);
  ASSERT_GT(count(sim({"log"}).out, "\n"), 1);
  ASSERT_EQ(sim({"log", "clear", "--yes"}).exitCode, 0);
  const Result empty = sim({"log", "--format", "csv"});
  EXPECT_EQ(empty.exitCode, 0);
  // After clearing, the CSV output is the header line alone.
  EXPECT_EQ(count(empty.out, "\r\n"), 1);  // the header only
}

TEST_F(UnitctlTest, FactoryTestsAndTuning) {
  const Result tests = sim({"test"});
  EXPECT_EQ(tests.exitCode, 0) << tests.out << tests.err;
  // Exactly eight factory test jobs must report PASS; a job that fails or is added changes this
  // count.
  EXPECT_EQ(count(tests.out, "PASS  "), 8) << tests.out;
  EXPECT_NE(tests.out.find("PASS  tune2      Tuned 10817 VERTICAL, signal -4"), std::string::npos) << tests.out;

  // The factory's two reference transponders and the configured single-cable one lock.
  EXPECT_EQ(sim({"tune", "11953", "H", "27500", "S1"}).exitCode, 0);
  const Result second = sim({"tune", "10817", "VERTICAL", "22000", "DVB_S2"});
  EXPECT_EQ(second.exitCode, 0);
  // Only the prefix is compared because the signal value that follows is not fixed.
  EXPECT_EQ(second.out.rfind("Locked      10817 VERTICAL 22000 DVB_S2  (L-band 1067 MHz), signal ", 0), 0u)
      << second.out;
  EXPECT_EQ(sim({"tune", "--tp", "7"}).exitCode, 0);
}

// One row of the exit-code table: `name` becomes the test's name suffix, and `message` must appear
// somewhere on the error output.
struct ExitCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* message;  // part of the one-line message on the error output
};

// Combines the unitctl fixture with gtest's parameter access, so each row gets a fresh fixture
// through GetParam().
class ExitCodes : public UnitctlTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCodes, OneLineMessage) {
  const ExitCase& c = GetParam();
  // `run` adds nothing, so rows bring their own --simulate. The first two rows leave it out and so
  // expect exit 3 for a missing unit.
  const Result r = run(c.args);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
  // An empty message, as in NoLock, is found at position 0 and always passes, so that row checks
  // only the exit code.
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  std::string err = r.err;
  const std::string created = "created a simulated unit";
  // A fresh simulated unit prints its creation notice first. Dropping everything up to the first
  // newline leaves just the error line, which must be the only line left.
  if (err.find(created) != std::string::npos) err = err.substr(err.find('\n') + 1);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Test names must be letters, digits and underscores, hence the CamelCase `name` fields.
// WaitBeyondEveryNumber's 20-digit value is above 18446744073709551615, the largest unsigned
// 64-bit number, so --wait must reject it without wrapping. Both -5 and 70000 for interval must
// give the same (0..1440) range text.
INSTANTIATE_TEST_SUITE_P(
    Unitctl, ExitCodes,
    ::testing::Values(
        ExitCase{"NoUnitInfo", {"info"}, 3, "no Vestrano unit found"},
        ExitCase{"NoUnitLog", {"log"}, 3, "no Vestrano unit found"},
        ExitCase{"UnknownCommand", {"frobnicate"}, 2, "unknown command 'frobnicate'"},
        ExitCase{"UnknownOption", {"--simulate", "log", "--colour"}, 2, "unknown option '--colour'"},
        ExitCase{"MissingArgument", {"--simulate", "config", "get"}, 2, "missing arguments"},
        ExitCase{"UnknownParameter",
                 {"--simulate", "config", "set", "nosuch", "1"},
                 2,
                 "unknown parameter 'nosuch'"},
        ExitCase{
            "BadNumber", {"--simulate", "config", "set", "interval", "ten"}, 2, "interval: 'ten' is not a whole number"},
        ExitCase{"NumberOutOfRange",
                 {"--simulate", "config", "set", "remote_port", "70000"},
                 2,
                 "remote_port: 70000 is out of range (0..65535)"},
        ExitCase{"UnknownPlaceholder",
                 {"--simulate", "config", "set", "keep_alive_message", "%uid %nosuch"},
                 2,
                 "unknown placeholder %nosuch"},
        ExitCase{"BadLogFormat", {"--simulate", "log", "--format", "xml"}, 2, "--format table, csv or json"},
        ExitCase{"BadExportFormat",
                 {"--simulate", "config", "export", "--format", "xml", "-"},
                 2,
                 "--format txt, bin"},
        ExitCase{"MissingConfigFile",
                 {"--simulate", "config", "write", "/nonexistent/site.bin"},
                 2,
                 "cannot open"},
        ExitCase{"TuningWordOutOfRange",
                 {"--simulate", "config", "write", TEST_DATA_DIR "/cli/unicable-top-of-band.txt"},
                 2,
                 "Transponder 1, Unicable_II: the intermediate frequency 2148 MHz is outside 100..2147 MHz"},
        ExitCase{"MissingHex", {"--simulate", "firmware", "/nonexistent/fw.hex"}, 2, "cannot open"},
        ExitCase{"BadTuneArgs", {"--simulate", "tune", "11953", "X", "27500", "S1"}, 2, "POL: H or V"},
        ExitCase{"BadTestJob", {"--simulate", "test", "coffee"}, 2, "unknown test job 'coffee'"},
        ExitCase{"BadLeds", {"--simulate", "leds", "blue", "red"}, 2, "LED colours"},
        ExitCase{"BadSerial", {"--simulate", "serial", "write", "SHORT"}, 2, "16 printable ASCII characters"},
        ExitCase{"BadSmsNumber", {"--simulate", "sms", "555;AT", "hi"}, 2, "NUMBER"},
        ExitCase{
            "BadCertSlot", {"--simulate", "cert", "upload", "pfx", "/etc/hostname"}, 2, "ca, cert or key"},
        ExitCase{"RefusedSerial",
                 {"--simulate", "serial", "write", "VST2607B00000001"},
                 1,
                 "already has serial number"},
        ExitCase{"NoLock", {"--simulate", "tune", "12300", "H", "27500", "S1"}, 1, ""},
        ExitCase{"UnknownGlobalOption", {"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        ExitCase{"WaitBeyondEveryNumber",
                 {"--simulate", "at", "--wait", "99999999999999999999", "AT"},
                 2,
                 "--wait takes 0..600"},
        ExitCase{"NegativeInterval", {"--simulate", "config", "set", "interval", "-5"}, 2, "(0..1440)"},
        ExitCase{
            "IntervalPastTheImage", {"--simulate", "config", "set", "interval", "70000"}, 2, "(0..1440)"},
        ExitCase{
            "TimezoneOutOfRange", {"--simulate", "config", "set", "timezone", "-97"}, 2, "(-96..96 or -128)"},
        ExitCase{"PhoneWithCommands",
                 {"--simulate", "config", "set", "phone", "+1555\r\nAT+CMGS"},
                 2,
                 "phone numbers of an optional + and digits"},
        ExitCase{"PinNeedsEnvironmentOrTerminal",
                 {"--simulate", "sim", "pin-check", "off"},
                 2,
                 "set UNITCTL_PIN"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every line of a help text fits an 80-column terminal.
void expectFitsEightyColumns(const std::string& text, const std::string& what) {
  std::istringstream lines(text);
  // getline strips the newline, so the limit of 80 applies to visible characters only.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << what << ": " << line;
}

TEST_F(UnitctlTest, HelpOnEveryCommand) {
  const Result overview = run({"--help"});
  ASSERT_EQ(overview.exitCode, 0);
  expectFitsEightyColumns(overview.out, "unitctl --help");
  // PROJECT_VERSION_TEXT is a build-time define, so the version line follows the build
  // configuration.
  EXPECT_EQ(run({"--version"}).out, std::string("unitctl ") + PROJECT_VERSION_TEXT + "\n");
  int commands = 0;
  std::istringstream lines(overview.out);
  for (std::string line; std::getline(lines, line);) {
    // Only lines that start with exactly two blanks followed by a lower-case letter name a
    // command; headings, blank lines and option lines starting with '-' are skipped.
    if (line.size() < 3 || line.rfind("  ", 0) != 0 || !std::islower(static_cast<unsigned char>(line[2])))
      continue;
    // The command's words: up to two lower-case words before its arguments.
    std::vector<std::string> args;
    // Takes the text from column 2 up to the next double blank. When there is none, find returns
    // npos and substr keeps the rest of the line.
    std::istringstream words(line.substr(2, line.find("  ", 2) - 2));
    // Keeps at most two leading words made only of lower-case letters and hyphens, so "config set
    // NAME VALUE" yields {"config", "set"} and stops at the first argument word.
    for (std::string w; args.size() < 2 && words >> w && w[0] != '-' &&
                        w.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos;)
      args.push_back(w);
    std::string name;
    // Joins the words with single blanks, for example "config set", to match the start of the
    // usage line.
    for (const auto& w : args) name += (name.empty() ? "" : " ") + w;
    args.push_back("--help");
    const Result help = run(args);
    EXPECT_EQ(help.exitCode, 0) << name;
    EXPECT_EQ(help.out.rfind("Usage: unitctl " + name, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Example: "), std::string::npos) << name;
    expectFitsEightyColumns(help.out, name);
    ++commands;
  }
  // The overview must list 36 command lines; adding or removing a command requires changing this
  // number.
  EXPECT_EQ(commands, 36);
}

// The manual page and the completions come from the same command table as the help.
TEST_F(UnitctlTest, ManualAndCompletionsListEveryCommand) {
  const Result manual = run({"manual"});
  ASSERT_EQ(manual.exitCode, 0) << manual.err;
  // Dated: ".TH UNITCTL 1 "YYYY-MM-DD" "unitctl VERSION"".
  EXPECT_EQ(manual.out.rfind(".TH UNITCTL 1 \"", 0), 0u) << manual.out.substr(0, 60);
  EXPECT_NE(manual.out.find("\" \"unitctl "), std::string::npos);
  EXPECT_EQ(manual.out.find(".TH UNITCTL 1 \"\""), std::string::npos) << "undated manual page";
  // In roff, \fB, \fI and \fR switch to bold, italic and roman, and \- is a literal hyphen, so
  // this matches the rendered synopsis of config set.
  EXPECT_NE(manual.out.find("\\fBconfig set\\fR \\fINAME VALUE\\fR"), std::string::npos);
  EXPECT_NE(manual.out.find(".B \\-\\-simulate\n"), std::string::npos);
  // Inside this loop `shell` names the const char*, hiding the fixture's shell() method, so it
  // cannot be called here.
  for (const char* shell : {"bash", "zsh"}) {
    const Result completion = run({"completion", shell});
    ASSERT_EQ(completion.exitCode, 0) << shell;
    EXPECT_NE(completion.out.find("\"config\") candidates"), std::string::npos) << shell;
    EXPECT_NE(completion.out.find("export get history read restore set show write"), std::string::npos) << shell;
    EXPECT_NE(completion.out.find("--simulate-reset"), std::string::npos) << shell;
  }
  // Only bash and zsh are supported; any other shell name is a usage error with exit 2.
  EXPECT_EQ(run({"completion", "fish"}).exitCode, 2);

  // bash offers the words that may follow what is typed.
  const Result bash = run({"completion", "bash"});
  {
    // The block closes the stream so the script is flushed to disk before bash sources it below.
    std::ofstream script(file("unitctl.bash"));
    script << bash.out;
  }
  struct Typed {
    const char* words;  // COMP_WORDS, the last one being completed
    const char* offered;
  };
  const Typed rows[] = {
      {"unitctl config s", "set show"},
      {"unitctl log cl", "clear"},
      {"unitctl config read --o", "--out"},
      {"unitctl --simulate config export --f", "--format --from"},
  };
  for (const Typed& t : rows) {
    // bash splits `words` into the COMP_WORDS array, and COMP_CWORD points at its last element, as
    // when completing that word. _unitctl fills COMPREPLY, and echo prints it separated by blanks.
    const Result r = shell("bash -c 'source " + file("unitctl.bash").string() + "; COMP_WORDS=(" + t.words +
                           "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _unitctl; echo ${COMPREPLY[@]}'");
    // Candidates are compared in the order the completion function gives them, plus echo's
    // newline.
    EXPECT_EQ(r.out, std::string(t.offered) + "\n") << t.words;
  }
}

}  // namespace
}  // namespace clitest
