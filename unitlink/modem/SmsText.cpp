/*
 * Checks whether a UTF-8 text can go out as one SMS through the modem, and counts its length.
 * smsTextProblem decodes the text one character at a time with nextCharacter. It stops at the
 * first character that sendable rejects and has named describe it. Only when every character
 * passes does it call smsLength and compare the count with kSmsCapacity. Because the check comes
 * first, smsLength only ever sees ASCII, so one byte is one character there.
 */
#include "unitlink/modem/SmsText.h"

#include <cstdint>
#include <cstdio>

namespace unitlink::modem {

namespace {

// Each byte found here counts two in smsLength.
constexpr std::string_view kExtension = "[]{}\\^~|";
// sendable rejects this because it lies above 0x7E, so a bad byte always ends the check.
constexpr uint32_t kNotUtf8 = 0xFFFD;

// Tab and every other control character except LF and CR are refused, as are DEL (0x7F) and all
// non-ASCII characters.
bool sendable(uint32_t c) { return c == '\n' || c == '\r' || (c >= 0x20 && c < 0x7F && c != '`'); }

// The UTF-8 character at `i` (advanced past it); a byte that begins no valid character is
// taken alone, as U+FFFD.
uint32_t nextCharacter(std::string_view text, std::size_t& i) {
  const uint8_t lead = uint8_t(text[i]);
  // The count of continuation bytes comes from the lead byte's high bits: 110xxxxx gives 1,
  // 1110xxxx gives 2 and 11110xxx gives 3. A stray continuation byte (10xxxxxx) or 0xF8 and above
  // gets 9, so the next test rejects it.
  const std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 9;
  if (extra == 0) return text[i++];
  // The lead byte and its extra bytes must all be present. With 2 bytes left and extra 2, the
  // sequence is cut short and only the lead is consumed.
  if (extra > 3 || text.size() - i <= extra) {
    ++i;
    return kNotUtf8;
  }
  // 0x3F >> extra keeps the lead's payload bits: 0x1F for two-byte forms, 0x0F for three, 0x07 for
  // four.
  uint32_t c = lead & (0x3Fu >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    const uint8_t next = uint8_t(text[i + k]);
    // Only the lead byte is consumed, so the byte that broke the sequence is decoded on its own
    // next time.
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kNotUtf8;
    }
    // For example, C3 BC gives (0x03 << 6) | 0x3C = 0xFC.
    c = c << 6 | (next & 0x3Fu);
  }
  i += extra + 1;
  return c;
}

// "\"ü\" (U+00FC, character 3)"; control characters by their code alone.
std::string named(std::string_view spelled, uint32_t c, std::size_t position) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
  const std::string where = "character " + std::to_string(position);
  // A single invalid byte comes back as U+FFFD. A genuine three-byte U+FFFD in the text is
  // reported by its code instead.
  if (c == kNotUtf8 && spelled.size() == 1) return "a byte that is not UTF-8 text (" + where + ")";
  if (c < 0x20 || c == 0x7F || c == kNotUtf8) return std::string(code) + " (" + where + ")";
  return "\"" + std::string(spelled) + "\" (" + code + ", " + where + ")";
}

}  // namespace

std::size_t smsLength(std::string_view text) {
  std::size_t length = 0;
  // This counts bytes, so the result is right only for the all-ASCII texts that smsTextProblem
  // lets through.
  for (char c : text) length += kExtension.find(c) != std::string_view::npos ? 2 : 1;
  return length;
}

std::string smsTextProblem(std::string_view text) {
  std::size_t position = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t from = i;
    const uint32_t c = nextCharacter(text, i);
    // position counts decoded characters from 1, not bytes. In "aü!" the "!" is character 3,
    // although it is the fourth byte.
    ++position;
    if (!sendable(c))
      return named(text.substr(from, i - from), c, position) +
             " cannot be sent: the modem takes ASCII letters, digits, signs and line ends (no accents, no \"\u20AC\","
             " no \"`\")";
  }
  const std::size_t length = smsLength(text);
  if (length > kSmsCapacity)
    return std::to_string(length) + " characters, one SMS holds " + std::to_string(kSmsCapacity) +
           " ([ ] { } \\ ^ ~ | count two)";
  return {};
}

}  // namespace unitlink::modem
