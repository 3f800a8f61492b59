// Pure text helpers of the AT engine: white space, searching, the checks that keep user input
// from changing what an AT command does, and the SIM-status classification.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "CUnitLink.h"

namespace unitlink::modem {

// Space, TAB, LF, VT, FF, CR. Bytes of 0x80 and above are never white space.
bool isAtSpace(char c);
std::string trimmed(std::string_view text);
std::string trimmedFront(std::string_view text);
bool contains(const char* data, std::size_t length, std::string_view key);

// A PIN or PUK: 4 to 8 decimal digits.
bool isPinOrPuk(std::string_view value);
// A phone number: an optional "+" and 1 to 20 decimal digits.
bool isPhoneNumber(std::string_view value);
// An SMS text may hold neither the bytes that end or cancel the text entry nor what one message
// cannot carry (SmsText.h).
bool isSmsText(std::string_view value);

// Answer to AT+CPIN? (already trimmed) to SIM state; first matching key wins.
SimStatus classifySimAnswer(std::string_view answer);

}  // namespace unitlink::modem
