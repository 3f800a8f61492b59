// What one text message may hold. The modem takes the text in its default character set, ASCII
// (IRA), and sends it in the GSM 7-bit default alphabet. So a text holds the characters that both
// have: printable ASCII but the grave accent "`", and line ends (LF, CR). One message carries 160
// GSM characters; those of the alphabet's extension table ([ ] { } \ ^ ~ |) go out behind an
// escape and count two. Letters outside ASCII (accents, "€") cannot reach the modem as typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "unitlink/Export.h"

namespace unitlink::modem {

inline constexpr std::size_t kSmsCapacity = 160;  // GSM 7-bit characters in one message

// The GSM characters a text takes (extension characters count two); the text must be one a
// message may hold for the count to mean anything.
UNITLINK_API std::size_t smsLength(std::string_view text);

// Empty when `text` (UTF-8) fits one message; otherwise what is wrong, naming the first character
// that cannot be sent and where it is (counted in characters from 1), or the length, e.g.
//   "\"ü\" (U+00FC, character 3) cannot be sent: ..."   "161 characters, one SMS holds 160 ..."
UNITLINK_API std::string smsTextProblem(std::string_view text);

}  // namespace unitlink::modem
