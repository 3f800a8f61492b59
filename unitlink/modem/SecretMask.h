// Hides PIN and PUK values in modem traffic that people see (trace lines, the traffic callback,
// unitctl's console, the program's debug console). The bytes sent to the modem are never changed.
//
// Commands that carry secrets, and which of their comma-separated fields are secret:
//   +CPIN=<pin or puk>[,<new pin>]       fields 0 and 1   (also ^CPIN, the same fields)
//   +CPWD=<facility>,<old>,<new>         fields 1 and 2
//   +CLCK=<facility>,<mode>[,<password>] field 2
// They are found in every spelling a modem takes: any case, blanks anywhere outside quotes
// ("AT + cpin = 1234"), and behind other commands on the same line ("ATE1;+CPIN=1234",
// "AT+CMEE=1;+CLCK=..."). A command's fields end at a ";" outside quotes or at the line end.
// Every character of a secret field but the quotes becomes "*"; everything else stays visible.
// The mask is a stream filter: one instance follows one direction of traffic, so a command split
// across reads (an echo, for example) is still masked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "unitlink/Export.h"

namespace unitlink::modem {

class UNITLINK_API SecretMask {
 public:
  std::string apply(const char* data, std::size_t length);
  std::string apply(std::string_view text) { return apply(text.data(), text.size()); }
  // Forgets a command begun in earlier text.
  void reset() { *this = SecretMask(); }

 private:
  char filter(char c);

  std::string m_name;           // the last non-blank characters outside quotes, upper case
  unsigned m_secretFields = 0;  // bit i: field i is secret; 0 when outside a secret's fields
  unsigned m_field = 0;
  bool m_inQuotes = false;      // inside a secret command's quoted field
};

// A text on its own (a command as typed, a line of a log) with its secrets masked.
UNITLINK_API std::string maskSecrets(std::string_view text);
// Whether a text holds a value that maskSecrets hides.
UNITLINK_API bool carriesSecret(std::string_view text);

}  // namespace unitlink::modem
