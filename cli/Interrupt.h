// Ctrl-C for the commands that run until stopped (monitor, line): while an Interrupt lives, the
// first Ctrl-C only raises a flag that the command looks at between steps (and may print a
// notice); a second one ends the program at once.
#pragma once

#include <csignal>

namespace unitctl {

class Interrupt {
 public:
  // `notice`: printed on the error output when the first Ctrl-C arrives (a string literal, or
  // null for none).
  explicit Interrupt(const char* notice = nullptr);
  ~Interrupt();
  Interrupt(const Interrupt&) = delete;
  Interrupt& operator=(const Interrupt&) = delete;

  // Raised by the first Ctrl-C.
  static const volatile std::sig_atomic_t& flag();
  static bool raised() { return flag() != 0; }
};

}  // namespace unitctl
