// What the modem tells of the SIM beyond a yes or no, for hosts that must not guess: whether PIN
// checking is on (AT+CLCK="SC",2) and how many tries a code has left (AT+CPINR). The readers take
// an answer as the modem gave it; the queries send the command, collect its answer (two quiet
// polls, as the SIM status does) and read it. Nothing when the modem did not say: a SIM that
// wants its PIN first answers the lock query with an error, and a modem without AT+CPINR answers
// that query with ERROR.
#pragma once

#include <optional>
#include <string_view>

#include "CUnitLink.h"
#include "unitlink/Export.h"

namespace unitlink::modem {

// "+CLCK: 1" on, "+CLCK: 0" off (the status field itself, not a "1" anywhere in the answer).
UNITLINK_API std::optional<bool> pinCheckingFromAnswer(std::string_view answer);
// The tries left of `code` ("SIM PIN", "SIM PUK") in an AT+CPINR answer such as
// +CPINR: "SIM PIN",2,3 (code, tries left, tries in all).
UNITLINK_API std::optional<int> triesLeftFromAnswer(std::string_view answer, std::string_view code);

UNITLINK_API std::optional<bool> readPinChecking(CUnitLink& link);
UNITLINK_API std::optional<int> readTriesLeft(CUnitLink& link, std::string_view code);

}  // namespace unitlink::modem
