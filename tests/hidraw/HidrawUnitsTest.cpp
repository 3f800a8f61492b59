// Two units on two USB ports behind emulated hidraw nodes: the library's unit choice through
// hidapi (by node, by port, a chosen unit that goes away), the service's list of nodes, and
// unitctl's list and --unit run as their own processes in the same testbed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "HidrawUnit.h"
#include "service/UnitPresence.h"
#include "unitlink/Platform.h"

// Passed to posix_spawn so that unitctl runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The flash address where unitIn pokes the serial; the tests read it back as the unit's serial
// number.
constexpr uint32_t kSerialAt = 0x1FFE0;

// A single shared instance, so the unit choice and the connection carry over between tests unless
// TearDown resets them.
CUnitLink& link() { return CUnitLink::getInstance(); }

std::unique_ptr<hidraw::HidrawUnit> unitIn(const std::string& port, const std::string& serial) {
  auto unit = std::make_unique<hidraw::HidrawUnit>(sim::SimProfile{}, hidraw::NodePlace{port});
  // The unit's state is guarded by its mutex, which onOutput also takes on umockdev's worker
  // thread.
  std::lock_guard guard(unit->unit().mutex());
  unit->unit().flash().poke(kSerialAt, std::vector<unsigned char>(serial.begin(), serial.end()));
  return unit;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// unitctl <args>: its exit code, standard output and error.
struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};
// Standard output and error go to files in a per-process temporary folder, which are read after
// waitpid; the folder is removed before returning.
ToolRun unitctl(const std::vector<std::string>& args) {
  const fs::path dir = fs::temp_directory_path() / ("hidraw-units-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::string> copies{UNITCTL_PATH};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The argv pointers point into copies, so copies must stay alive until posix_spawn has run.
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ToolRun run;
  if (posix_spawn(&pid, UNITCTL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A failed spawn or a child ended by a signal leaves the exit code at -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // A file that was never created reads as an empty string.
  run.out = readAll(dir / "out");
  run.err = readAll(dir / "err");
  fs::remove_all(dir);
  return run;
}

class HidrawUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    a = unitIn("1-1", "VST2607A00000011");
    b = unitIn("1-2", "VST2607A00000022");
    ASSERT_TRUE(a->plug());
    ASSERT_TRUE(b->plug());
    // The hidapi backend and the system clock are set so the library reaches the units through the
    // emulated nodes in real time.
    unitlink::setHidBackend(unitlink::hidapiBackend());
    unitlink::setClock(unitlink::systemClock());
  }
  void TearDown() override {
    link().disconnect();
    // An empty choice clears it, so the next test starts with no unit chosen.
    link().chooseUnit("");
  }
  // "(none)" marks a failed connect or a failed serial read; it cannot match either unit's serial.
  std::string serialOfConnected() {
    std::string serial;
    if (!link().connect(false) || !link().readSerialNumber(serial)) return "(none)";
    link().disconnect();
    return serial;
  }

  std::unique_ptr<hidraw::HidrawUnit> a, b;
};

TEST_F(HidrawUnits, TheChosenUnitIsOpenedByPortOrNode) {
  const struct {
    std::string choice;
    std::string serial;
  } cases[] = {
      {"1-2", "VST2607A00000022"},
      {"1-1", "VST2607A00000011"},
      {b->node().devNode(), "VST2607A00000022"},
      {a->node().devNode(), "VST2607A00000011"},
      {"1-3", "(none)"},
      {"/dev/hidraw99", "(none)"},
  };
  // A port or node with no unit behind it is still accepted by chooseUnit, but then connects to
  // nothing.
  for (const auto& c : cases) {
    ASSERT_TRUE(link().chooseUnit(c.choice));
    EXPECT_EQ(serialOfConnected(), c.serial) << c.choice;
  }
  // Several names at once, or a trailing newline, are refused outright.
  EXPECT_FALSE(link().chooseUnit("1-1 1-2"));
  EXPECT_FALSE(link().chooseUnit(std::string("1-1\n")));
  ASSERT_TRUE(link().chooseUnit(""));
  // With no choice, either unit may answer; the test checks only that some unit connects.
  EXPECT_NE(serialOfConnected(), "(none)") << "no choice: the first unit found, as before";
}

TEST_F(HidrawUnits, AChosenUnitThatGoesAwayIsNoUnitNeverAnother) {
  ASSERT_TRUE(link().chooseUnit("1-2"));
  ASSERT_TRUE(link().connect(false));
  std::string serial;
  ASSERT_TRUE(link().readSerialNumber(serial));
  EXPECT_EQ(serial, "VST2607A00000022");

  // b is unplugged while the link is still connected to it.
  b->unplug();
  EXPECT_FALSE(link().readSerialNumber(serial));
  EXPECT_FALSE(link().connect(false)) << "the other unit must not take its place";
  // A fresh HidrawUnit in the same port gets a new instance id and the next hidraw minor.
  auto other = unitIn("1-2", "VST2607A00000033");  // another unit in the same port
  ASSERT_TRUE(other->plug());
  // The port matches, but the earlier choice does not carry over to the unit that is now there.
  EXPECT_FALSE(link().connect(false)) << "a new plug in the chosen port is another unit";

  // Choosing the port again picks up whichever unit is currently plugged into it.
  ASSERT_TRUE(link().chooseUnit("1-2"));  // chosen again: the unit now there
  EXPECT_EQ(serialOfConnected(), "VST2607A00000033");
  other->unplug();
}

TEST_F(HidrawUnits, TheServiceAndUnitctlListBothUnitsWithTheirPorts) {
  // The service lists the nodes in port order, and the first one carries a's device node.
  const QList<vestrano::UnitNode> nodes = vestrano::listUnitNodes();
  ASSERT_EQ(nodes.size(), 2);
  EXPECT_EQ(nodes[0].port, "1-1");
  EXPECT_EQ(nodes[1].port, "1-2");
  EXPECT_EQ(nodes[0].node.toStdString(), a->node().devNode());
  EXPECT_TRUE(nodes[0].problem.isEmpty()) << nodes[0].problem.toStdString();

  const ToolRun listed = unitctl({"--json", "list"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  const QJsonArray units = QJsonDocument::fromJson(QByteArray::fromStdString(listed.out)).array();
  ASSERT_EQ(units.size(), 2) << listed.out;
  EXPECT_EQ(units[0].toObject()["port"].toString(), "1-1");
  EXPECT_EQ(units[1].toObject()["serialNumber"].toString(), "VST2607A00000022");

  // --unit also accepts a serial number.
  const ToolRun byserial = unitctl({"--unit", "VST2607A00000022", "serial", "read"});
  EXPECT_EQ(byserial.exitCode, 0) << byserial.err;
  EXPECT_EQ(byserial.out, "VST2607A00000022\n");
  // With two units plugged and no --unit, a command exits with code 2 and prints the message
  // checked below.
  const ToolRun refused = unitctl({"leds", "red", "red"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("2 units plugged: choose one with --unit"), std::string::npos) << refused.err;
}

}  // namespace
