/*
 * Encodes log events into entry bytes and lays them into a flash-image ring. The LogEvent
 * factories either build an entry's bytes or mark a page open or a gap. LogRingBuilder::add sends
 * each event to openPage or addEntry, which track the current page, write offset, sequence number
 * and last header values, so automatic page opens reuse the last transponder count and hours.
 * preload copies the finished ring into the unit's flash.
 */
#include "sim/log/LogRingBuilder.h"

#include <algorithm>

#include "sim/SimUnit.h"

namespace sim {

namespace {

uint8_t high(uint16_t value) { return uint8_t(value >> 8); }
uint8_t low(uint16_t value) { return uint8_t(value & 0xFF); }

// B0 = type:4 stamp[11..8]:4, B1 = stamp[7..0]
std::vector<uint8_t> header(uint8_t type, uint16_t stamp) {
  // Example: type 6 with stamp 0x03C gives 60 3C; stamp bits above bit 11 are dropped.
  return {uint8_t((type << 4) | (high(stamp) & 0x0F)), low(stamp)};
}

void appendBigEndian32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
}

}  // namespace

LogEvent LogEvent::raw(std::vector<uint8_t> bytes) {
  LogEvent event;
  event.bytes = std::move(bytes);
  return event;
}

LogEvent LogEvent::newPage(uint8_t tpCount, uint16_t hours) {
  LogEvent event;
  event.kind = Kind::NewPage;
  event.tpCount = tpCount;
  event.hours = hours;
  return event;
}

LogEvent LogEvent::gap(std::size_t emptySlots) {
  LogEvent event;
  event.kind = Kind::Gap;
  event.emptySlots = emptySlots;
  return event;
}

LogEvent LogEvent::others(uint8_t kind, uint8_t stamp) { return raw({uint8_t(kind & 0x0F), stamp}); }

LogEvent LogEvent::stamped(uint8_t type, uint16_t stamp) { return raw(header(type, stamp)); }

LogEvent LogEvent::measured(uint8_t type, uint16_t stamp, const std::vector<LogMeasurement>& perTransponder) {
  std::vector<uint8_t> bytes = header(type, stamp);
  // Example: pairs {112,96}, {98,88}, {121,101} are stored as 121 101 98 88 112 96 after the
  // header.
  for (auto it = perTransponder.rbegin(); it != perTransponder.rend(); ++it) {
    bytes.push_back(it->mer);
    bytes.push_back(it->power);
  }
  return raw(std::move(bytes));
}

LogEvent LogEvent::masked(uint8_t type, uint16_t stamp, uint32_t lock, uint32_t mer, uint32_t power) {
  std::vector<uint8_t> bytes = header(type, stamp);
  appendBigEndian32(bytes, lock);
  appendBigEndian32(bytes, mer);
  appendBigEndian32(bytes, power);
  return raw(std::move(bytes));
}

LogEvent LogEvent::tpsNum(int8_t count, uint8_t lowNibble) {
  return raw({uint8_t(0x90 | (lowNibble & 0x0F)), uint8_t(count)});
}

LogEvent LogEvent::networkTime(uint8_t stamp, unsigned month, unsigned day, unsigned hour, unsigned minute) {
  // Example: day 10, hour 10, minute 30 give P0 = 80 | 2 = 0x52 and P1 = 0x80 | 30 = 0x9E.
  const uint8_t p0 = uint8_t(((day & 0x1F) << 3) | ((hour >> 2) & 0x07));
  const uint8_t p1 = uint8_t(((hour & 0x03) << 6) | (minute & 0x3F));
  return raw({uint8_t(0xB0 | (month & 0x0F)), stamp, p0, p1});
}

LogEvent LogEvent::smsProcessed(uint8_t kind, uint8_t stamp) { return raw({uint8_t(0xC0 | (kind & 0x0F)), stamp}); }

LogEvent LogEvent::issue(uint16_t stamp, uint16_t code) {
  std::vector<uint8_t> bytes = header(0xE, stamp);
  bytes.push_back(high(code));
  bytes.push_back(low(code));
  return raw(std::move(bytes));
}

LogEvent LogEvent::reset(uint8_t data) { return raw({0xF0, data}); }

LogRingBuilder::LogRingBuilder(Layout layout)
    : m_layout(layout), m_ring(layout.pages * kPageSize, 0xFF), m_sequence(layout.firstSequence & 0x7F) {}

LogRingBuilder& LogRingBuilder::add(const LogEvent& event) {
  switch (event.kind) {
    case LogEvent::Kind::NewPage:
      openPage(event.tpCount, event.hours);
      break;
    case LogEvent::Kind::Gap:
      if (!m_opened) openPage(m_tpCount, m_hours);
      // A gap leaves two FF bytes per slot and stops at the page end; the next entry that does not
      // fit then opens a page.
      m_offset = std::min(kPageSize, m_offset + 2 * event.emptySlots);
      break;
    case LogEvent::Kind::Entry:
      addEntry(event.bytes);
      break;
  }
  return *this;
}

LogRingBuilder& LogRingBuilder::add(const std::vector<LogEvent>& events) {
  for (const auto& event : events) add(event);
  return *this;
}

// The unit erases the page it moves to, wrapping over the oldest one.
void LogRingBuilder::openPage(uint8_t tpCount, uint16_t hours) {
  // With zero pages the builder writes nothing.
  if (m_layout.pages == 0) return;
  if (m_opened) {
    m_page = (m_page + 1) % m_layout.pages;
    // Sequence numbers wrap from 127 to 0, keeping bit 7 clear.
    m_sequence = uint8_t((m_sequence + 1) & 0x7F);
  } else {
    m_page = m_layout.firstPage % m_layout.pages;
    m_opened = true;
  }
  m_tpCount = tpCount;
  m_hours = hours;
  uint8_t* page = m_ring.data() + m_page * kPageSize;
  // The page is erased first, so no bytes from an earlier pass around the ring survive in it.
  std::fill(page, page + kPageSize, 0xFF);
  page[0] = m_sequence;
  page[1] = tpCount;
  page[2] = high(hours);
  page[3] = low(hours);
  m_offset = kHeaderSize;
}

void LogRingBuilder::addEntry(const std::vector<uint8_t>& bytes) {
  if (m_layout.pages == 0) return;
  // Entries never span pages: a 10-byte entry at offset 1018 opens the next page and lands at
  // offset 4.
  if (!m_opened || m_offset + bytes.size() > kPageSize) openPage(m_tpCount, m_hours);
  // Only an entry longer than 1020 bytes still gets cut here.
  const std::size_t length = std::min(bytes.size(), kPageSize - m_offset);  // oversized: cut at the page end
  std::copy_n(bytes.begin(), length, m_ring.begin() + long(m_page * kPageSize + m_offset));
  m_offset += length;
}

void LogRingBuilder::preload(SimUnit& unit) const {
  // The whole ring is written while the unit's mutex is held.
  std::lock_guard<std::recursive_mutex> lock(unit.mutex());
  unit.flash().poke(kAddress, m_ring);
}

std::vector<uint8_t> buildLogRing(const std::vector<LogEvent>& events, LogRingBuilder::Layout layout) {
  return LogRingBuilder(layout).add(events).bytes();
}

}  // namespace sim
