#include "unitlink/modem/SecretMask.h"

#include <array>

namespace unitlink::modem {

namespace {

struct SecretCommand {
  std::string_view prefix;
  unsigned secretFields;
};

constexpr std::array<SecretCommand, 3> kSecretCommands{{
    {"AT+CPIN=", 0b011},
    {"AT+CPWD=", 0b110},
    {"AT+CLCK=", 0b100},
}};

constexpr std::size_t kPrefixLength = 8;

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

std::string SecretMask::apply(const char* data, std::size_t length) {
  std::string shown(data, length);
  for (char& c : shown) c = filter(c);
  return shown;
}

char SecretMask::filter(char c) {
  if (m_secretFields == 0) {
    m_recent.push_back(upper(c));
    if (m_recent.size() > kPrefixLength) m_recent.erase(0, m_recent.size() - kPrefixLength);
    for (const SecretCommand& command : kSecretCommands) {
      if (m_recent == command.prefix) {
        m_secretFields = command.secretFields;
        m_field = 0;
        m_inQuotes = false;
        m_recent.clear();
        break;
      }
    }
    return c;
  }
  if (c == '\r' || c == '\n') {
    m_secretFields = 0;
    return c;
  }
  if (c == '"') {
    m_inQuotes = !m_inQuotes;
  } else if (c == ',' && !m_inQuotes) {
    ++m_field;
  } else if (c >= '0' && c <= '9' && m_field < 32 && (m_secretFields >> m_field & 1)) {
    return '*';
  }
  return c;
}

}  // namespace unitlink::modem
