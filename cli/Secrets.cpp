#include "Secrets.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace unitctl {

namespace {

// The controlling terminal with echo switched off for as long as this lives.
class SilentTerminal {
 public:
  SilentTerminal() : m_fd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (m_fd < 0 || ::tcgetattr(m_fd, &m_saved) != 0) return;
    termios quiet = m_saved;
    quiet.c_lflag &= tcflag_t(~ECHO);
    quiet.c_lflag |= ECHONL;
    m_silenced = ::tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
  }
  ~SilentTerminal() {
    if (m_silenced) ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    if (m_fd >= 0) ::close(m_fd);
  }
  SilentTerminal(const SilentTerminal&) = delete;
  SilentTerminal& operator=(const SilentTerminal&) = delete;

  bool usable() const { return m_silenced; }

  bool ask(const char* prompt, std::string& answer) {
    answer.clear();
    if (::write(m_fd, prompt, std::strlen(prompt)) < 0) return false;
    char c = 0;
    for (;;) {
      const ssize_t n = ::read(m_fd, &c, 1);
      if (n <= 0) return !answer.empty();
      if (c == '\n' || c == '\r') return true;
      if (answer.size() < 64) answer.push_back(c);
    }
  }

 private:
  int m_fd;
  termios m_saved{};
  bool m_silenced = false;
};

bool digitsOnly(const std::string& code) {
  return !code.empty() &&
         std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string expectation(const SecretSpec& spec) {
  if (spec.minDigits == spec.maxDigits) return std::to_string(spec.minDigits) + " digits";
  return std::to_string(spec.minDigits) + " to " + std::to_string(spec.maxDigits) + " digits";
}

}  // namespace

void wipe(std::string& code) {
  std::fill(code.begin(), code.end(), '\0');
  code.clear();
}

int readSecret(const Context& ctx, const SecretSpec& spec, std::string& code) {
  if (const char* fromEnvironment = std::getenv(spec.variable)) {
    code = fromEnvironment;
  } else {
    SilentTerminal terminal;
    if (!terminal.usable())
      return ctx.fail(ExitUsage, std::string("no terminal to ask for the code: set ") + spec.variable);
    if (!terminal.ask(spec.prompt, code)) return ctx.fail(ExitUsage, "no code entered");
    if (spec.confirm) {
      std::string again;
      const bool same = terminal.ask("Repeat: ", again) && again == code;
      wipe(again);
      if (!same) {
        wipe(code);
        return ctx.fail(ExitUsage, "the two entries differ");
      }
    }
  }
  if (!digitsOnly(code) || code.size() < spec.minDigits || code.size() > spec.maxDigits) {
    wipe(code);
    std::string what = spec.prompt;
    what = what.substr(0, what.find(" ("));
    what = what.substr(0, what.find(':'));
    return ctx.fail(ExitUsage, what + " must have " + expectation(spec));
  }
  return ExitOk;
}

}  // namespace unitctl
