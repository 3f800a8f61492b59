// Modem power states, the output lines that start the modem, and the bytes the AT engine treats
// specially.
#pragma once

#include <cstdint>

namespace unitlink::modem {

enum ModemState : int {
  MODEM_OFF = 0,      // not started since connect
  MODEM_POWERED = 1,  // start line 1 pulsed
  MODEM_READY = 2,    // start line 2 pulsed, modem booted
};

// Bits of the unit's 32-bit output-line word.
constexpr uint32_t kStartLine2 = 0x400;   // bit 10: held high while the modem boots
constexpr uint32_t kStartLine1 = 0x800;   // bit 11: pulsed high to power the modem
constexpr uint32_t kPowerLine = 0x10000;  // bit 16: driven low before the pulse

// Waits of the start sequence, milliseconds.
constexpr unsigned kStartPulseMs = 60;
constexpr unsigned kAfterPulseMs = 100;
constexpr unsigned kBootHoldMs = 1200;
constexpr unsigned kAfterBootMs = 1600;

constexpr char kCtrlZ = 0x1A;  // closes a text entered after AT+CMGS= / AT^EMSEND=
constexpr char kEsc = 0x1B;    // cancels a text entry
constexpr char kCr = 0x0D;

}  // namespace unitlink::modem
