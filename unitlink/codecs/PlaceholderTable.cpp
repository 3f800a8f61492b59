/*
 * Holds the fixed list of template placeholders and two linear lookups over it. The template
 * decoder asks by keyword prefix for the code to store, and the encoder asks by code for the
 * keyword to print back. The codes run 0x00..0x09, 0x10..0x31 and 0x3A..0x40, and each appears
 * once, so a row found by prefix leads back to that same row by its code. Keywords are compared
 * case-sensitively, which keeps MM apart from mm.
 */
#include "unitlink/codecs/PlaceholderTable.h"

#include <cstring>

namespace unitlink::codecs {

// Codes 0x0A..0x0F and 0x32..0x39 are unused. Row 26 holds the byte 0xB1 (plus-minus sign in
// Windows-1252) between %mm and %tz.
const std::array<KeywordInfo, kPlaceholderCount> PlaceholderTable = {{
    {"uid", 0x00, "ASCII",
     "Unique ID of the product"},  // 0
    {"snum", 0x01, "ASCII",
     "Street number"},  // 1
    {"sname", 0x02, "ASCII",
     "Street name"},  // 2
    {"zip", 0x03, "ASCII",
     "ZIP code"},  // 3
    {"city", 0x04, "ASCII",
     "City"},  // 4
    {"country", 0x05, "ASCII",
     "Country"},  // 5
    {"phone", 0x06, "ASCII",
     "The recipient's phone number (separate by ';' if more than one required)"},  // 6
    {"sim_pin", 0x07, "ASCII",
     "The PIN code for SIM card"},  // 7
    {"gps_lat", 0x08, "ASCII",
     "GPS latitude"},  // 8
    {"gps_long", 0x09, "ASCII",
     "GPS longitude"},  // 9
    {"tpname", 0x10, "ASCII",
     "Nick name potentially associated to each transponder ( 4 characters)."},  // 10
    {"tpnum", 0x11, "Decimal 8-bit",
     "Transponder number"},  // 11
    {"tpif", 0x12, "Decimal 16-bit",
     "Transponder intermediate frequency ( from 950 to 2150 MHz)"},  // 12
    {"tpfreq", 0x13, "Decimal 16-bit",
     "Transponder frequency"},  // 13
    {"tppol", 0x14, "Decimal 8-bit",
     "Polarity H / V in Ascii, 0-1 in hexadecimal"},  // 14
    {"tpsr", 0x15, "Decimal 16-bit",
     "Transponder symbol rate"},  // 15
    {"tpstd", 0x16, "Bit",
     "Transponder standard S1, S2 in ASCII, 1-2 in hexa"},  // 16
    {"tpband", 0x17, "Bit",
     "Transponder band H L in ascii, 0-1 in hexadecimal"},  // 17
    {"tpmer", 0x18, "Decimal 8-bit",
     "Transponder MER 2d.1d in ASCII, 8 bits in hexa"},  // 18
    {"tpss", 0x19, "Decimal 8-bit",
     "Transponder signal strength 3d.1d in ASCII, 8 bits in hexa ( or 8 + 8 )"},  // 19
    {"tpsnr", 0x1A, "Decimal 8-bit",
     "Transponder snr  2d.1d in ASCII, 8 bits in hexa ( or 8+8 )"},  // 20
    {"tplock", 0x1B, "Bit",
     "Transponder lock 0 or 1 in ASCII, 1 bits 0 or 1 in hexa"},  // 21
    {"tptmer", 0x1C, "Decimal 8-bit",
     "Transponder MER threshold 2d.1d in ASCII, 8 bits in hexa"},  // 22
    {"tptss", 0x1D, "Decimal 8-bit",
     "Transponder Signal strength threshold 2d.1d in ASCII, 8 bits in hexa"},  // 23
    {"tpcber", 0x1E, "Decimal 16-bit",
     "Transponder Signal CBER (BER before FEC) coded as XE-6 value"},  // 24
    {"tpvber", 0x1F, "Decimal 16-bit",
     "Transponder Signal VBER (BER after Viterbi/LDPC) coded as XE-6 value"},  // 25
    {"time", 0x20, "ASCII",
     "The time - it's alias of the format %hh%mm\xB1" "%tz"},  // 26
    {"date", 0x21, "ASCII",
     "The date - it's alias of the format %YY%MM%DD"},  // 27
    {"YY", 0x22, "ASCII",
     "The Year<0, 99> (the tenths part)"},  // 28
    {"MM", 0x23, "ASCII",
     "The Month <1, 12>"},  // 29
    {"DD", 0x24, "ASCII",
     "The Day <1, 31>"},  // 30
    {"hh", 0x25, "ASCII",
     "The Hour <0, 23>"},  // 31
    {"mm", 0x26, "ASCII",
     "The Minutes <0, 59>"},  // 32
    {"ss", 0x27, "ASCII",
     "The Seconds <0, 59>"},  // 33
    {"tz", 0x28, "ASCII",
     "The Timezone <-96, +96>in 15-minute units, e.g. +8 means +2hours"},  // 34
    {"outages", 0x29, "ASCII",
     "List of PowOff-PowOn times"},  // 35
    {"lpofftime", 0x2A, "ASCII",
     "Date & time of last power-cut e.g. '19/06/12 07:33'"},  // 36
    {"lpowoff", 0x2B, "Decimal 16-bit",
     "Last power-off time"},  // 37
    {"powratio", 0x2C, "Decimal 11-bit",
     "The ratio <0.0, 100.0>[%] the device was on"},  // 38
    {"powcuts", 0x2D, "Decimal 16-bit",
     "The number of Power-Cuts"},  // 39
    {"powon", 0x2E, "Decimal 16-bit",
     "The time the device was on [Minutes]"},  // 40
    {"powoff", 0x2F, "Decimal 16-bit",
     "The time the device was off [Minutes]"},  // 41
    {"tplkm", 0x30, "Decimal 8-bit",
     "Transponder the LinkMargin value[dB]"},  // 42
    {"tpmsl", 0x31, "Decimal 8-bit",
     "Transponder measurement either MER/SNR/LKM depending on th_cmp_param"},  // 43
    {"sig_rcpt", 0x3A, "Decimal 11-bit",
     "Signal reception ratio i.e. (SIG_OK/ALL)*100%"},  // 44
    {"ntun_nlk", 0x3B, "Decimal 16-bit",
     "The number of tunes 'not locked' "},  // 45
    {"ntun_lck", 0x3C, "Decimal 16-bit",
     "The number of tunes 'locked' "},  // 46
    {"ntun_nok", 0x3D, "Decimal 16-bit",
     "The number of tunes 'locked' but with 'bad' signal reception (tuned & signal measurement < threshold)"},  // 47
    {"ntun_sok", 0x3E, "Decimal 16-bit",
     "The number of tunes with 'good' signal reception tuned & signal measurement >= threshold"},  // 48
    {"ntun_all", 0x3F, "Decimal 16-bit",
     "The number of tunes since last scheduled monitoring"},  // 49
    {"at_monsc", 0x40, "ASCII",
     "The result of modem command AT^MONSC"},  // 50
}};

// Only the keyword's own length is compared, so no separator is needed after it. In "%cityname"
// the row city matches, and the decoder steps past four characters, leaving name as plain text.
const KeywordInfo* placeholderByPrefix(const unsigned char* text) {
  const char* rest = reinterpret_cast<const char*>(text);
  // Rows are tried in table order, and the scan stops at the first hit, which is the code the
  // decoder stores.
  for (const KeywordInfo& row : PlaceholderTable) {
    // strncmp stops at the terminator of text, so a text shorter than the keyword, such as "tp"
    // against tpname, compares unequal instead of reading past its end.
    if (std::strncmp(rest, row.keyword, std::strlen(row.keyword)) == 0) return &row;
  }
  // On null, the decoder reports the leading unknown word and gives up on the whole text with -1.
  return nullptr;
}

// The encoder passes the code already masked to seven bits. A code with no row, such as 0x0A or
// anything above 0x40, gives null and is printed back as key followed by the code in two
// hexadecimal digits.
const KeywordInfo* placeholderByCode(int code) {
  for (const KeywordInfo& row : PlaceholderTable) {
    // Codes are unique in the table, so stopping at the first equal keyId loses nothing.
    if (row.keyId == code) return &row;
  }
  return nullptr;
}

}  // namespace unitlink::codecs
