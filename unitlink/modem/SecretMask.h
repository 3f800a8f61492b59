// Hides PIN and PUK digits in modem traffic that people see (trace lines, the traffic
// callback). The bytes sent to the modem are never changed.
//
// Commands that carry secrets, and which of their comma-separated fields are secret:
//   AT+CPIN=<pin or puk>[,<new pin>]       fields 0 and 1
//   AT+CPWD=<facility>,<old>,<new>         fields 1 and 2
//   AT+CLCK=<facility>,<mode>[,<password>] field 2
// Digits in a secret field become "*"; everything else stays visible. The mask is a stream
// filter: one instance follows one direction of traffic, so a command split across reads
// (an echo, for example) is still masked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace unitlink::modem {

class SecretMask {
 public:
  std::string apply(const char* data, std::size_t length);
  std::string apply(std::string_view text) { return apply(text.data(), text.size()); }

 private:
  char filter(char c);

  std::string m_recent;         // last characters outside a secret-bearing command, upper case
  unsigned m_secretFields = 0;  // bit i: field i is secret; 0 when outside such a command
  unsigned m_field = 0;
  bool m_inQuotes = false;
};

}  // namespace unitlink::modem
