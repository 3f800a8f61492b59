// The unit's event-log ring as it lies in flash: 48 pages of 1 KB at 0x13000.
//
//   page:  +0 seq   bit 7 set = erased / unwritten; bits 0..6 = sequence number (prev + 1 mod 128)
//          +1 tps   bits 0..5 = monitored transponders when the page was opened, 63 = not recorded
//          +2 hours unit's hours counter, big-endian (trace only)
//          +4 ...   entries, packed; an unwritten slot reads FF FF
//
//   entry: B0 B1 [payload]   B0 high nibble = type; B0 low nibble : B1 = 12-bit stamp in minutes
//          (types 0x0, 0xB, 0xC carry data in the B0 low nibble and an 8-bit stamp in B1)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vestrano::eventlog {

inline constexpr uint32_t kLogAddress = 0x13000;
inline constexpr std::size_t kLogSize = 49152;
inline constexpr std::size_t kPageSize = 1024;
inline constexpr std::size_t kPageCount = kLogSize / kPageSize;
inline constexpr std::size_t kPageHeaderSize = 4;
inline constexpr std::size_t kEntryHeaderSize = 2;
inline constexpr std::size_t kMaskPayloadSize = 12;  // lock, MER and power masks, 32 bits each
inline constexpr std::size_t kMaxStoredPairs = 32;
// A full ring holds at most 48 pages of 510 two-byte entries: 24480 records.
inline constexpr std::size_t kMaxRecords = kPageCount * ((kPageSize - kPageHeaderSize) / kEntryHeaderSize);

inline constexpr uint8_t kErasedBit = 0x80;
inline constexpr uint8_t kSequenceMask = 0x7F;
inline constexpr uint8_t kTpCountMask = 0x3F;
inline constexpr uint8_t kTpCountNotRecorded = 63;

// Entry type nibbles (B0 >> 4).
enum EntryType : uint8_t {
  ENTRY_OTHERS = 0x0,
  ENTRY_SIGLOSS = 0x2,
  ENTRY_SIGBACK = 0x3,
  ENTRY_TPPROB = 0x4,
  ENTRY_TPRCOV = 0x5,
  ENTRY_MONITORING = 0x6,
  ENTRY_TPS_NUM = 0x9,
  ENTRY_NWTIME = 0xB,
  ENTRY_SMS_PROC = 0xC,
  ENTRY_ISSUE_IND = 0xE,
  ENTRY_HW_RESET = 0xF,
};

inline constexpr uint8_t kOthersUsbConnected = 0x1;  // B0 low nibble of an OTHERS entry

// Trace names, indexed by type nibble.
inline constexpr std::array<const char*, 16> kTraceNames = {
    "OTHERS", "UNKNOWN", "SIGLOSS", "SIGBACK",   "TPPROB",   "TPRCOV",   "MONITORING", "UNKNOWN",
    "UNKNOWN", "TPs_NUM", "GSM_CREG", "NWTIME", "SMS_PROC", "SMS_UNEX", "ISSUE_IND", "HW_RESET"};

// Kinds of SMS command in an SMS_PROC entry (trace only).
struct SmsCommandName {
  uint8_t kind;
  const char* name;
};
inline constexpr std::array<SmsCommandName, 5> kSmsCommandNames = {{
    {1, "TP UPDATE THR"},
    {2, "TP ENABLE/DISABLE"},
    {3, "TP UPDATE ALL"},
    {8, "UPDATE LOCATION PARAMS"},
    {14, "QUERY MONITORING"},
}};

inline const char* smsCommandName(uint8_t kind) {
  for (const auto& entry : kSmsCommandNames)
    if (entry.kind == kind) return entry.name;
  return "UNKNOWN";
}

// HW_RESET B1: bits 0..5 transponder count, bit 6 copy 1 recovered, bit 7 copy 2 recovered.
inline constexpr uint8_t kResetDb1Recovered = 0x40;
inline constexpr uint8_t kResetDb2Recovered = 0x80;

// ISSUE_IND code bits.
inline constexpr uint16_t kIssueI2c = 0x1000;
inline constexpr uint16_t kIssueSms = 0x8000;

// The year of every network-time entry (the unit does not log it).
inline constexpr int kNetworkTimeYear = 2019;

}  // namespace vestrano::eventlog
