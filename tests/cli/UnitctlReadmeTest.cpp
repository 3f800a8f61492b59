// Every unitctl example of README.md, run as written (with --simulate) against a fresh demo unit on
// its virtual clock, in the README's order and in one folder, so that a file one example writes is
// there for the next. Each example has an expectation below: what the README says it does. An
// example without one, or an expectation whose example left the README, fails the test.
#include <regex>
#include <set>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

struct Expectation {
  std::string example;       // as the README writes it
  std::string shows;         // in what the command printed (either stream); empty: nothing checked
  std::string setup = {};    // shell commands run before it, in the folder
  std::string env = {};      // NAME=value ... for codes the README says come from the terminal or
                             // the environment
  std::string typed = {};    // answered at a terminal (the command runs under script(1))
  bool untilStopped = false; // runs until Ctrl-C: stopped after two seconds with SIGINT
  bool mention = false;      // names the tool or a command in the text; not a command to run
  int exitCode = 0;
};

// The files an installer brings: a firmware release and the certificate authority's certificate.
constexpr const char* kFirmwareHex =
    ":10200000000102030405060708090A0B0C0D0E0F58\n"
    ":10201000101112131415161718191A1B1C1D1E1F48\n"
    ":00000001FF\n";
constexpr const char* kCaPem =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBszCCAVmgAwIBAgIUDemoCertificateAuthorityForTheReadme0wCgYIKoZI\n"
    "zj0EAwIwFjEUMBIGA1UEAwwLVmVzdHJhbm8gQ0EwHhcNMjYwMTAxMDAwMDAwWhcN\n"
    "-----END CERTIFICATE-----\n";

const std::vector<Expectation>& expectations() {
  static const std::vector<Expectation> table{
      {"unitctl", "", "", "", "", false, true},
      {"unitctl monitor", "", "", "", "", false, true},
      {"unitctl --simulate info", "Serial number       VST2607DEMO00042"},
      {"unitctl config read --out site.txt", "Configuration saved in site.txt"},
      {"unitctl config write site.txt", "written"},
      {"unitctl config show", "interval"},
      {"unitctl config get interval", "60"},
      {"unitctl config set interval 30", "30"},
      // Differences found: exit 1, as its help says.
      {"unitctl config diff site.txt device", "interval   60        30", "", "", "", false, false, 1},
      {"unitctl config export --format bin site.bin", ""},
      {"unitctl tp set 3 min_mer=7.5 voltage=on", "7.5"},
      {"unitctl log --format csv > log.csv", ""},
      {"unitctl log clear", "Log cleared.", "", "", "y\n"},
      {"unitctl firmware vestrano-5.1.hex", ""},
      {"unitctl database site.bin", ""},
      {"unitctl test firmwares voltages", "PASS"},
      {"unitctl line --config site.txt --serial-start VST2607A00000001", "1 unit, 0 failed"},
      {"unitctl tune 11953 H 27500 S1", "Locked      11953 HORIZONTAL"},
      // Stopped with Ctrl-C: exit 130, as a shell reports an interrupted command.
      {"unitctl monitor --tp 1", "locked      -41.3 dBm", "", "", "", true, false, 130},
      {"unitctl sim status", "SIM status: Need PIN"},
      {"UNITCTL_PIN=1234 unitctl sim pin", "SIM status: Ready"},
      // The PUK is for a SIM that three wrong PINs blocked.
      {"unitctl sim puk", "SIM status: Ready",
       "for i in 1 2 3; do UNITCTL_PIN=9999 \"$UNITCTL\" --simulate sim pin --yes; done",
       "UNITCTL_PUK=12345678 UNITCTL_NEW_PIN=1234"},
      {"unitctl sim change-pin", "SIM PIN changed.", "", "UNITCTL_PIN=1234 UNITCTL_NEW_PIN=1234"},
      {"unitctl sim pin-check off", "PIN checking off.", "", "UNITCTL_PIN=1234"},
      {"unitctl sms +15550100 \"Dish aligned\"", "SMS sent."},
      {"unitctl at \"AT+CSQ\"", "< +CSQ: 21,99"},
      {"unitctl cert upload ca ca.pem", "Stored in the modem."},
      {"unitctl serial read", "VST2607DEMO00042"},
      {"unitctl leds green red", ""},
      {"UNITCTL_NEW_PIN=5678 unitctl config set PIN", "****"},
      {"unitctl line", "", "", "", "", false, true},
      {"unitctl list", ""},
      {"unitctl line --ports all|PORT,...", "", "", "", "", false, true},
      {"unitctl --simulate", "", "", "", "", false, true},
  };
  return table;
}

