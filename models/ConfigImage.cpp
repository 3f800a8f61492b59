#include "models/ConfigImage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "unitlink/Platform.h"
#include "models/Transponder.h"

// Multi-byte tp_t fields go into the image by memcpy, so they are in the host's byte order; the
// assert keeps that order little-endian.
static_assert(std::endian::native == std::endian::little, "tp_t is copied to the image as it is in memory");

namespace vestrano {
namespace {

constexpr uint8_t kCrcPolynomial = 0x1D;

// CRC-8 of every single byte value, bits MSB first.
constexpr std::array<uint8_t, 256> kCrc8Table = [] {
  // Built at compile time: each entry is its byte value shifted left eight times, XORed with the
  // polynomial whenever bit 7 is set before the shift, and cut to eight bits at the end.
  std::array<uint8_t, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    unsigned crc = value;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80) ? ((crc << 1) ^ kCrcPolynomial) : (crc << 1);
    table[value] = static_cast<uint8_t>(crc);
  }
  return table;
}();
constexpr uint8_t kTrailerO = 0x4F;
constexpr uint8_t kTrailerK = 0x4B;

// tp_t flags byte
constexpr uint8_t kFlagHighBand = 0x01;
constexpr uint8_t kFlagHorizontal = 0x02;
constexpr uint8_t kFlagVoltage = 0x04;
constexpr uint8_t kFlagDvbS2 = 0x08;
constexpr uint8_t kFlagUnicable = 0x10;
// The top three flag bits hold the count of command bytes from getDiseqBytes, 0 to 7.
constexpr int kFlagCountShift = 5;

// Lists are walked only below the trailer, or below the span's end if the span is shorter.
std::size_t payloadLimit(std::size_t size) { return std::min(size, kPayloadSize); }

// Position of the next entry after the one at pos, or 0 when the entry at pos ends the list:
// a 0xFF key, or an entry that does not fit below limit.
std::size_t nextEntry(std::span<const uint8_t> entries, std::size_t pos, std::size_t limit) {
  // pos < limit is tested before entries[pos] is read, and pos + 2 > limit catches a key with no
  // length byte after it. Returning 0 for the end cannot clash with a real next position, which is
  // always at least 2.
  if (pos >= limit || entries[pos] == kEndKey || pos + 2 > limit) return 0;
  const std::size_t next = pos + 2 + entries[pos + 1];
  // E.g. an entry at 0 with length 3 gives 5, which is accepted only when limit is at least 5.
  return next <= limit ? next : 0;
}

bool entryAt(std::span<const uint8_t> entries, std::size_t pos, std::size_t limit) {
  return nextEntry(entries, pos, limit) != 0;
}

}  // namespace

// Each byte selects a table entry through crc XOR byte; a count of 0 gives 0.
uint8_t ComputeCRC8(const uint8_t* data, uint32_t count) {
  uint8_t crc = 0;
  for (uint32_t i = 0; i < count; ++i) crc = kCrc8Table[crc ^ data[i]];
  return crc;
}

// A span of any other size is left as it is.
void AddSectorCrc(std::span<uint8_t> sector) {
  if (sector.size() != kSectorSize) return;
  // ... payload 0..1019 | 4F 'O' | 4B 'K' | crc | ~crc |
  const uint8_t crc = ComputeCRC8(sector.data(), kPayloadSize);
  sector[1020] = kTrailerO;
  sector[1021] = kTrailerK;
  sector[1022] = crc;
  sector[1023] = static_cast<uint8_t>(~crc);
}

// The first entry with the key wins, and a key outside 0..255 can never equal an entry byte.
// nullptr means the key is absent or the list breaks off before it.
const uint8_t* get_key(int32_t key, std::span<const uint8_t> entries, uint8_t* length) {
  const std::size_t limit = payloadLimit(entries.size());
  std::size_t pos = 0;
  while (entryAt(entries, pos, limit)) {
    if (entries[pos] == key) {
      if (length != nullptr) *length = entries[pos + 1];
      return entries.data() + pos + 2;
    }
    pos = nextEntry(entries, pos, limit);
  }
  return nullptr;
}

uint8_t* add_key(int32_t key, std::span<uint8_t> entries, uint8_t length) {
  const std::size_t limit = payloadLimit(entries.size());
  std::size_t pos = 0;
  while (entryAt(entries, pos, limit)) {
    // A duplicate key is only traced; the walk goes on and the new entry is still appended after
    // the last one.
    if (entries[pos] == key) unitlink::trace("ERROR : key already exists !\n");
    pos = nextEntry(entries, pos, limit);
  }
  // | key | length | value[length] | FF |  must end before the trailer
  if (pos >= limit || entries[pos] != kEndKey || pos + 2 + length + 1 > limit) return nullptr;
  // E.g. an empty list (FF at 0) with length 4 gives the key at 0, 4 at 1, zeros at 2..5 and a new
  // FF at 6, which needs a limit of at least 7.
  entries[pos] = static_cast<uint8_t>(key);
  entries[pos + 1] = length;
  std::fill_n(entries.begin() + pos + 2, length, uint8_t{0});
  entries[pos + 2 + length] = kEndKey;
  return entries.data() + pos + 2;
}

