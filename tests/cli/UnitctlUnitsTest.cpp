// Several units at one station, through the binary with the demo units of VESTRANO_SIM_UNITS:
// the list, --unit, the refusal to guess, and the production line over several ports.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

#include "UnitctlRunner.h"

namespace clitest {
namespace {

// Environment that gives the simulator three demo units; it is passed with each command that needs
// them.
const std::map<std::string, std::string> kThreeUnits{{"VESTRANO_SIM_UNITS", "3"}};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Splits JSON Lines text into one object per non-empty line; a line that is not a JSON object
// becomes an empty object. A report of eight records gives eight objects.
std::vector<QJsonObject> records(const std::string& text) {
  std::vector<QJsonObject> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) all.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
  return all;
}

class UnitsTest : public UnitctlTest {
 protected:
  // Reads the serial number of the unit named by --unit and keeps its first line; if the output
  // has no newline, find gives npos and the whole output is kept.
  std::string serialOf(const std::string& unit) {
    const Result r = sim({"--unit", unit, "serial", "read"}, kThreeUnits);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }
};

TEST_F(UnitsTest, ListShowsEveryUnitWithItsNodePortSerialAndFirmware) {
  const Result r = sim({"--json", "list"}, kThreeUnits);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The JSON list is an array with one object per unit, in the order sim1, sim2, sim3.
  const QJsonArray units = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
  ASSERT_EQ(units.size(), 3) << r.out;
  std::set<QString> serials;
  for (int i = 0; i < 3; ++i) {
    const QJsonObject u = units[i].toObject();
    // For index i, the node is sim(i+1) and the port is 0-(i+1), so index 0 is sim1 on 0-1.
    EXPECT_EQ(u["node"].toString(), QString("sim%1").arg(i + 1));
    EXPECT_EQ(u["port"].toString(), QString("0-%1").arg(i + 1));
    EXPECT_EQ(u["firmwareVersion"].toString(), "5.1");
    // A null problem means the unit answered.
    EXPECT_TRUE(u["problem"].isNull());
    serials.insert(u["serialNumber"].toString());
  }
  // The set drops duplicates, so a size of 3 proves the three serials differ.
  EXPECT_EQ(serials.size(), 3u) << "each demo unit has a serial number of its own";

  const Result text = sim({"list"}, kThreeUnits);
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // The text table has a NODE caption, the third unit's port and the third unit's serial.
  EXPECT_TRUE(has(text.out, "NODE") && has(text.out, "0-3") && has(text.out, "VST2607DEMO00044")) << text.out;
  // Zero units is not an error: the command prints a message.
  EXPECT_TRUE(has(sim({"list"}, {{"VESTRANO_SIM_UNITS", "0"}}).out, "No simulated unit"));
  // A count that is not a number is refused with exit code 2, and the message names the variable.
  const Result bad = sim({"list"}, {{"VESTRANO_SIM_UNITS", "three"}});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(has(bad.err, "VESTRANO_SIM_UNITS")) << bad.err;
}

// A unit whose read never returns (as one stuck in the kernel) is given up and its reader
// ended; the others are listed all the same. The give-up time is shortened for the simulator
// only, yet left long enough for a healthy unit to be read on a loaded machine.
TEST_F(UnitsTest, ListGivesUpOnAHungUnitAndReadsTheOthers) {
  ASSERT_EQ(sim({"list"}, kThreeUnits).exitCode, 0);  // the state files exist before the clock runs
  std::map<std::string, std::string> env = kThreeUnits;
  // Unit 2 is made to hang; the list below shows it at index 1.
  env["VESTRANO_SIM_HUNG_UNITS"] = "2";
  // 3000 ms appears as "3 s" in the problem text, and the later 250 ms as "0.25 s".
  env["VESTRANO_SIM_GIVE_UP_MS"] = "3000";
  const Result r = sim({"--json", "list"}, env);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const QJsonArray units = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
  ASSERT_EQ(units.size(), 3) << r.out;
  // The units on either side keep their own serials, so the hung unit neither shifts nor hides
  // them.
  EXPECT_EQ(units[0].toObject()["serialNumber"].toString(), "VST2607DEMO00042");
  EXPECT_EQ(units[2].toObject()["serialNumber"].toString(), "VST2607DEMO00044");
  const QJsonObject hung = units[1].toObject();
  // The hung unit gets a null serial and a problem text in its place.
  EXPECT_TRUE(hung["serialNumber"].isNull());
  EXPECT_EQ(hung["problem"].toString(), "does not answer (given up after 3 s)");

  // Even when the only unit hangs, list exits with 0: the hang is reported in its row, not as a
  // failed command.
  env["VESTRANO_SIM_UNITS"] = "1";
  env["VESTRANO_SIM_HUNG_UNITS"] = "1";
  env["VESTRANO_SIM_GIVE_UP_MS"] = "250";
  const Result alone = sim({"list"}, env);
  EXPECT_EQ(alone.exitCode, 0) << alone.err;
  EXPECT_TRUE(has(alone.out, "does not answer (given up after 0.25 s)")) << alone.out;
  // A give-up time that is not a number is refused like a bad unit count.
  env["VESTRANO_SIM_GIVE_UP_MS"] = "soon";
  const Result bad = sim({"list"}, env);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(has(bad.err, "VESTRANO_SIM_GIVE_UP_MS")) << bad.err;
}

TEST_F(UnitsTest, UnitIsChosenByNodePortOrSerialAndOnlyThatUnitChanges) {
  // Node, port and serial all name the same second unit.
  for (const std::string unit : {"sim2", "0-2", "VST2607DEMO00043"}) EXPECT_EQ(serialOf(unit), "VST2607DEMO00043") << unit;
  // Only the third unit is written.
  const Result write = sim({"--unit", "0-3", "config", "set", "city_name", "Southport"}, kThreeUnits);
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const auto city = [&](const std::string& unit) {
    return sim({"--unit", unit, "config", "get", "city_name"}, kThreeUnits).out;
  };
  EXPECT_EQ(city("VST2607DEMO00044"), "Southport\n");
  // The other units keep the demo configuration's city.
  EXPECT_EQ(city("sim1"), "Northport\n") << "the other units stay as they were";
  EXPECT_EQ(city("0-2"), "Northport\n");

  // Names that match no plugged unit: a fourth node, an unused port, a device path and an unknown
  // serial. Each gives exit code 3 and names the unit.
  for (const std::string unit : {"sim4", "0-9", "/dev/hidraw7", "VST2607X00000001"}) {
    const Result r = sim({"--unit", unit, "info"}, kThreeUnits);
    EXPECT_EQ(r.exitCode, 3) << unit;
    EXPECT_TRUE(has(r.err, "no unit " + unit + " is plugged in")) << r.err;
  }
  // --unit with no value after it is a usage error.
  EXPECT_EQ(sim({"info", "--unit"}, kThreeUnits).exitCode, 2);
}

TEST_F(UnitsTest, WithSeveralUnitsAndNoChoiceChangesAreRefusedAndInfoListsThem) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"leds", "red", "red"}, 2},
      {{"serial", "write", "VST2607B00000001"}, 2},
      {{"config", "write", "nothing.txt"}, 2},
      {{"line", "--config", "nothing.txt", "--serial-start", "VST2607A00000001"}, 2},
      {{"serial", "read"}, 0},  // reading guesses as before: the first unit
  };
  for (const auto& c : cases) {
    // With three units and no --unit, commands that write are refused with exit code 2, while
    // serial read succeeds on the first unit.
    const Result r = sim(c.args, kThreeUnits);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.err;
    if (c.exitCode == 2) {
      EXPECT_TRUE(has(r.err, "3 units plugged: choose one with --unit")) << r.err;
    }
  }
  // The first unit still has its demo serial, so the refused serial write changed nothing.
  EXPECT_EQ(serialOf("sim1"), "VST2607DEMO00042") << "nothing was written";

  // info does not refuse: it warns on standard error and lists all the units on standard output.
  const Result info = sim({"info"}, kThreeUnits);
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_TRUE(has(info.err, "3 units plugged: choose one with --unit"));
  EXPECT_TRUE(has(info.out, "sim1") && has(info.out, "sim3")) << info.out;
  EXPECT_EQ(sim({"leds", "red", "red"}).exitCode, 0) << "one unit: no choice needed";
}

