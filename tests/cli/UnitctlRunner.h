// Runs the unitctl binary as a user would: arguments, extra environment, standard input from
// /dev/null (no terminal), standard output and error captured. Each fixture has its own state
// folder (XDG_STATE_HOME) and runs the demo unit on its virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace clitest {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class UnitctlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // unitctl <args> with the fixture's environment plus `env`.
  Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});
  // unitctl --simulate <args>
  Result sim(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});
  // A shell pipeline on a file, e.g. jq; its exit code and standard output.
  Result shell(const std::string& command);

  std::filesystem::path file(const std::string& name) const { return m_folder / name; }
  std::filesystem::path stateFile() const { return m_folder / "state" / "vestrano" / "simulated-unit.bin"; }
  static std::string quote(const std::string& text);

  std::filesystem::path m_folder;
};

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);

}  // namespace clitest
