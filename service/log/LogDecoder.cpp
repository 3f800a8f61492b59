/*
 * Decodes the unit's event-log ring, a run of fixed-size pages, into LogMsg records.
 * findOldestPage locates where the page sequence starts, decodeLogRing walks the pages from there
 * in ring order, and decodePage parses each page's entries while carrying the stamp and
 * transponder count from entry to entry. The walk writes into the buffer it is given: it rewrites
 * two known-bad first bytes and marks each decoded page head as erased. Tracing goes through an
 * optional pair of sinks, so the same decoder can print its trace or stay silent.
 */
#include "service/log/LogDecoder.h"

#include <cstdarg>
#include <cstdio>

#include "service/log/LogFormat.h"

namespace vestrano::eventlog {

LogTrace LogTrace::console() {
  return {[](const char* line) { std::fputs(line, stdout); },
          [](const char* line) { std::fputs(line, stderr); }};
}

// No sinks: Tracer returns before formatting anything.
LogTrace LogTrace::silent() { return {}; }

namespace {

// printf-style lines into the trace sinks; nothing is formatted when a sink is absent.
class Tracer {
 public:
  explicit Tracer(const LogTrace& sink) : m_sink(sink) {}

  // Lines longer than the 160-byte buffer are cut short by vsnprintf.
  void out(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (!m_sink.out) return;
    va_list args;
    va_start(args, format);
    send(m_sink.out, format, args);
    va_end(args);
  }

  void err(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (!m_sink.err) return;
    va_list args;
    va_start(args, format);
    send(m_sink.err, format, args);
    va_end(args);
  }

 private:
  static void send(const std::function<void(const char*)>& sink, const char* format, va_list args) {
    char line[160];
    std::vsnprintf(line, sizeof line, format, args);
    sink(line);
  }

