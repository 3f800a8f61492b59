// Every way in through unitctl asks the same value gate: config set, files for config write,
// database and config diff, tp set --file edits at the same time. A refusal says why, exits 2 and
// leaves the unit and the files byte-identical.
#include <random>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

class GateTest : public UnitctlTest {
 protected:
  void expectRefused(const Result& r, const std::string& says) {
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  }
};

// What config set refuses, a file that holds the same value is refused for: the text file path
// checks what the command line checks.
TEST_F(GateTest, FilesAreRefusedForWhatConfigSetRefuses) {
  ASSERT_EQ(sim({"config", "read", "--out", file("site.txt")}).exitCode, 0);
  const std::string site = readFile(file("site.txt"));
  const std::string unit = readFile(stateFile());
  const struct {
    const char* name;     // parameter of config set
    const char* keyword;  // its line in the .txt
    std::string value;
    const char* says;
    const char* fileSays;  // the text reader drops a text too long for it: the line is ignored
  } cases[] = {
      {"phone", "phone", "+15550100\\x0D\\x0AAT+CMGD=1", "phone: phone numbers of an optional + and digits", ""},
      {"sim_apn", "sim_apn", "internet\\x0D\\x0AATH", "sim_apn: only printable characters can be sent to the modem",
       ""},
      {"city_name", "city", std::string(128, 'c'), "city_name: the text takes 128 bytes in the unit, at most 127 fit",
       "1 line ignored (listed above): the unit would be left without those settings; nothing was written"},
      {"timezone", "timezone", "100", "timezone: 100 is out of range (-96..96 or -128)", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(sim({"config", "set", c.name, c.value}), c.says);
    // The same value written into the text file by hand.
    std::string text = site;
    const std::string key = std::string("\n") + c.keyword + "=";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + key.size();
    const bool quoted = text[from] == '"';
    const std::size_t end = quoted ? text.find('"', from + 1) + 1 : text.find(' ', from);
    text.replace(from, end - from, quoted ? "\"" + c.value + "\"" : c.value);
    writeFile(file("edited.txt"), text);
    expectRefused(sim({"config", "write", file("edited.txt")}), *c.fileSays ? c.fileSays : c.says);
    if (!*c.fileSays) expectRefused(sim({"config", "diff", file("edited.txt"), "device"}), c.says);
    EXPECT_TRUE(readFile(stateFile()) == unit);
  }
  // A PIN in the file reaches the modem too: "12" plus an AT command is no PIN.
  std::string text = site;
  const std::size_t at = text.find("\nsim_pin=");
  ASSERT_NE(at, std::string::npos);
  text.insert(at + 9, "\"12\\x0D\\x0AATD+15550100;\"");
  writeFile(file("pin.txt"), text);
  expectRefused(sim({"config", "write", file("pin.txt")}), "PIN: a SIM PIN is 4 to 8 digits");
  EXPECT_TRUE(readFile(stateFile()) == unit);
}

// Random bytes of a .bin's size are no configuration: refused at the first bad offset, nothing sent.
TEST_F(GateTest, RandomBinFilesAreRefusedBeforeTheUnitIsTouched) {
  std::mt19937 random(27);
  ASSERT_EQ(sim({"info"}).exitCode, 0);
  const std::string unit = readFile(stateFile());
  for (std::size_t size : {std::size_t(2048), std::size_t(1024)}) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = char(random());
    bytes[0] = char(0x7E);  // certainly no key of the general sector
    writeFile(file("rand.bin"), bytes);
    SCOPED_TRACE(size);
    expectRefused(sim({"config", "write", file("rand.bin")}), "offset 0x000: unknown key 0x7e");
    expectRefused(sim({"database", file("rand.bin")}), "offset 0x000: unknown key 0x7e; nothing was written");
    EXPECT_TRUE(readFile(stateFile()) == unit);
  }
}

// A text too long for the .txt form never gets into the unit, so a configuration read out as text
// and written back keeps every setting.
TEST_F(GateTest, WhatTheUnitHoldsSurvivesTheTextForm) {
  expectRefused(sim({"config", "set", "city_name", std::string(130, 'c')}), "(3 too many)");
  const std::string city(127, 'c');
  ASSERT_EQ(sim({"config", "set", "city_name", city}).exitCode, 0);
  ASSERT_EQ(sim({"config", "read", "--out", file("x.txt")}).exitCode, 0);
  ASSERT_EQ(sim({"config", "set", "city_name", "Lyon"}).exitCode, 0);
  ASSERT_EQ(sim({"config", "write", file("x.txt")}).exitCode, 0);
  EXPECT_EQ(sim({"config", "get", "city_name"}).out, city + "\n");
}

// Edits of one file started together all land: each reads, changes and replaces the file whole.
TEST_F(GateTest, ConcurrentFileEditsAllLand) {
  ASSERT_EQ(sim({"config", "read", "--out", file("g.bin")}).exitCode, 0);
  std::string command = "for n in 1 2 3 4 5 6; do " + quote(UNITCTL_PATH) + " tp set $n name=E$n --file " +
                        quote(file("g.bin").string()) + " >/dev/null 2>&1 || echo failed & done; wait";
  const Result r = shell(command);
  EXPECT_EQ(r.out, "");
  const Result list = run({"tp", "list", "--file", file("g.bin")});
  for (int n = 1; n <= 6; ++n)
    EXPECT_NE(list.out.find("E" + std::to_string(n) + " "), std::string::npos) << n << "\n" << list.out;
}

}  // namespace
}  // namespace clitest
