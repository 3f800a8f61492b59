// unitctl keeps nothing it cannot keep: saves that fail say so and keep the old file, input that
// carries nothing is refused before the unit is touched, concurrent runs lose no change, the
// state file's troubles are told, output that cannot be written fails the command, secrets stay
// masked and private.
#include <sys/stat.h>

#include <cstring>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class UnitctlSafety : public UnitctlTest {
 protected:
  // unitctl --simulate in a shell line (redirections, limits), with the fixture's state folder.
  Result simShell(const std::string& setup, const std::string& args, const std::string& redirect = "") {
    return shell("cd " + quote(m_folder.string()) + " && env XDG_STATE_HOME=" +
                 quote((m_folder / "state").string()) + " VESTRANO_SIM_VIRTUAL_TIME=1 sh -c " +
                 quote(setup + " " + quote(UNITCTL_PATH) + " --simulate " + args + " " + redirect));
  }
};

TEST_F(UnitctlSafety, TextWithNothingKnownIsRefusedAndTheUnitKeepsItsConfiguration) {
  ASSERT_EQ(sim({"config", "set", "interval", "30"}).exitCode, 0);
  std::string noise;
  for (int i = 0; i < 100000; ++i) noise.push_back(char((i * 7919 + 13) % 251));
  for (const std::string& content : {std::string(), std::string("hello world\n"), noise}) {
    writeFile(file("e.txt"), content);
    const Result r = sim({"config", "write", file("e.txt").string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("no line of it is a known configuration setting"), std::string::npos) << r.err;
  }
  EXPECT_EQ(sim({"config", "get", "interval"}).out, "30\n");
}

TEST_F(UnitctlSafety, IgnoredLinesAreCountedAndVerboseShowsThem) {
  writeFile(file("p.txt"), "[MAIN]\ncity=\"Rome\"\nhello world\nsname=\"open ; comment\n");
  Result r = sim({"config", "show", "--from", file("p.txt").string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("2 lines ignored; --verbose shows them"), std::string::npos) << r.err;
  r = sim({"--verbose", "config", "get", "city_name", "--from", file("p.txt").string()});
  EXPECT_EQ(r.out, "Rome\n");
  EXPECT_NE(r.err.find("line 3: no known keyword in this section"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 4: unbalanced quote"), std::string::npos) << r.err;
}

TEST_F(UnitctlSafety, SaveCutShortFailsAndKeepsTheOldFile) {
  ASSERT_EQ(sim({"info"}).exitCode, 0);  // the state file exists before the limit
  for (const std::string& args :
       {std::string("config read --out s.bin"), std::string("config read --out s.txt"),
        std::string("config export --format json s.json")}) {
    const std::string target = args.substr(args.rfind(' ') + 1);
    writeFile(file(target), "OLD\n");
    const Result r = simShell("trap '' XFSZ; ulimit -f 1;", args);
    EXPECT_EQ(r.exitCode, 1) << args << r.out;
    EXPECT_NE(r.out.find("cannot write " + target + ": File too large"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("saved"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(file(target)), "OLD\n") << args;
  }
  // A folder that cannot hold the file gives the system's reason too.
  const Result r = sim({"config", "export", "--format", "bin", file("s.bin").string() + "/x.bin"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("x.bin: Not a directory"), std::string::npos) << r.err;
}

TEST_F(UnitctlSafety, OutputThatCannotBeWrittenFails) {
  for (const std::string& args : {std::string("log --format csv"), std::string("log --format json"),
                                  std::string("config show"), std::string("info")}) {
    const Result r = simShell("", args, "> /dev/full");
    EXPECT_EQ(r.exitCode, 1) << args << r.out;
    EXPECT_NE(r.out.find("cannot write to the standard output"), std::string::npos) << args << r.out;
  }
}

TEST_F(UnitctlSafety, ConcurrentRunsLoseNoChange) {
  ASSERT_EQ(sim({"info"}).exitCode, 0);
  for (int round = 1; round <= 3; ++round) {
    const std::string interval = std::to_string(10 + round), port = std::to_string(8000 + round);
    const Result r = simShell("", "config set interval " + interval + " & " + quote(UNITCTL_PATH) +
                                      " --simulate config set remote_port " + port + " & " +
                                      quote(UNITCTL_PATH) + " --simulate info >/dev/null & wait");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(sim({"config", "get", "interval"}).out, interval + "\n");
    EXPECT_EQ(sim({"config", "get", "remote_port"}).out, port + "\n");
  }
}

TEST_F(UnitctlSafety, StateFileTroublesAreTold) {
  // A command that changes nothing leaves the file as it was.
  ASSERT_EQ(sim({"info"}).exitCode, 0);
  struct stat before {
  }, after{};
  ASSERT_EQ(stat(stateFile().c_str(), &before), 0);
  EXPECT_EQ(modeOf(stateFile()), 0600u);  // it holds the SIM's codes
  ASSERT_EQ(sim({"config", "get", "interval"}).exitCode, 0);
  ASSERT_EQ(stat(stateFile().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);

  // A flipped bit is found; the damaged file is kept beside.
  std::string bytes = readFile(stateFile());
  bytes[bytes.size() / 2] ^= 0x10;
  writeFile(stateFile(), bytes);
  Result r = sim({"config", "get", "interval"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("kept as " + stateFile().string() + ".damaged"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(stateFile().string() + ".damaged"), bytes);

  // A folder in its place is an error, not a crash.
  fs::remove(stateFile());
  fs::create_directory(stateFile());
  r = sim({"info"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("is not a file"), std::string::npos) << r.err;

  // A state folder that cannot be made: the change cannot be kept, so it is not made.
  r = sim({"config", "set", "interval", "10"}, {{"XDG_STATE_HOME", "/dev/null/state"}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot create /dev/null/state/vestrano: Not a directory"), std::string::npos)
      << r.err;
}

TEST_F(UnitctlSafety, PinIsMaskedAndItsFilesPrivate) {
  const Result r = sim({"--json", "config", "set", "PIN"}, {{"UNITCTL_NEW_PIN", "4321"}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("4321"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"****\""), std::string::npos) << r.out;
  for (const char* name : {"pin.bin", "pin.txt"}) {
    ASSERT_EQ(sim({"config", "read", "--out", file(name).string()}).exitCode, 0);
    EXPECT_EQ(modeOf(file(name)), 0600u) << name;
  }
  ASSERT_EQ(sim({"config", "export", "--format", "json", file("pin.json").string()}).exitCode, 0);
  EXPECT_EQ(modeOf(file("pin.json")), 0600u);
}

TEST_F(UnitctlSafety, FileNamesPassAsBytes) {
  const std::string name = file("caf\xE9.txt").string();  // Latin-1, not UTF-8
  ASSERT_EQ(sim({"config", "read", "--out", name}).exitCode, 0);
  ASSERT_TRUE(fs::exists(name));
  const Result r = sim({"config", "get", "interval", "--from", name});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "60\n");
}

}  // namespace
}  // namespace clitest