  // Held by reference: the LogTrace must outlive the Tracer.
  const LogTrace& m_sink;
};

bool erased(uint8_t pageHead) { return pageHead & kErasedBit; }

uint16_t bigEndian16(const uint8_t* bytes) { return uint16_t((bytes[0] << 8) | bytes[1]); }

uint32_t bigEndian32(const uint8_t* bytes) {
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

bool carriesShortStamp(uint8_t type) {
  return type == ENTRY_OTHERS || type == ENTRY_NWTIME || type == ENTRY_SMS_PROC;
}

// Types 0x0, 0xB and 0xC log only the low byte of the stamp; the high byte comes from the running
// stamp, one more when the low byte wrapped since.
uint16_t extendStamp(uint16_t running, uint8_t low) {
  // A zero running stamp, as at a page start or after a hardware reset, gives no high byte to
  // borrow. Example: running 0x01F0 and low 0x10 give 0x0110, and since 0xF0 > 0x10 the low byte
  // wrapped, so the result is 0x0210, which is 528 minutes after 496.
  if (running == 0) return low;
  uint16_t stamp = uint16_t((running & 0xFF00) | low);
  if ((running & 0xFF) > low) stamp = uint16_t(stamp + 256);
  return stamp;
}

constexpr int kCountUnknown = -1;

// Decodes one page; returns the number of records it produced. Entries whose payload would run
// past the page end are recorded without that payload, and the page ends there.
int decodePage(std::span<uint8_t> ring, std::size_t page, QList<LogMsg>* list, Tracer& trace) {
  const std::size_t base = page * kPageSize;
  uint8_t* const bytes = ring.data() + base;
  trace.out("*** LOG %u (hours %u) ***\n", unsigned(bytes[0]), unsigned(bigEndian16(bytes + 2)));

  uint16_t stamp = 0;
  // The page header's count holds until a hardware-reset or transponder-count entry replaces it.
  int tpCount = (bytes[1] & kTpCountMask) == kTpCountNotRecorded ? kCountUnknown : bytes[1] & kTpCountMask;
  int records = 0;
  auto fits = [](std::size_t from, std::size_t length) { return from + length <= kPageSize; };

  std::size_t offset = kPageHeaderSize;
  while (fits(offset, kEntryHeaderSize)) {
    // An empty header slot is skipped, and a used entry right after it is traced as an anomaly but
    // still decoded on the next pass.
    if (bytes[offset] == 0xFF && bytes[offset + 1] == 0xFF) {
      offset += kEntryHeaderSize;
      if (!fits(offset, kEntryHeaderSize)) break;
      if (!(bytes[offset] == 0xFF && bytes[offset + 1] == 0xFF)) {
        trace.out("VALID ENTRY FOUND @ 0x%05X?!\n", unsigned(base + offset));
        trace.err("VALID ENTRY FOUND @ 0x%05X?!\n", unsigned(base + offset));
      }
      continue;
    }

    // Two first bytes the unit is known to write wrongly.
    if (bytes[offset] == 0x00) {
      bytes[offset] = 0xF0;
      trace.out("&&&& FIXING RESET &&&&\n");
      trace.err("FIXING RESET @ 0x%05X\n", unsigned(base + offset));
    } else if (bytes[offset] == 0x0A) {
      bytes[offset] = 0xBA;
      trace.out("&&&& FIXING NWTIME &&&&\n");
      trace.err("FIXING NWTIME @ 0x%05X\n", unsigned(base + offset));
    }

    const uint8_t* const entry = bytes + offset;
    const uint8_t b0 = entry[0];
    const uint8_t b1 = entry[1];
    const uint8_t type = b0 >> 4;
    const uint8_t low = b0 & 0x0F;
    // Other types keep 12 bits of stamp: the low nibble of the first byte above the whole second
    // byte.
    const uint16_t value = carriesShortStamp(type) ? extendStamp(stamp, b1) : uint16_t((low << 8) | b1);
    trace.out("LOG_ID %X /@0x%05X/ - %10s TSTAMP %4u [minutes]\n", unsigned(type), unsigned(base + offset),
              kTraceNames[type], unsigned(value));

    // The stamp is set to this entry's value first, then cleared again below for a hardware reset,
    // so the next short stamp starts from its low byte alone.
    if (type == ENTRY_HW_RESET) tpCount = b1 == 0 ? kCountUnknown : b1 & kTpCountMask;
    stamp = value;

    LogMsg record;
    record.init(b0, value);
    std::size_t next = offset + kEntryHeaderSize;
    switch (type) {
      case ENTRY_OTHERS:
        trace.out("  OTH 0x%X- %d\n", unsigned(low), int(low));
        break;
      case 0x1:
      case 0x7:
      case 0x8:
        trace.out("UKNOWN LOG ID\n");
        break;
      case ENTRY_TPPROB:
      case ENTRY_TPRCOV:
      case ENTRY_MONITORING:
        if (tpCount == kCountUnknown) {
          // With no known count the payload has a fixed size; with a count it is two bytes per
          // transponder. Either way a payload that does not fit still advances next past the page
          // end, which ends the loop.
          if (fits(next, kMaskPayloadSize)) {
            trace.out("  TP LOCK %08lX\n", static_cast<unsigned long>(bigEndian32(entry + 2)));
            trace.out("  TP MER  %08lX\n", static_cast<unsigned long>(bigEndian32(entry + 6)));
            trace.out("  TP SPOW %08lX\n", static_cast<unsigned long>(bigEndian32(entry + 10)));
          }
          next += kMaskPayloadSize;
        } else {
          const std::size_t length = 2 * std::size_t(tpCount);
          if (fits(next, length)) record.setMerPwr(entry + 2, tpCount);
          next += length;
        }
        break;
      case ENTRY_TPS_NUM:
        // A negative count other than -1 is not a count the unit writes: treat it as unknown.
        tpCount = int8_t(b1) < 0 ? kCountUnknown : int8_t(b1);
        trace.out("  NUM TPs %u\n", unsigned(b1));
        break;
      case ENTRY_NWTIME:
        if (fits(next, 2)) {
          record.setTime(entry);
          trace.out("  NWTIME %02u/%02u - %02u:%02u\n", unsigned(low), unsigned(entry[2] >> 3),
                    unsigned((entry[2] & 0x07) * 4 + (entry[3] >> 6)), unsigned(entry[3] & 0x3F));
        }
        next += 2;
        break;
      case ENTRY_SMS_PROC:
        trace.out("  SMS 0x%X- %s\n", unsigned(low), smsCommandName(low));
        break;
      case ENTRY_ISSUE_IND:
        if (fits(next, 2)) record.setErrData(bigEndian16(entry + 2));
        next += 2;
        break;
      case ENTRY_HW_RESET:
        trace.out("  #TPs %u | DBs RCV %X\n", unsigned(b1 & kTpCountMask), unsigned(b1 >> 6));
        stamp = 0;
        break;
      default:
        break;
    }

    // A null list still yields the trace and the count.
    if (list) list->append(std::move(record));
    ++records;
    offset = next;
  }
  return records;
}

}  // namespace

// Returns the first page whose head breaks the +1 run of sequence numbers from the page before, or
// the first used page after an erased one. Example: four unerased heads 5, 6, 3, 4 (whole under
// the mask) return page 2. An empty ring, or one with every page erased, gives -1 once the pages +
// 2 tries run out.
int findOldestPage(std::span<const uint8_t> ring) {
  const std::size_t pages = ring.size() / kPageSize;
  if (pages == 0) return -1;
  auto head = [&](std::size_t page) { return ring[page * kPageSize]; };

  std::size_t tries = pages + 2;
  uint8_t previous = 0xFF;
  std::size_t page = 0;
  for (;;) {
    // The first pass starts from an erased previous value, so page 0 is never returned by
    // comparison with nothing.
    if (!erased(previous)) {
      const uint8_t current = head(page);
      if (erased(current)) {
        for (std::size_t step = 0; step < pages; ++step, page = (page + 1) % pages)
          if (!erased(head(page))) return int(page);
        return -1;
      }
      if (current != ((previous + 1) & kSequenceMask)) return int(page);
    }
    previous = head(page);
    page = (page + 1) % pages;
    if (--tries == 0) return -1;
  }
}

// Returns false only when no oldest page is found; a ring that decodes to no records still returns
// true.
bool decodeLogRing(std::span<uint8_t> ring, QList<LogMsg>* list, const LogTrace& sink) {
  const int oldest = findOldestPage(ring);
  if (oldest < 0) return false;

  Tracer trace(sink);
  const std::size_t pages = ring.size() / kPageSize;
  std::size_t page = std::size_t(oldest);
  int records = 0;
  do {
    records += decodePage(ring, page, list, trace);
    ring[page * kPageSize] = 0xFF;  // consumed: the walk ends when it comes back here
    page = (page + 1) % pages;
  } while (!erased(ring[page * kPageSize]));
  trace.out("readLog find %d items\n", records);
  return true;
}

}  // namespace vestrano::eventlog
