#include "demo/DemoLogWeek.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "demo/DemoConfig.h"
#include "sim/log/LogRingBuilder.h"

namespace demounit {

using namespace sim;  // the log builder's events and measurements

namespace {

// Minutes since the week began (Monday 2019-05-06 08:00, the unit's commissioning).
constexpr int kDay = 24 * 60;
constexpr int kHour = 60;
constexpr int at(int day, int hour, int minute) { return day * kDay + (hour - 8) * kHour + minute; }

constexpr uint16_t kHoursAtStart = 4212;  // the unit's hours counter when the week began
constexpr int kWeekStartDay = 6;          // of May 2019
constexpr unsigned kMonth = 5;

// Power-ups: [start, end) in week minutes; every stamp of a run stays below 4096.
struct PoweredRun {
  int start;
  int end;
  uint8_t resetData;  // transponder count, bit 6: copy 1 of the configuration repaired
};
constexpr std::array<PoweredRun, 3> kRuns{{
    {at(0, 8, 0), at(2, 9, 30), 0x08},
    {at(2, 11, 45), at(4, 22, 0), 0x48},  // after a 2 h 15 min power cut
    {at(5, 6, 10), at(7, 7, 1), 0x08},
}};

// Weather and a weak transponder, as seen by the measurements.
constexpr int kShopDipStart = at(1, 14, 5), kShopDipEnd = at(1, 15, 40);
constexpr int kFadeStart = at(3, 18, 50), kFadeLoss = at(3, 19, 20), kFadeBack = at(3, 19, 55);
constexpr int kShopIndex = 6;

// Healthy MER (0.1 dB) and power (0.5 dBuV) of each transponder.
constexpr std::array<LogMeasurement, kDemoTransponders> kHealthy{
    {{124, 118}, {112, 110}, {118, 112}, {101, 104}, {109, 108}, {97, 102}, {82, 94}, {96, 100}}};

struct TimedEvent {
  sim::LogEvent event;
  int minute;              // week minute
  bool opensPage = false;  // the first entry after a power-up
};

class WeekLog {
 public:
  std::vector<TimedEvent> events;

  void run(const PoweredRun& r) {
    m_start = r.start;
    m_opensPage = true;
    add(sim::LogEvent::reset(r.resetData), r.start);
    add(sim::LogEvent::tpsNum(kDemoTransponders), r.start);
    add(sim::LogEvent::monitoring(stamp(r.start + 1), measure(r.start + 1)), r.start + 1);
    networkTime(r.start + 2);
  }

  void monitoringUntil(int from, int to) {
    for (int m = (from / kHour + 1) * kHour; m < to; m += kHour) {
      add(sim::LogEvent::monitoring(stamp(m), measure(m)), m);
      if (((m + 8 * kHour) % kDay) == 3 * kHour) networkTime(m + 2);  // the network's time at 03:02
    }
  }

  void networkTime(int m) {
    const int clock = m + 8 * kHour;
    add(sim::LogEvent::networkTime(uint8_t(stamp(m)), kMonth, unsigned(kWeekStartDay + clock / kDay),
                                   unsigned((clock % kDay) / kHour), unsigned(clock % kHour)),
        m);
  }
  void usb(int m) { add(sim::LogEvent::usbConnected(uint8_t(stamp(m))), m); }
  void sms(uint8_t kind, int m) { add(sim::LogEvent::smsProcessed(kind, uint8_t(stamp(m))), m); }
  void issue(uint16_t code, int m) { add(sim::LogEvent::issue(stamp(m), code), m); }
  void measured(uint8_t type, int m) { add(sim::LogEvent::measured(type, stamp(m), measure(m)), m); }
  void stamped(uint8_t type, int m) { add(sim::LogEvent::stamped(type, stamp(m)), m); }

 private:
  uint16_t stamp(int m) const { return uint16_t((m - m_start) & 0x0FFF); }

  void add(sim::LogEvent event, int m) {
    events.push_back({std::move(event), m, m_opensPage});
    m_opensPage = false;
  }

  static std::vector<LogMeasurement> measure(int m) {
    std::vector<LogMeasurement> out;
    for (int i = 0; i < kDemoTransponders; ++i) {
      LogMeasurement v = kHealthy[std::size_t(i)];
      // Noise of a few tenths of a dB on a daily swing (the dish warms and bends through the day).
      uint32_t h = uint32_t(m / kHour) * 2654435761u ^ uint32_t(i + 1) * 40503u;
      h ^= h >> 15;
      h *= 2246822519u;
      h ^= h >> 13;
      const double dayPhase = 2 * 3.14159265358979 * double((m + 8 * kHour) % kDay) / kDay;
      const int jitter = int(h % 7) - 3 + int(std::lround(4 * std::sin(dayPhase - 2.0)));
      int mer = v.mer + jitter;
      int power = v.power + jitter / 2;
      if (i == kShopIndex && m >= kShopDipStart && m < kShopDipEnd) mer = 52;
      if (m >= kFadeStart && m < kFadeBack) {
        const bool lost = m >= kFadeLoss;
        mer = lost ? 0 : mer / 2 - 4;
        power = lost ? 38 + jitter : power - 14;
      }
      out.push_back({uint8_t(std::clamp(mer, 0, 255)), uint8_t(std::clamp(power, 0, 255))});
    }
    return out;
  }