void convertTransponder(const Transponder* tp, tp_t* rec) {
  if (rec == nullptr) return;
  // The record is zeroed first, so a null or zero-frequency transponder leaves an all-zero record.
  std::memset(rec, 0, sizeof(tp_t));
  if (tp == nullptr || tp->Frequency() == 0) return;

  const QString& name = tp->NickName();
  // Each name character keeps its low byte only, and a name that fills the field gets no NUL.
  for (qsizetype i = 0; i < std::min<qsizetype>(name.size(), sizeof rec->name); ++i)
    rec->name[i] = static_cast<unsigned char>(name[i].unicode() & 0xFF);
  rec->frequency = static_cast<uint16_t>(tp->Frequency());
  rec->realFrequency = static_cast<uint16_t>(tp->RealFrequency());
  rec->symbolRate = tp->SymbolRate();

  uint8_t flags = 0;
  if (tp->Band() == BAND::HIGH) flags |= kFlagHighBand;
  if (tp->Polarization() == POLARIZATION::HORIZONTAL) flags |= kFlagHorizontal;
  if (tp->voltage()) flags |= kFlagVoltage;
  if (tp->Standard() == DVB_STD::DVB_S2) flags |= kFlagDvbS2;
  if (tp->unicable()) flags |= kFlagUnicable;

  rec->minMer = Transponder::thresholdByte(tp->MinMER(), 10.0);
  rec->minLevel = Transponder::thresholdByte(tp->MinLevel(), 2.0);

  // The command bytes go straight into rec->cmd, and their count goes into the flag bits above the
  // five flags.
  const int count = tp->getDiseqBytes(rec->cmd, sizeof rec->cmd);
  rec->flags = static_cast<uint8_t>(flags | (count << kFlagCountShift));
}

QList<Transponder> unusedTransponders() {
  QList<Transponder> list;
  list.reserve(qsizetype(kTransponderCount));
  for (int i = 0; i < int(kTransponderCount); ++i) list.append(Transponder(i));
  return list;
}

// Records sit at i * kRecordSize. A record that would cross the limit is not written, and neither
// are the bytes after the last record.
void exportTranspondersSector(std::span<const Transponder> list, std::span<uint8_t> sector) {
  const std::size_t limit = payloadLimit(sector.size());
  for (std::size_t i = 0; i < list.size() && (i + 1) * kRecordSize <= limit; ++i) {
    tp_t rec;
    convertTransponder(&list[i], &rec);
    std::memcpy(sector.data() + i * kRecordSize, &rec, kRecordSize);
  }
}

void importTranspondersSector(std::span<Transponder> list, std::span<const uint8_t> sector) {
  const std::size_t limit = payloadLimit(sector.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Each slot starts from Transponder(i), and that is all a slot past the limit gets.
    Transponder tp(static_cast<int>(i));
    if ((i + 1) * kRecordSize > limit) {
      list[i] = tp;
      continue;
    }
    tp_t rec;
    std::memcpy(&rec, sector.data() + i * kRecordSize, kRecordSize);

    // Name: erased record (byte 0 >= 0x80) -> ""; 4 characters without NUL; else NUL-terminated.
    const char* name = reinterpret_cast<const char*>(rec.name);
    if (rec.name[0] >= 0x80)
      tp.setNickName(QString());
    else if (rec.name[3] != 0)
      tp.setNickName(QString::fromLatin1(name, 4));
    else
      tp.setNickName(QString::fromLatin1(name, static_cast<qsizetype>(qstrnlen(name, 4))));

    tp.setFrequency(rec.frequency);
    tp.setRealFrequency(rec.realFrequency);
    tp.setSymbolRate(rec.symbolRate);
    tp.m_band = (rec.flags & kFlagHighBand) ? BAND::HIGH : BAND::LOW;
    tp.setPolarization((rec.flags & kFlagHorizontal) ? POLARIZATION::HORIZONTAL : POLARIZATION::VERTICAL);
    // For a zero-frequency record, voltage and unicable keep Transponder(i)'s values.
    if (tp.Frequency() != 0) {
      tp.m_voltage = (rec.flags & kFlagVoltage) != 0;
      tp.m_unicable = (rec.flags & kFlagUnicable) != 0;
    }
    tp.setStandard((rec.flags & kFlagDvbS2) ? DVB_STD::DVB_S2 : DVB_STD::DVB_S1);
    // These reverse the stored scaling: e.g. minMer 25 reads as 2.5 and minLevel 25 reads as 12.5.
    tp.setMinMER(static_cast<float>(rec.minMer / 10.0));
    tp.setMinLevel(static_cast<float>(rec.minLevel * 0.5));

    const std::size_t count = std::min<std::size_t>(rec.flags >> kFlagCountShift, sizeof rec.cmd);
    tp.setDiseqBytes(rec.cmd, count);
    // Re-deriving from the frequency rebuilds the frame from the recognised type, position and
    // user band, so the frame held is the model's own.
    if (rec.realFrequency != 0)
      tp.setRealFrequency(rec.realFrequency);
    else
      tp.setFrequency(rec.frequency);
    list[i] = tp;
  }
}

}  // namespace vestrano
