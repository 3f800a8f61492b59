/*
 * Starts unitctl for the CLI tests and reads back what it printed, each test in its own temporary
 * folder. SetUp makes that folder fresh, and TearDown removes it only when the test passed, so a
 * failure leaves its files to look at. run forks and execs the binary directly, with a rebuilt
 * environment that points the state and data folders into the test's folder; sim puts --simulate
 * in front of the arguments. shell hands a line to the system shell, with both streams gathered in
 * one file.
 */
#include "UnitctlRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace clitest {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string UnitctlTest::quote(const std::string& text) {
  std::string quoted = "'";
  // Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's comes out as
  // 'it'\''s', still one shell word.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

void UnitctlTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps two runs of the same test apart, and the '/' of parameterised suite or
  // test names is replaced so the name stays a single folder.
  std::string name =
      "unitctl-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  m_folder = fs::temp_directory_path() / name;
  // Clears whatever an earlier run with the same name may have left.
  fs::remove_all(m_folder);
  fs::create_directories(m_folder);
}

void UnitctlTest::TearDown() {
  if (!HasFailure()) fs::remove_all(m_folder);
}

Result UnitctlTest::shell(const std::string& command) {
  const fs::path out = m_folder / "shell.out";
  // Both streams go to shell.out, overwritten by each call, so Result.out holds them merged and
  // err stays empty; -1 means the shell did not exit normally.
  const int status = std::system((command + " > " + quote(out.string()) + " 2>&1").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), {}};
}

// Started directly (no shell, no setsid or env program in between): the suites start several
// hundred of these, and each program in between cost as much again as unitctl's own start.
Result UnitctlTest::run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  // A clean environment: no codes inherited from whoever runs the tests.
  std::map<std::string, std::string> vars;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::size_t eq = text.find('=');
    // An entry without '=' is dropped; the map lets the assignments below replace inherited
    // values.
    if (eq != std::string::npos) vars[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const char* name : {"UNITCTL_PIN", "UNITCTL_PUK", "UNITCTL_NEW_PIN"}) vars.erase(name);
  vars["LC_ALL"] = "C";
  vars["XDG_STATE_HOME"] = (m_folder / "state").string();
  vars["XDG_DATA_HOME"] = (m_folder / "data").string();
  vars["VESTRANO_SIM_VIRTUAL_TIME"] = "1";
  // The caller's variables come last and win, e.g. XDG_STATE_HOME=/dev/null/state.
  for (const auto& [name, value] : env) vars[name] = value;
  std::vector<std::string> envText;
  for (const auto& [name, value] : vars) envText.push_back(name + '=' + value);
  std::vector<char*> envp;
  for (std::string& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText{UNITCTL_PATH};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : argText) argv.push_back(text.data());
  argv.push_back(nullptr);

  const fs::path out = m_folder / "run.out", err = m_folder / "run.err";
  const pid_t child = ::fork();
  if (child == 0) {
    // Standard input from /dev/null and no controlling terminal either, so nothing can be asked.
    ::setsid();
    const int in = ::open("/dev/null", O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Any failure to set up the three streams exits 127, the code a shell gives for a command it
    // could not run.
    if (in < 0 || outFd < 0 || errFd < 0 || ::dup2(in, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
      ::_exit(127);
    ::execve(UNITCTL_PATH, argv.data(), envp.data());
    ::_exit(127);
  }
  if (child < 0) return {-1, {}, "cannot start unitctl"};
  int status = 0;
  // A wait cut short by a signal is retried.
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return {-1, {}, "lost unitctl"};
  // A signal reads as a shell would tell it.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return {code, readFile(out), readFile(err)};
}

Result UnitctlTest::sim(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  std::vector<std::string> all{"--simulate"};
  all.insert(all.end(), args.begin(), args.end());
  return run(all, env);
}

}  // namespace clitest
