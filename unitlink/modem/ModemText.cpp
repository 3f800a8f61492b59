/*
 * Implements the text helpers of the AT engine. The checks accept only ASCII digits and bound
 * their lengths. The SMS check also rejects the two bytes that end or cancel text entry before
 * asking smsTextProblem. classifySimAnswer walks an ordered key table and returns the status of
 * the first key found.
 */
#include "unitlink/modem/ModemText.h"

#include <algorithm>
#include <array>

#include "unitlink/modem/ModemConstants.h"
#include "unitlink/modem/SmsText.h"

namespace unitlink::modem {

namespace {

// Compares ASCII codes directly, so no locale can widen it; a byte of 0x80 or above is negative as
// a char and fails.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Empty input gives true, so every caller bounds the length itself.
bool allDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), isDigit); }

struct SimKey {
  std::string_view key;
  // The key counts only when the answer starts with it; elsewhere the search moves on to the next
  // key.
  bool atStartOnly;
  SimStatus status;
};

// Order matters: PIN2/PUK2 before PIN/PUK, which they contain.
constexpr std::array<SimKey, 7> kSimKeys{{
    {"+CME ERROR: 10", true, SIM_NOT_INSERTED},
    {"+CME ERROR: SIM not inserted", false, SIM_NOT_INSERTED},
    {"READY", false, SIM_READY},
    {"SIM PIN2", false, SIM_NEED_PIN2},
    {"SIM PUK2", false, SIM_NEED_PUK2},
    {"SIM PIN", false, SIM_NEED_PIN},
    {"SIM PUK", false, SIM_NEED_PUK},
}};

constexpr std::size_t kMinSecretDigits = 4;
constexpr std::size_t kMaxSecretDigits = 8;
constexpr std::size_t kMaxPhoneDigits = 20;

}  // namespace

bool isAtSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// An all-white text gives an empty string, since the two ends meet.
std::string trimmed(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && isAtSpace(text[first])) ++first;
  while (last > first && isAtSpace(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string trimmedFront(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && isAtSpace(text[first])) ++first;
  return std::string(text.substr(first));
}

bool contains(const char* data, std::size_t length, std::string_view key) {
  return std::string_view(data, length).find(key) != std::string_view::npos;
}

bool isPinOrPuk(std::string_view value) {
  return value.size() >= kMinSecretDigits && value.size() <= kMaxSecretDigits && allDigits(value);
}

bool isPhoneNumber(std::string_view value) {
  // A lone "+" leaves nothing and fails; "++1" fails on its second "+". Example: "+4912345" leaves
  // 7 digits and passes.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  return !value.empty() && value.size() <= kMaxPhoneDigits && allDigits(value);
}

// Ctrl-Z inside the text would end the entry early, and Esc would cancel it.
bool isSmsText(std::string_view value) {
  return value.find(kCtrlZ) == std::string_view::npos && value.find(kEsc) == std::string_view::npos &&
         smsTextProblem(value).empty();
}

// Example: "SIM PIN2" also contains "SIM PIN", so the table order decides it gives SIM_NEED_PIN2.
SimStatus classifySimAnswer(std::string_view answer) {
  for (const SimKey& k : kSimKeys) {
    std::size_t at = answer.find(k.key);
    if (at == std::string_view::npos) continue;
    if (k.atStartOnly && at != 0) continue;
    return k.status;
  }
  return SIM_UNKNOWN;
}

}  // namespace unitlink::modem
