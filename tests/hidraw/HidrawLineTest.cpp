// unitctl's production line against real hot-plug: the tool runs as its own process in the same
// umockdev testbed, waits through udev for each unit plugged into the emulated hidraw node,
// reaches it through hidapi, and waits for it to be pulled out before taking the next one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HidrawUnit.h"

// Passed to posix_spawn so the child inherits this process's environment, including the
// XDG_STATE_HOME value the test sets before spawning.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that does not exist yet reads as no lines, so polling the report before the tool has
// created it simply sees zero.
std::vector<std::string> readLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A missing file yields an empty string, so error text can be appended to failures even when the
// tool never wrote any.
std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// unitctl with its output in files; the exit code once it ends.
class Unitctl {
 public:
  // argv points into program and copies, which only need to live until posix_spawn has returned.
  Unitctl(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    std::vector<char*> argv;
    std::string program = UNITCTL_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads end-of-file on stdin; stdout and stderr go to files truncated at each start,
    // so readAll sees only this run.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // A failed spawn leaves m_pid at -1, so started() is false and the destructor has nothing to
    // kill.
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // A child still running when the test ends early is killed and reaped so it cannot outlive the
  // test.
  ~Unitctl() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  bool started() const { return m_pid > 0; }
  // Blocks until the child ends and clears m_pid so the destructor skips it; a child ended by a
  // signal reports -1.
  int wait() {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
};

// Polls every 20 ms until done() holds or the limit passes, then checks once more so a condition
// met during the last sleep still counts.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(20ms))
    if (done()) return true;
  return done();
}

TEST(HidrawLine, EachUnitPluggedInIsProvisionedAndTheLineWaitsForItToGo) {
  const fs::path dir = fs::temp_directory_path() / ("hidraw-line-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path site = dir / "site.txt", report = dir / "line.jsonl";
  ::setenv("XDG_STATE_HOME", dir.c_str(), 1);  // the demo unit's state, for the site file
  {
    // The scope makes the exporter finish before the line starts; it writes the site file that the
    // line takes as its configuration.
    Unitctl exporter({"--simulate", "config", "read", "--out", site.string()}, dir / "o", dir / "e");
    ASSERT_EQ(exporter.wait(), 0) << readAll(dir / "e");
  }
  Unitctl line({"line", "--config", site.string(), "--serial-start", "VST2607A00000001", "--tests",
                "usb,flash", "--count", "2", "--report", report.string()},
               dir / "out", dir / "err");
  ASSERT_TRUE(line.started());
  // Plugging only after the tool reports it is waiting makes sure the "add" event reaches an
  // already running watcher.
  ASSERT_TRUE(
      waitUntil([&] { return readAll(dir / "err").find("Waiting for a unit") != std::string::npos; }));

  for (std::size_t n = 1; n <= 2; ++n) {
    hidraw::HidrawUnit unit;  // a fresh unit each time: blank serial number, erased configuration
    ASSERT_TRUE(unit.plug());
    unit.node().announce("add");
    ASSERT_TRUE(waitUntil([&] { return readLines(report).size() == n; })) << readAll(dir / "err");
    // After the nth report line appears, a further pause with no new line shows the tool does not
    // take the same unit again while it stays plugged.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(readLines(report).size(), n) << "the line must wait for the unit to go";
    unit.node().announce("remove");
    unit.unplug();
  }
  // With --count 2 the tool ends on its own once the second unit has gone.
  EXPECT_EQ(line.wait(), 0) << readAll(dir / "err");
  const auto lines = readLines(report);
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Serials count up from --serial-start: i = 0 expects VST2607A00000001 and i = 1 expects
    // VST2607A00000002.
    EXPECT_NE(lines[i].find("\"serial\":\"VST2607A0000000" + std::to_string(i + 1) + "\""), std::string::npos)
        << lines[i];
    EXPECT_NE(lines[i].find("\"verdict\":\"PASS\""), std::string::npos) << lines[i];
  }
  fs::remove_all(dir);
}

}  // namespace
