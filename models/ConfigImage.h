// The configuration image: a general sector (key-length-value entries ended by a 0xFF key) and
// a transponder sector (32 tp_t records), 1024 bytes each. Bytes 1020..1023 hold the check
// trailer "O" "K" crc ~crc only in sectors written to the unit.
//
//   general sector   | key | len | value[len] | key | len | ... | FF | FF ... | O K crc ~crc |
//   transponder sect | tp_t[0] (18 bytes) ... tp_t[31] | FF ... (to 1019)   | O K crc ~crc |
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <QList>

#include "models/Transponder.h"
#include "unitlink/CUnitLink.h"

namespace vestrano {

inline constexpr std::size_t kSectorSize = 1024;
inline constexpr std::size_t kPayloadSize = 1020;          // bytes 0..1019; the trailer follows
inline constexpr std::size_t kTransponderCount = 32;
inline constexpr std::size_t kRecordSize = sizeof(tp_t);   // 18
inline constexpr uint8_t kEndKey = 0xFF;

// Flash addresses of the two copies of each sector.
inline constexpr unsigned kGeneralSectorDb1 = 0xE000;
inline constexpr unsigned kTransponderSectorDb1 = 0xE400;
inline constexpr unsigned kGeneralSectorDb2 = 0xE800;
inline constexpr unsigned kTransponderSectorDb2 = 0xEC00;

// CRC-8/GSM-A: poly 0x1D, init 0, MSB first, no reflection, no final XOR.
uint8_t ComputeCRC8(const uint8_t* data, uint32_t count);
// Stamps the trailer into a sector of exactly 1024 bytes; any other size is left alone.
void AddSectorCrc(std::span<uint8_t> sector);

// Entry walk over the general sector's payload (at most its first 1020 bytes). An entry that
// would run past the payload ends the list, as a missing 0xFF terminator does.
// Pointer to the first value byte of the first entry with the key (length stored when asked),
// or null.
const uint8_t* get_key(int32_t key, std::span<const uint8_t> entries, uint8_t* length = nullptr);
// Appends an entry with `length` zero bytes and a new terminator; returns its value area, or
// null (nothing written) when the entry and terminator would not end before the payload's end.
// A key met again on the way is reported and appended anyway.
uint8_t* add_key(int32_t key, std::span<uint8_t> entries, uint8_t length);

// A list of kTransponderCount unused transponders, indexes 0..31: what a configuration holds
// before anything is read into it.
QList<Transponder> unusedTransponders();
// One record from a transponder; a null transponder or one with L-band frequency 0 gives
// 18 zero bytes.
void convertTransponder(const Transponder* tp, tp_t* rec);
// Writes record i for list[i] (as many records as fit in the sector).
void exportTranspondersSector(std::span<const Transponder> list, std::span<uint8_t> sector);
// Replaces list[i] by a new transponder read from record i; a record beyond the sector reads
// as an unused entry. Set the oscillators (Transponder::setLOfs) first.
void importTranspondersSector(std::span<Transponder> list, std::span<const uint8_t> sector);

}  // namespace vestrano
