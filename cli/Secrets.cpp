/*
 * Gets PIN and PUK codes from an environment variable or from /dev/tty with echo switched off, and
 * checks them. SilentTerminal saves the terminal modes and installs handlers for four ending
 * signals; these handlers restore echo through file-scope globals. Its destructor restores both
 * the modes and the handlers. readSecret applies the same digit and length rules to either source,
 * and wipe zeroes rejected or finished codes.
 */
#include "Secrets.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace unitctl {

namespace {

// What a signal handler needs to give the terminal its echo back.
volatile std::sig_atomic_t g_silenced = 0;
// These are globals because the signal handler cannot reach the SilentTerminal object.
int g_terminal = -1;
termios g_saved{};

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Echo back on, then the signal's own action (the process ends as the signal says).
extern "C" void restoreAndEnd(int signal) {
  // The modes are restored only when echo was really turned off. The newline ends the prompt line,
  // which the interrupted input left open.
  if (g_silenced) ::tcsetattr(g_terminal, TCSAFLUSH, &g_saved);
  g_silenced = 0;
  const char newline = '\n';  // the prompt's line ends
  const ssize_t ignored = ::write(g_terminal, &newline, 1);
  (void)ignored;
  std::signal(signal, SIG_DFL);
  // The default action is restored and the signal raised again, so the process ends exactly as
  // that signal would end it.
  std::raise(signal);
}

// The controlling terminal with echo switched off for as long as this lives.
class SilentTerminal {
 public:
  SilentTerminal() : m_fd(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (m_fd < 0 || ::tcgetattr(m_fd, &m_saved) != 0) return;
    termios quiet = m_saved;
    quiet.c_lflag &= tcflag_t(~ECHO);
    // ECHONL still shows the Enter, so output after the answer starts on a new line.
    quiet.c_lflag |= ECHONL;
    g_terminal = m_fd;
    g_saved = m_saved;
    struct sigaction action {};
    action.sa_handler = restoreAndEnd;
    sigemptyset(&action.sa_mask);
    // Each handler blocks all four signals while it runs, so a second signal cannot interrupt the
    // restore.
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      ::sigaction(kEndingSignals[i], &action, &m_previous[i]);
    // The flag is set before tcsetattr, so a signal that arrives between the two still restores
    // the modes. It is cleared again if silencing fails.
    g_silenced = 1;
    m_silenced = ::tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
    if (!m_silenced) g_silenced = 0;
  }
  ~SilentTerminal() {
    if (m_silenced) ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    g_silenced = 0;
    // Handlers are put back only by the instance that installed them, which is the one whose
    // descriptor is in g_terminal.
    if (m_fd >= 0 && g_terminal == m_fd)
      for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) ::sigaction(kEndingSignals[i], &m_previous[i], nullptr);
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
      // At end of input or on a read error, a partial answer counts, but an empty one does not.
      if (n <= 0) return !answer.empty();
      if (c == '\n' || c == '\r') return true;
      // Characters past the 64th are dropped, but the line is still read to its end.
      if (answer.size() < 64) answer.push_back(c);
    }
  }

 private:
  int m_fd;
  termios m_saved{};
  bool m_silenced = false;
  struct sigaction m_previous[std::size(kEndingSignals)] {};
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

bool fromEnvironment(const SecretSpec& spec) { return std::getenv(spec.variable) != nullptr; }

int readSecret(const Context& ctx, const SecretSpec& spec, std::string& code) {
  // A set variable is taken as it is, even when empty; an empty value then fails the digit check
  // below.
  if (const char* fromEnvironment = std::getenv(spec.variable)) {
    code = fromEnvironment;
  } else {
    SilentTerminal terminal;
    if (!terminal.usable())
      return ctx.fail(ExitUsage, std::string("no terminal to ask for the code: set ") + spec.variable);
    if (!terminal.ask(spec.prompt, code)) return ctx.fail(ExitUsage, "no code entered");
    if (spec.confirm) {
      std::string again;
      // A failed second read counts as a mismatch.
      const bool same = terminal.ask("Repeat: ", again) && again == code;
      wipe(again);
      if (!same) {
        wipe(code);
        return ctx.fail(ExitUsage, "the two entries differ");
      }
    }
  }
  // Codes from the environment and from the terminal face the same check: "12a4", or "123" against
  // a minimum of 4, is wiped and refused.
  if (!digitsOnly(code) || code.size() < spec.minDigits || code.size() > spec.maxDigits) {
    wipe(code);
    std::string what = spec.prompt;
    // The prompt is cut at " (" and then at ':': "New SIM PIN (4 digits): " yields "New SIM PIN
    // must have 4 digits".
    what = what.substr(0, what.find(" ("));
    what = what.substr(0, what.find(':'));
    return ctx.fail(ExitUsage, what + " must have " + expectation(spec));
  }
  return ExitOk;
}

}  // namespace unitctl
