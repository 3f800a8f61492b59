// One transponder record (tp_t, 18 bytes) to and from its TP line fields.
//
//   0..3   name, first character in byte 0, 0x00 after a shorter name
//   4..5   intermediate frequency        6..7  frequency        8..9  symbol rate
//   10     minimum MER (0.1 dB)          11    minimum level (0.5 dBuV)
//   12     flags: bit0 band (frequency > 11700), bit1 horizontal, bit2 LNB supply,
//          bit3 DVB-S2, bit4 switching system, bits5..7 number of DiSEqC bytes
//   13..17 DiSEqC bytes; 0xFF beyond their number
#pragma once

#include <string>

#include "unitlink/codecs/NumberScanner.h"

namespace unitlink::codecs {

// Fills the 18 bytes of rec from the fields of a TP line.
void fillTransponderRecord(unsigned char* rec, const ScannedValues& fields);

// The TP line of record n (1..32), without comment and line end.
std::string formatTransponderLine(int n, const unsigned char* rec);

}  // namespace unitlink::codecs
