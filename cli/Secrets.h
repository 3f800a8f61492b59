// PINs and PUKs: taken from an environment variable when it is set, else asked on the terminal
// without echo. Never from the command line, where they would land in the shell's history and in
// every process listing.
#pragma once

#include <string>

#include "Context.h"

namespace unitctl {

struct SecretSpec {
  const char* variable;  // e.g. "UNITCTL_PIN"
  const char* prompt;    // e.g. "SIM PIN: "
  std::size_t minDigits;
  std::size_t maxDigits;
  bool confirm;  // ask twice on the terminal (new codes)
};

inline constexpr SecretSpec kPin{"UNITCTL_PIN", "SIM PIN: ", 4, 8, false};
inline constexpr SecretSpec kPuk{"UNITCTL_PUK", "SIM PUK: ", 8, 8, false};
// With a PUK the unit takes a new PIN of exactly 4 digits.
inline constexpr SecretSpec kNewPinAfterPuk{"UNITCTL_NEW_PIN", "New SIM PIN (4 digits): ", 4, 4, true};
inline constexpr SecretSpec kNewPin{"UNITCTL_NEW_PIN", "New SIM PIN: ", 4, 8, true};

// ExitOk with the digits in `code`, or ExitUsage after a one-line message. While the terminal is
// asked, its echo is off; it comes back on every way out, a signal (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT) included.
int readSecret(const Context& ctx, const SecretSpec& spec, std::string& code);

// Whether readSecret takes the code from its environment variable (not from the terminal).
bool fromEnvironment(const SecretSpec& spec);

// Overwrites a code before its memory is given back.
void wipe(std::string& code);

}  // namespace unitctl
