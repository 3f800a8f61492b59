// CPU of reading the event log once it is in memory: a ring decoded into records and dated, the
// way the worker does it (the list grows as records come; trace off). Rings: a quarter, half and
// all of the 48 pages, every slot used by a two-byte entry (one network time a page, the most
// records a ring holds), and the demo unit's week. Prints min / median wall time of many runs,
// the page faults of the first run and of the later ones, and how the time grows with the ring.
// The path that reserved a full ring and trimmed the list afterwards is measured beside it.
//   build/bench/service/bench_log [runs]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "demo/DemoLogWeek.h"
#include "service/log/LogDecoder.h"
#include "service/log/LogFormat.h"
#include "sim/log/LogRingBuilder.h"

using namespace vestrano;

namespace {

// `pages` pages, each opened by a network time (4 bytes) and filled with 508 signal entries; the
// rest of the 48 erased.
std::vector<uint8_t> ringOf(std::size_t pages) {
  std::vector<sim::LogEvent> events;
  uint16_t stamp = 0;
  for (std::size_t page = 0; page < pages; ++page) {
    events.push_back(sim::LogEvent::newPage());
    events.push_back(sim::LogEvent::networkTime(uint8_t(stamp), 1 + unsigned(page % 12), 1 + unsigned(page % 28),
                                                unsigned(page % 24), 0));
    for (int i = 0; i < 508; ++i) {
      stamp = uint16_t((stamp + 1) & 0xFFF);
      events.push_back(i % 2 ? sim::LogEvent::signalBack(stamp) : sim::LogEvent::signalLoss(stamp));
    }
  }
  return sim::buildLogRing(events);
}

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The worker's path: the list grows with the records.
QList<LogMsg> workerPath(std::vector<uint8_t>& ring) {
  QList<LogMsg> list;
  eventlog::decodeLogRing(ring, &list, eventlog::LogTrace::silent());
  LogMsg::updateListTime(list);
  return list;
}

// The earlier path: room for a full ring reserved, then trimmed to the records.
QList<LogMsg> reserveThenTrim(std::vector<uint8_t>& ring) {
  QList<LogMsg> list;
  list.reserve(qsizetype(eventlog::kMaxRecords));
  eventlog::decodeLogRing(ring, &list, eventlog::LogTrace::silent());
  list.squeeze();
  LogMsg::updateListTime(list);
  return list;
}

struct Figures {
  qsizetype records = 0;
  double minMs = 0, medianMs = 0;
  long firstFaults = 0, laterFaults = 0;  // page faults of the first run, median of the others
};

// The list of one read stays while the next is decoded, as the Log tab keeps showing it.
Figures measure(const std::vector<uint8_t>& ring, int runs, const std::function<QList<LogMsg>(std::vector<uint8_t>&)>& path) {
  Figures f;
  QList<LogMsg> shown;
  std::vector<double> times;
  std::vector<long> faults;
  for (int i = 0; i < runs; ++i) {
    std::vector<uint8_t> work = ring;  // decoding marks the pages it consumed
    const long faultsBefore = minorFaults();
    const auto start = std::chrono::steady_clock::now();
    QList<LogMsg> list = path(work);
    const auto stop = std::chrono::steady_clock::now();
    f.records = list.size();
    shown = std::move(list);
    faults.push_back(minorFaults() - faultsBefore);
    times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  f.firstFaults = faults.front();
  std::vector<long> later(faults.begin() + 1, faults.end());
  std::sort(later.begin(), later.end());
  f.laterFaults = later.empty() ? 0 : later[later.size() / 2];
  std::sort(times.begin(), times.end());
  f.minMs = times.front();
  f.medianMs = times[times.size() / 2];
  return f;
}

void print(const char* name, const Figures& f) {
  std::printf("%-34s %7lld %9.3f %9.3f %8ld %8ld\n", name, static_cast<long long>(f.records), f.minMs, f.medianMs,
              f.firstFaults, f.laterFaults);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 41;
  const std::vector<uint8_t> quarter = ringOf(12), half = ringOf(24), full = ringOf(48);
  const std::vector<uint8_t> week = demounit::demoLogRing();

  std::printf("%-34s %7s %9s %9s %8s %8s\n", "decode + dating", "records", "min ms", "median ms", "faults1",
              "faults");
  // The first run of a process gets its pages from the kernel: the week goes first so that the
  // full ring's first run shows what the worker's first read of a full log costs.
  const Figures w = measure(week, runs, workerPath);
  const Figures f = measure(full, runs, workerPath);
  const Figures h = measure(half, runs, workerPath);
  const Figures q = measure(quarter, runs, workerPath);
  print("worker's path, demo week", w);
  print("worker's path, full ring (48 pages)", f);
  print("worker's path, half ring (24 pages)", h);
  print("worker's path, quarter ring (12)", q);
  print("reserve-then-trim, full ring", measure(full, runs, reserveThenTrim));
  print("reserve-then-trim, half ring", measure(half, runs, reserveThenTrim));
  std::printf("\ngrowth of the worker's path (median): half/quarter x%.2f, full/half x%.2f, full/quarter x%.2f"
              " (records x%.2f, x%.2f, x%.2f)\n",
              h.medianMs / q.medianMs, f.medianMs / h.medianMs, f.medianMs / q.medianMs,
              double(h.records) / double(q.records), double(f.records) / double(h.records),
              double(f.records) / double(q.records));
  std::printf("%d runs each; faults1: minor page faults of a path's first run, faults: median of the others.\n", runs);
  return 0;
}
