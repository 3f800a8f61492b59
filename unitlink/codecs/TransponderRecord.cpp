/*
 * Converts between an 18-byte transponder record and the fields of its TP text line.
 * fillTransponderRecord packs the scanned values into a big-endian name, little-endian 16-bit
 * fields, scaled MER and level bytes, up to five DiSEqC bytes and a flags byte derived from the
 * other fields. formatTransponderLine reads the same bytes back into a column-padded line. The
 * DiSEqC count kept in flag bits 5..7 is what tells the formatter how many DiSEqC bytes to print.
 */
#include "unitlink/codecs/TransponderRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace unitlink::codecs {
namespace {

// Indexes into the scanned values in TP line order; the DiSEqC bytes follow from index 9 on.
enum Field { Name = 0, If = 1, Frequency = 2, Polarity = 3, SymbolRate = 4, Standard = 5,
             Voltage = 6, MinMer = 7, MinLevel = 8, FirstDiseqc = 9 };
// Byte offsets inside the record; polarity, standard, supply and band have no bytes of their own
// and share the flags byte.
enum Offset { NameAt = 0, IfAt = 4, FrequencyAt = 6, SymbolRateAt = 8, MerAt = 10, LevelAt = 11,
              FlagsAt = 12, DiseqcAt = 13 };
constexpr int kMaxDiseqcBytes = 5;
constexpr int kHighBandAbove = 11700;  // MHz
// The count takes bits 5..7, so the maximum of 5 fits.
constexpr int kDiseqcCountShift = 5;

void put16(unsigned char* at, int32_t value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

unsigned get16(const unsigned char* at) { return at[0] | (at[1] << 8); }

// An erased field (0xFFFF) is written as 0.
int fieldValue(const unsigned char* at) {
  unsigned value = get16(at);
  // An erased pair of bytes 0xFF 0xFF is printed as 0 rather than 65535.
  return value == 0xFFFF ? 0 : static_cast<int>(value);
}

// MER given in dB (12 or 12.5 -> 12500) to 0.1 dB units.
unsigned char merByte(int64_t m) { return static_cast<unsigned char>((m >= 1000 ? m / 100 : std::min<int64_t>(m, 25) * 10) & 0xFF); }

// Level given in dBuV (45 or 45.5 -> 45500) to 0.5 dBuV units.
unsigned char levelByte(int64_t l) { return static_cast<unsigned char>((l < 128 ? l * 2 : l / 500) & 0xFF); }

// Single-cable frames: E0 x0/x1 5A .. .. or 71 .. .. .. .. as five bytes, 70 .. .. .. as four.
bool isSwitchingSystem(const unsigned char* diseqc, int count) {
  if (count == 5) {
    // Masking with 0xEE lets the second byte be 0x00, 0x01, 0x10 or 0x11 only.
    return (diseqc[0] == 0xE0 && (diseqc[1] & 0xEE) == 0 && diseqc[2] == 0x5A) || diseqc[0] == 0x71;
  }
  return count == 4 && diseqc[0] == 0x70;
}

void pad(std::string& line, std::size_t column) {
  // Only ever widens the line: a line already at or past the column is left as it is.
  if (line.size() < column) line.append(column - line.size(), ' ');
}

template <class... Args>
void appendf(std::string& line, const char* format, Args... args) {
  char piece[64];
  int n = std::snprintf(piece, sizeof piece, format, args...);
  // snprintf returns the length it would have needed, so the append is clipped to the 63
  // characters actually in piece.
  if (n > 0) line.append(piece, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof piece - 1));
}

}  // namespace

void fillTransponderRecord(unsigned char* rec, const ScannedValues& fields) {
  const auto& v = fields.values;
  const uint32_t name = static_cast<uint32_t>(v[Name]);
  // The name goes in most significant byte first: 0x41424344 gives bytes 41 42 43 44, first
  // character in byte 0.
  for (int i = 0; i < 4; ++i) rec[NameAt + i] = static_cast<unsigned char>(name >> (24 - 8 * i));
  put16(rec + IfAt, v[If]);
  put16(rec + FrequencyAt, v[Frequency]);
  put16(rec + SymbolRateAt, v[SymbolRate]);
  rec[MerAt] = merByte(v[MinMer]);
  rec[LevelAt] = levelByte(v[MinLevel]);

  // The fields before the DiSEqC bytes take 8 commas; a line with 10 commas gives 10 - 8 = 2
  // DiSEqC bytes (values 9 and 10), and more than 5 are cut to 5.
  const int diseqcCount = fields.commas <= FirstDiseqc - 1 ? 0 : std::min(fields.commas - (FirstDiseqc - 1), kMaxDiseqcBytes);
  for (int i = 0; i < kMaxDiseqcBytes; ++i) {
    // Slots beyond the count are set to 0xFF, as the record layout requires.
    rec[DiseqcAt + i] = i < diseqcCount ? static_cast<unsigned char>(v[FirstDiseqc + i] & 0xFF) : 0xFF;
  }
  unsigned flags = 0;
  // 10714 leaves the band bit clear; anything above 11700 sets it.
  if (v[Frequency] > kHighBandAbove) flags |= 0x01;
  if (v[Polarity] == 1) flags |= 0x02;
  if ((v[Voltage] & 1) != 0) flags |= 0x04;
  if (v[Standard] == 2) flags |= 0x08;
  // Reads the DiSEqC bytes just stored, so it has to follow the filling loop.
  if (isSwitchingSystem(rec + DiseqcAt, diseqcCount)) flags |= 0x10;
  flags |= static_cast<unsigned>(diseqcCount) << kDiseqcCountShift;
  rec[FlagsAt] = static_cast<unsigned char>(flags);
}

// TP1 ="ABCD",1210 ,10714,H,22000,S2,0, 5.5,45.0,xe0,x10 ...
// columns:   11    16
std::string formatTransponderLine(int n, const unsigned char* rec) {
  std::string line;
  appendf(line, "TP%-2d=\"", n);
  for (int i = 0; i < 4 && rec[NameAt + i] != 0; ++i) line.push_back(static_cast<char>(rec[NameAt + i]));
  line.push_back('"');
  pad(line, 11);
  appendf(line, ",%d", fieldValue(rec + IfAt));
  pad(line, 16);
  const unsigned flags = rec[FlagsAt];
  appendf(line, ",%5d,", fieldValue(rec + FrequencyAt));
  line.push_back((flags & 0x02) != 0 ? 'H' : 'V');
  appendf(line, ",%5d", fieldValue(rec + SymbolRateAt));
  appendf(line, ",S%c", (flags & 0x08) != 0 ? '2' : '1');
  appendf(line, ",%c", (flags & 0x04) != 0 ? '1' : '0');
  // MER is kept in 0.1 dB units: a byte of 55 prints as " 5.5".
  appendf(line, ",%2d.%d", rec[MerAt] / 10, rec[MerAt] % 10);
  // Level is kept in 0.5 dBuV units: 90 prints as "45.0", 91 as "45.5".
  appendf(line, ",%2d.%01d", rec[LevelAt] / 2, 5 * (rec[LevelAt] % 2));
  // Three flag bits can hold up to 7, so the count is capped at the five stored bytes.
  const int diseqcCount = std::min<int>(flags >> kDiseqcCountShift, kMaxDiseqcBytes);
  for (int i = 0; i < diseqcCount; ++i) appendf(line, ",x%02x", rec[DiseqcAt + i]);
  return line;
}

}  // namespace unitlink::codecs