// The README's inline code spans that are unitctl command lines (optionally behind NAME=value).
std::vector<std::string> readmeExamples() {
  const std::string readme = readFile(README_PATH);
  std::vector<std::string> examples;
  const std::regex span("`([^`\n]+)`");
  const std::regex command("^([A-Z_]+=[^ ]+ )*unitctl( .*)?$");
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), span); it != std::sregex_iterator(); ++it) {
    const std::string text = (*it)[1];
    if (std::regex_match(text, command)) examples.push_back(text);
  }
  return examples;
}

class ReadmeTest : public UnitctlTest {
 protected:
  // The example as a shell line: unitctl --simulate in place of unitctl.
  Result runExample(const Expectation& e) {
    const std::string line = std::regex_replace(e.example, std::regex("(^| )unitctl( |$)"), "$1\"$$UNITCTL\" --simulate$2",
                                                std::regex_constants::format_first_only);
    std::string prefix = "cd " + quote(m_folder.string()) + " && export XDG_STATE_HOME=" +
                         quote((m_folder / "state").string()) +
                         " VESTRANO_SIM_VIRTUAL_TIME=1 LC_ALL=C UNITCTL=" + quote(UNITCTL_PATH) +
                         " && unset UNITCTL_PIN UNITCTL_PUK UNITCTL_NEW_PIN; ";
    if (!e.setup.empty()) prefix += "{ " + e.setup + "; } >/dev/null 2>&1; ";
    std::string run = (e.env.empty() ? "" : "export " + e.env + "; ") + line;
    if (e.untilStopped) run = "timeout --preserve-status -s INT 2 sh -c " + quote(run) + " </dev/null";
    if (!e.typed.empty()) {
      writeFile(file("typed"), e.typed);
      run = "script -qec " + quote(run) + " /dev/null < typed";
    } else if (!e.untilStopped) {
      run = "setsid -w sh -c " + quote(run) + " </dev/null";  // no terminal to ask on
    }
    return shell("sh -c " + quote(prefix + run));
  }
};

TEST_F(ReadmeTest, EveryExampleDoesWhatTheReadmeSays) {
  writeFile(file("vestrano-5.1.hex"), kFirmwareHex);
  writeFile(file("ca.pem"), kCaPem);

  std::set<std::string> covered;
  for (const std::string& example : readmeExamples()) {
    const Expectation* e = nullptr;
    for (const Expectation& candidate : expectations())
      if (candidate.example == example) e = &candidate;
    if (e == nullptr) {
      ADD_FAILURE() << "README example without an expectation here: " << example;
      continue;
    }
    covered.insert(example);
    if (e->mention) continue;
    const Result r = runExample(*e);
    EXPECT_EQ(r.exitCode, e->exitCode) << example << "\n" << r.out;
    if (!e->shows.empty()) {
      EXPECT_NE(r.out.find(e->shows), std::string::npos) << example << "\n" << r.out;
    }
  }
  for (const Expectation& e : expectations())
    EXPECT_TRUE(covered.count(e.example)) << "no longer in the README: " << e.example;

  // What the examples left behind.
  EXPECT_NE(readFile(file("log.csv")).find("RESET"), std::string::npos);
  EXPECT_EQ(readFile(file("site.bin")).size(), 2048u);
}

}  // namespace
}  // namespace clitest
