#include "UnitctlRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace clitest {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string UnitctlTest::quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void UnitctlTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name =
      "unitctl-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  m_folder = fs::temp_directory_path() / name;
  fs::remove_all(m_folder);
  fs::create_directories(m_folder);
}

void UnitctlTest::TearDown() {
  if (!HasFailure()) fs::remove_all(m_folder);
}

Result UnitctlTest::shell(const std::string& command) {
  const fs::path out = m_folder / "shell.out";
  const int status = std::system((command + " > " + quote(out.string()) + " 2>&1").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), {}};
}

Result UnitctlTest::run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  std::ostringstream command;
  // A clean environment: no codes inherited from whoever runs the tests.
  command << "env -u UNITCTL_PIN -u UNITCTL_PUK -u UNITCTL_NEW_PIN LC_ALL=C XDG_STATE_HOME="
          << quote((m_folder / "state").string()) << " XDG_DATA_HOME=" << quote((m_folder / "data").string())
          << " VESTRANO_SIM_VIRTUAL_TIME=1";
  for (const auto& [name, value] : env) command << ' ' << name << '=' << quote(value);
  command << ' ' << quote(UNITCTL_PATH);
  for (const auto& arg : args) command << ' ' << quote(arg);
  const fs::path out = m_folder / "run.out", err = m_folder / "run.err";
  command << " < /dev/null > " << quote(out.string()) << " 2> " << quote(err.string());
  // No controlling terminal either, so nothing can be asked.
  const std::string line = "setsid -w sh -c " + quote(command.str());
  const int status = std::system(line.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

Result UnitctlTest::sim(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  std::vector<std::string> all{"--simulate"};
  all.insert(all.end(), args.begin(), args.end());
  return run(all, env);
}

}  // namespace clitest
