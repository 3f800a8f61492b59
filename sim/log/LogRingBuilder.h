// Builds the unit's event-log ring (48 pages of 1 KB at 0x13000) from a list of events, the way
// the unit's firmware fills it: pages opened one after the other with rising sequence numbers,
// wrapping over the oldest page, entries packed until the next one no longer fits.
//
//   page:  +0 seq (bit 7 clear; 0xFF erased)  +1 transponder count (63 = not recorded)
//          +2 hours counter, big-endian       +4 entries ... unwritten slots FF FF
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class SimUnit;

// One measurement pair as the unit logs it: MER in 0.1 dB, power in 0.5 dBuV.
struct LogMeasurement {
  uint8_t mer;
  uint8_t power;
};

// One event of the list: an entry (its bytes), the opening of a new page, or a run of empty slots.
struct LogEvent {
  enum class Kind { Entry, NewPage, Gap };

  Kind kind = Kind::Entry;
  std::vector<uint8_t> bytes;  // Entry: B0 B1 and payload
  uint8_t tpCount = 63;        // NewPage: header byte 1
  uint16_t hours = 0;          // NewPage: hours counter
  std::size_t emptySlots = 0;  // Gap: number of two-byte slots left empty

  static LogEvent raw(std::vector<uint8_t> bytes);
  static LogEvent newPage(uint8_t tpCount = 63, uint16_t hours = 0);
  static LogEvent gap(std::size_t emptySlots);

  // B0 = 0x0<kind>, B1 = stamp (low byte); kind 1 is a USB connection.
  static LogEvent others(uint8_t kind, uint8_t stamp);
  static LogEvent usbConnected(uint8_t stamp) { return others(1, stamp); }
  // Types with a 12-bit stamp and no payload (0x1, 0x2, 0x3, 0x7, 0x8, 0xA, 0xD).
  static LogEvent stamped(uint8_t type, uint16_t stamp);
  static LogEvent signalLoss(uint16_t stamp) { return stamped(0x2, stamp); }
  static LogEvent signalBack(uint16_t stamp) { return stamped(0x3, stamp); }
  // Types 0x4, 0x5, 0x6 with one pair per transponder, given in transponder order (the entry
  // stores them from the last transponder to the first).
  static LogEvent measured(uint8_t type, uint16_t stamp, const std::vector<LogMeasurement>& perTransponder);
  static LogEvent tpProblem(uint16_t stamp, const std::vector<LogMeasurement>& m) { return measured(0x4, stamp, m); }
  static LogEvent tpRecover(uint16_t stamp, const std::vector<LogMeasurement>& m) { return measured(0x5, stamp, m); }
  static LogEvent monitoring(uint16_t stamp, const std::vector<LogMeasurement>& m) { return measured(0x6, stamp, m); }
  // Types 0x4, 0x5, 0x6 when the transponder count is unknown: lock, MER and power masks.
  static LogEvent masked(uint8_t type, uint16_t stamp, uint32_t lock, uint32_t mer, uint32_t power);
  static LogEvent tpsNum(int8_t count, uint8_t lowNibble = 0);
  // B0 = 0xB<month>, B1 = stamp (low byte), P0 = day:5 hour/4:3, P1 = hour%4:2 minute:6.
  static LogEvent networkTime(uint8_t stamp, unsigned month, unsigned day, unsigned hour, unsigned minute);
  static LogEvent smsProcessed(uint8_t kind, uint8_t stamp);
  static LogEvent issue(uint16_t stamp, uint16_t code);
  // B1: bits 0..5 transponder count, bit 6 copy 1 recovered, bit 7 copy 2 recovered.
  static LogEvent reset(uint8_t data);
};

class LogRingBuilder {
 public:
  static constexpr uint32_t kAddress = 0x13000;
  static constexpr std::size_t kPageSize = 1024;
  static constexpr std::size_t kPages = 48;
  static constexpr std::size_t kHeaderSize = 4;

  struct Layout {
    std::size_t pages = kPages;
    std::size_t firstPage = 0;      // ring position of the first page opened
    uint8_t firstSequence = 0;      // its sequence number (0..127)
  };

  LogRingBuilder() : LogRingBuilder(Layout{}) {}
  explicit LogRingBuilder(Layout layout);

  LogRingBuilder& add(const LogEvent& event);
  LogRingBuilder& add(const std::vector<LogEvent>& events);

  // An entry that does not fit opens a new page first (an entry is added to an open page only).
  const std::vector<uint8_t>& bytes() const { return m_ring; }
  std::vector<uint8_t>& bytes() { return m_ring; }
  // Ring position of the page currently written, or -1 before the first page.
  long currentPage() const { return m_opened ? long(m_page) : -1; }

  // Stores the ring in the simulated unit's flash at 0x13000.
  void preload(SimUnit& unit) const;

 private:
  void openPage(uint8_t tpCount, uint16_t hours);
  void addEntry(const std::vector<uint8_t>& bytes);

  Layout m_layout;
  std::vector<uint8_t> m_ring;
  bool m_opened = false;
  std::size_t m_page = 0;
  std::size_t m_offset = 0;
  uint8_t m_sequence = 0;
  uint8_t m_tpCount = 63;
  uint16_t m_hours = 0;
};

// The ring of a list of events in the default layout.
std::vector<uint8_t> buildLogRing(const std::vector<LogEvent>& events, LogRingBuilder::Layout layout = {});

}  // namespace sim
