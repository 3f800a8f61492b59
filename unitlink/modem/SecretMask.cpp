/*
 * Implements the stream filter. Outside a secret command it keeps the last five non-blank
 * characters, upper-cased, and checks them against the table at each "=". Inside one, it counts
 * commas outside quotes and turns the characters of flagged fields into "*". This lasts until a
 * ";" outside quotes or a line end.
 */
#include "unitlink/modem/SecretMask.h"

#include <array>

namespace unitlink::modem {

namespace {

struct SecretCommand {
  std::string_view name;
  unsigned secretFields;
};

// Bit i marks field i: 0b110 for +CPWD masks its old and new password.
constexpr std::array<SecretCommand, 4> kSecretCommands{{
    {"+CPIN", 0b011},
    {"^CPIN", 0b011},
    {"+CPWD", 0b110},
    {"+CLCK", 0b100},
}};

// Every table name is five characters, so "AT+CPIN" leaves "+CPIN".
constexpr std::size_t kNameLength = 5;

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string SecretMask::apply(const char* data, std::size_t length) {
  std::string shown(data, length);
  for (char& c : shown) c = filter(c);
  return shown;
}

char SecretMask::filter(char c) {
  if (m_secretFields == 0) {
    // Blanks are neither kept nor reset, so "AT + cpin" still leaves "+CPIN".
    if (isBlank(c)) return c;  // a modem ignores blanks between the characters of a command
    if (isLineEnd(c) || c == ';') {
      m_name.clear();
      return c;
    }
    if (c == '=') {
      for (const SecretCommand& command : kSecretCommands) {
        if (m_name == command.name) {
          m_secretFields = command.secretFields;
          m_field = 0;
          m_inQuotes = false;
          break;
        }
      }
      m_name.clear();
      return c;
    }
    m_name.push_back(upper(c));
    if (m_name.size() > kNameLength) m_name.erase(0, m_name.size() - kNameLength);
    return c;
  }
  if (isLineEnd(c) || (c == ';' && !m_inQuotes)) {
    m_secretFields = 0;
    m_name.clear();
    return c;
  }
  if (c == '"') {
    m_inQuotes = !m_inQuotes;
    return c;
  }
  if (!m_inQuotes && (c == ',' || isBlank(c))) {
    if (c == ',') ++m_field;
    return c;
  }
  // The bound keeps the shift below the width of unsigned.
  if (m_field < 32 && (m_secretFields >> m_field & 1)) return '*';
  return c;
}

std::string maskSecrets(std::string_view text) { return SecretMask().apply(text); }

// True exactly when masking changed at least one character.
bool carriesSecret(std::string_view text) { return maskSecrets(text) != text; }

}  // namespace unitlink::modem