class PortsLineTest : public UnitsTest {
 protected:
  // Each port-line test starts from a site configuration file read from the demo unit; an ASSERT
  // failure here stops the test before its body runs.
  void SetUp() override {
    UnitsTest::SetUp();
    ASSERT_EQ(sim({"config", "read", "--out", site()}).exitCode, 0);
  }
  std::string site() const { return file("site.txt").string(); }
  std::string report() const { return file("line.jsonl").string(); }
  // Shared line arguments: all ports, the site configuration, the first serial, the report file
  // and two tests; extra arguments are added at the end.
  std::vector<std::string> lineArgs(std::vector<std::string> extra) const {
    std::vector<std::string> args{"line",     "--ports", "all",    "--config", site(), "--serial-start",
                                  "VST2607A00000001", "--report", report(), "--tests", "flash,voltages"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  // Collects the serials into a sorted set, so series can be compared whatever order the ports
  // wrote them in.
  static std::set<std::string> serials(const std::vector<QJsonObject>& all) {
    std::set<std::string> s;
    for (const QJsonObject& o : all) s.insert(o["serial"].toString().toStdString());
    return s;
  }
};

TEST_F(PortsLineTest, FourPortsShareOneSeriesAndAFailingUnitStopsNoOtherPort) {
  // Four units, unit 3 of them faulty, and 8 units in total across all ports.
  const Result r = sim(lineArgs({"--count", "8", "--json"}),
                       {{"VESTRANO_SIM_UNITS", "4"}, {"VESTRANO_SIM_FAULTY_UNITS", "3"}});
  // Exit code 1 because at least one unit failed.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  const auto reported = records(readFile(report()));
  ASSERT_EQ(reported.size(), 8u) << r.err;
  EXPECT_EQ(records(r.out).size(), 8u) << "--json prints each record too";
  std::set<std::string> expected;
  // Builds the serials for n = 1..8; the prefix only fits one-digit numbers, which 8 stays within.
  for (int n = 1; n <= 8; ++n) expected.insert("VST2607A0000000" + std::to_string(n));
  EXPECT_EQ(serials(reported), expected) << "one series, no number twice, no gap";
  std::set<QString> ports;
  for (const QJsonObject& o : reported) {
    ports.insert(o["port"].toString());
    // The verdict depends only on the unit field: unit 3 fails, every other unit passes.
    EXPECT_EQ(o["verdict"].toString(), o["unit"].toInt() == 3 ? "FAIL" : "PASS") << o["unit"].toInt();
  }
  // Which port takes which unit is first come, first served (a worker slow to start may get none).
  const std::set<QString> plugged{"0-1", "0-2", "0-3", "0-4"};
  // std::includes needs both ranges sorted, which std::set gives; the ports that did work must be
  // among the plugged ones.
  EXPECT_TRUE(std::includes(plugged.begin(), plugged.end(), ports.begin(), ports.end()));
  EXPECT_TRUE(has(r.err, "FAIL")) << r.err;
  // The .next-serial file starts with the number after the last one given; only its first 16
  // characters are compared.
  EXPECT_EQ(readFile(report() + ".next-serial").substr(0, 16), "VST2607A00000009");

  // A restarted line goes on after the numbers given.
  const Result again = sim(lineArgs({}), {{"VESTRANO_SIM_UNITS", "2"}});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  const auto all = records(readFile(report()));
  ASSERT_EQ(all.size(), 10u);
  // Records 9 and 10 (indexes 8 and 9) are the second run's two units.
  EXPECT_EQ(serials({all[8], all[9]}), (std::set<std::string>{"VST2607A00000009", "VST2607A00000010"}));
}

TEST_F(PortsLineTest, BadPortListsAreRefusedBeforeAnyUnit) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--ports", "0-1,0-9"}, "no port '0-9'"},
      {{"--ports", "0-1,0-1"}, "named twice"},
      {{"--ports", "0-1", "--tests", "usb,leds"}, "not with --ports"},
  };
  for (const auto& c : cases) {
    // Each case appends its bad part to otherwise valid line arguments, with two units plugged.
    std::vector<std::string> args{"line", "--config", site(), "--serial-start", "VST2607A00000001", "--report", report()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = sim(args, {{"VESTRANO_SIM_UNITS", "2"}});
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_TRUE(has(r.err, c.message)) << r.err;
  }
  // --unit together with --ports is refused as well.
  const Result both = sim({"--unit", "0-1", "line", "--ports", "all", "--config", site(), "--serial-start",
                           "VST2607A00000001"},
                          {{"VESTRANO_SIM_UNITS", "2"}});
  EXPECT_EQ(both.exitCode, 2) << both.err;
  // No report file exists afterwards, so the refusals came before any unit was handled.
  EXPECT_FALSE(std::filesystem::exists(report()));
}

// The line as a terminal runs it: started in the background, its standard output read as it
// comes, signals sent by the test.
class RunningLine {
 public:
  // Standard output goes to a pipe; the child moves into its own process group, sets the
  // environment and executes the binary, exiting with 127 if exec fails. The parent closes the
  // write end, so reads reach end of file once the line and its workers close their output. If
  // pipe fails, no process starts and nextLine returns empty.
  RunningLine(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    int out[2];
    if (::pipe(out) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::setpgid(0, 0);  // as a terminal's foreground job: signals go to the whole group
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(UNITCTL_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(UNITCTL_PATH, argv.data());
      // _exit leaves the child without running exit handlers or flushing stdio buffers copied from
      // the test process.
      _exit(127);
    }
    ::close(out[1]);
    // Wrapped in a FILE so fgets can read one line at a time.
    m_out = ::fdopen(out[0], "r");
  }
  // Only the main process is killed and reaped; after wait() has run, m_pid is -1 and nothing is
  // sent.
  ~RunningLine() {
    if (m_pid > 0) ::kill(m_pid, SIGKILL), wait();
    if (m_out) std::fclose(m_out);
  }
  // The next line of its standard output; empty at its end.
  std::string nextLine() {
    char buffer[8192];
    // fgets stops at a newline or after 8191 characters, so a longer line comes back in pieces;
    // end of file or a read error gives an empty string.
    return m_out && std::fgets(buffer, sizeof buffer, m_out) ? buffer : "";
  }
  // Reads on until `count` lines saying `word` came; false when the output ended first.
  bool waitFor(const std::string& word, int count) {
    while (count > 0) {
      const std::string line = nextLine();
      if (line.empty()) return false;
      // A line counts once, however many times the word occurs in it.
      if (has(line, word)) --count;
    }
    return true;
  }
  // Reads on until each of `ports` has shown a passed unit; false when the output ended first.
  bool waitForEveryPort(std::set<std::string> ports) {
    while (!ports.empty()) {
      const std::string line = nextLine();
      if (line.empty()) return false;
      // In a line such as "port 0-2 ... PASS", the port name runs from offset 5 to the next space,
      // so "0-2" is removed.
      if (line.rfind("port ", 0) == 0 && has(line, "PASS")) ports.erase(line.substr(5, line.find(' ', 5) - 5));
    }
    return true;
  }
  std::vector<pid_t> workers() const {
    std::vector<pid_t> pids;
    // On Linux, this /proc file for the main thread lists its direct child processes, which are
    // the port workers.
    std::ifstream in("/proc/" + std::to_string(m_pid) + "/task/" + std::to_string(m_pid) + "/children");
    for (pid_t p; in >> p;) pids.push_back(p);
    return pids;
  }
  // A negative pid sends the signal to the whole process group, which setpgid in the child made
  // equal to its pid, much as Ctrl-C in a terminal reaches a foreground job.
  void signal(int number) const { ::kill(-m_pid, number); }
  int wait() {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // -1 when the process did not exit normally, e.g. when a signal ended it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  FILE* m_out = nullptr;
};

TEST_F(PortsLineTest, CtrlCStopsEveryPortAndAWorkerThatDiesLeavesAGapOnly) {
  // Virtual time for the simulator, a state folder inside the test directory, and the C locale.
  std::map<std::string, std::string> env{{"VESTRANO_SIM_UNITS", "3"},
                                         {"VESTRANO_SIM_VIRTUAL_TIME", "1"},
                                         {"XDG_STATE_HOME", file("state").string()},
                                         {"LC_ALL", "C"}};
  // The binary is started directly, not through sim, so --simulate is given here.
  std::vector<std::string> args{"--simulate"};
  // A count far above what the test runs, so the line can only end through the signal.
  for (const std::string& a : lineArgs({"--count", "100000"})) args.push_back(a);
  RunningLine line(args, env);
  // Waits until each of the three ports has passed a unit, so all workers are running before one
  // is killed.
  ASSERT_TRUE(line.waitForEveryPort({"0-1", "0-2", "0-3"}));
  const std::vector<pid_t> workers = line.workers();
  ASSERT_EQ(workers.size(), 3u);
  ::kill(workers[1], SIGKILL);  // a crash of one port's worker
  // Six more passing units have to arrive after the crash.
  ASSERT_TRUE(line.waitFor("PASS", 6)) << "the other ports go on";
  line.signal(SIGINT);
  // Drains the output to end of file, so the line has finished writing before it is reaped.
  while (!line.nextLine().empty()) {
  }
  // An interrupted line exits with code 1.
  EXPECT_EQ(line.wait(), 1);

  const auto reported = records(readFile(report()));
  // At least three records from the first pass on each port plus the six counted after the crash.
  ASSERT_GE(reported.size(), 9u);
  // A serial used twice would make the set smaller than the record list.
  EXPECT_EQ(serials(reported).size(), reported.size()) << "no number twice";
  std::map<QString, int> perPort;
  int crashes = 0;
  for (const QJsonObject& o : reported) {
    ++perPort[o["port"].toString()];
    // A worker's crash is recorded as a FAIL whose error says "ended unexpectedly".
    if (has(o["error"].toString().toStdString(), "ended unexpectedly")) {
      ++crashes;
      EXPECT_EQ(o["verdict"].toString(), "FAIL");
    }
  }
  // All three ports appear in the report, including the one whose worker was killed.
  EXPECT_EQ(perPort.size(), 3u);
  EXPECT_LE(crashes, 1) << "Ctrl-C stops the other workers after their step; it does not kill them";
  const std::string next = readFile(report() + ".next-serial").substr(0, 16);
  // Comparing as strings works because all serials have the same length and prefix.
  for (const std::string& s : serials(reported)) EXPECT_LT(s, next) << "the series goes on after every number given";
  EXPECT_LT(int(reported.size()), 100000) << "Ctrl-C stopped the line";
}

}  // namespace
}  // namespace clitest
