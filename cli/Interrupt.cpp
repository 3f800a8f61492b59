/*
 * Installs a SIGINT handler for the life of an Interrupt; the handler sets a shared flag, writes
 * the stored notice to standard error, and restores the default action.
 */
#include "Interrupt.h"

#include <unistd.h>

#include <cstring>

namespace unitctl {

namespace {

volatile std::sig_atomic_t g_raised = 0;
const char* g_notice = nullptr;

extern "C" void onInterrupt(int) {
  g_raised = 1;
  if (g_notice != nullptr) {
    // Uses ::write rather than a stream, since a signal handler may call only async-signal-safe
    // functions.
    const ssize_t ignored = ::write(STDERR_FILENO, g_notice, std::strlen(g_notice));
    (void)ignored;
  }
  std::signal(SIGINT, SIG_DFL);  // a second Ctrl-C ends at once
}

}  // namespace

Interrupt::Interrupt(const char* notice) {
  // Cleared first, so a Ctrl-C caught under an earlier Interrupt does not stop this one.
  g_raised = 0;
  g_notice = notice;
  std::signal(SIGINT, onInterrupt);
}

Interrupt::~Interrupt() {
  std::signal(SIGINT, SIG_DFL);
  g_notice = nullptr;
}

const volatile std::sig_atomic_t& Interrupt::flag() { return g_raised; }

}  // namespace unitctl