  int m_start = 0;
  bool m_opensPage = false;
};

std::vector<TimedEvent> weekEvents() {
  WeekLog log;
  // Commissioning: the installer connects, sets the location by SMS; a weak afternoon on SHOP.
  log.run(kRuns[0]);
  log.usb(at(0, 8, 5));
  log.sms(8, at(0, 8, 20));
  log.monitoringUntil(at(0, 8, 20), at(1, 10, 17));
  log.sms(14, at(1, 10, 17));
  log.measured(0x6, at(1, 10, 18));
  log.monitoringUntil(at(1, 10, 18), kShopDipStart + 5);
  log.measured(0x4, kShopDipStart + 5);
  log.monitoringUntil(kShopDipStart + 5, kShopDipEnd);
  log.measured(0x5, kShopDipEnd);
  log.monitoringUntil(kShopDipEnd, kRuns[0].end);

  // Back after a power cut; a rain fade takes the signal away for 35 minutes.
  log.run(kRuns[1]);
  log.monitoringUntil(kRuns[1].start + 2, kFadeStart + 22);
  log.measured(0x4, kFadeStart + 22);
  log.stamped(0x2, kFadeLoss);
  log.issue(0x8007, kFadeLoss + 1);
  log.stamped(0x3, kFadeBack);
  log.measured(0x5, kFadeBack + 1);
  log.monitoringUntil(kFadeBack + 1, kRuns[1].end);

  // Another power-up; an I2C hiccup at night, new thresholds by SMS, the installer connects.
  log.run(kRuns[2]);
  log.monitoringUntil(kRuns[2].start + 2, at(6, 2, 14));
  log.issue(0x1023, at(6, 2, 14));
  log.monitoringUntil(at(6, 2, 14), at(6, 9, 30));
  log.sms(1, at(6, 9, 30));
  log.monitoringUntil(at(6, 9, 30), at(7, 6, 55));
  log.usb(at(7, 6, 55));
  log.monitoringUntil(at(7, 6, 55), kRuns[2].end);
  return log.events;
}

bool carriesShortStamp(const sim::LogEvent& e) {
  const uint8_t type = e.bytes.empty() ? 0xFF : uint8_t(e.bytes[0] >> 4);
  return type == 0x0 || type == 0xB || type == 0xC;
}

// Writes the events into pages the way the firmware does, opening a page at each power-up and
// whenever the next entry does not fit. An entry with a short (8-bit) stamp needs an entry with a
// full stamp before it on its page, so a page never starts with one.
class PageWriter {
 public:
  explicit PageWriter(LogRingBuilder::Layout layout) : m_ring(layout) {}

  void write(const std::vector<TimedEvent>& events) {
    for (std::size_t i = 0; i < events.size(); ++i) {
      std::size_t needed = events[i].event.bytes.size();
      for (std::size_t j = i + 1; j < events.size() && carriesShortStamp(events[j].event); ++j)
        needed += events[j].event.bytes.size();
      if (events[i].opensPage || m_fill + needed > LogRingBuilder::kPageSize) openPage(events[i].minute);
      m_ring.add(events[i].event);
      m_fill += events[i].event.bytes.size();
    }
  }

  std::size_t pages() const { return m_pages; }
  const std::vector<uint8_t>& bytes() const { return m_ring.bytes(); }

 private:
  void openPage(int minute) {
    m_ring.add(sim::LogEvent::newPage(kDemoTransponders, uint16_t(kHoursAtStart + minute / kHour)));
    m_fill = LogRingBuilder::kHeaderSize;
    ++m_pages;
  }

  LogRingBuilder m_ring;
  std::size_t m_fill = LogRingBuilder::kPageSize;
  std::size_t m_pages = 0;
};

}  // namespace

std::vector<uint8_t> demoLogRing() {
  const std::vector<TimedEvent> events = weekEvents();
  PageWriter dryRun({});
  dryRun.write(events);

  // The newest page lands at ring position 2 and the sequence numbers pass 127 on the way.
  LogRingBuilder::Layout layout;
  layout.firstPage = (layout.pages + 3 - dryRun.pages() % layout.pages) % layout.pages;
  layout.firstSequence = uint8_t(128 - dryRun.pages() / 2);
  PageWriter ring(layout);
  ring.write(events);
  return ring.bytes();
}

}  // namespace demounit
