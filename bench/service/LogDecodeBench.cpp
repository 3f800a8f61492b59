// CPU of reading the event log once it is in memory: decoding a 48 KB ring into records and
// dating them, as the worker does (list reserved, decoded, trimmed, dated), with the trace off.
// Rings: every slot used by a two-byte entry (the most records a ring can hold, one network time
// a page), and the week of the demo unit. The "fresh memory" runs give every list new pages from
// the kernel, as the worker's first read in a process gets them.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <vector>

#include "demo/DemoLogWeek.h"
#include "sim/log/LogRingBuilder.h"
#include "service/log/LogDecoder.h"
#include "service/log/LogFormat.h"

using namespace vestrano;

namespace {

// 48 pages, each opened by a network time (4 bytes) and filled with 508 signal entries.
std::vector<uint8_t> fullRing() {
  std::vector<sim::LogEvent> events;
  uint16_t stamp = 0;
  for (std::size_t page = 0; page < sim::LogRingBuilder::kPages; ++page) {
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

void decodeAndDate(benchmark::State& state, const std::vector<uint8_t>& ring) {
  std::size_t records = 0;
  for (auto _ : state) {
    std::vector<uint8_t> work = ring;
    QList<LogMsg> list;
    list.reserve(qsizetype(eventlog::kMaxRecords));
    eventlog::decodeLogRing(work, &list, eventlog::LogTrace::silent());
    list.squeeze();
    LogMsg::updateListTime(list);
    records = std::size_t(list.size());
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["records"] = double(records);
}

void BM_FullRing(benchmark::State& state) {
  static const std::vector<uint8_t> ring = fullRing();
  decodeAndDate(state, ring);
}

void BM_DemoWeek(benchmark::State& state) {
  static const std::vector<uint8_t> ring = demounit::demoLogRing();
  decodeAndDate(state, ring);
}

// Large blocks mapped fresh on every allocation from here on (no reuse of freed heap).
void BM_FullRingFreshMemory(benchmark::State& state) {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 0);
  BM_FullRing(state);
}

}  // namespace

BENCHMARK(BM_FullRing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoWeek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRingFreshMemory)->Unit(benchmark::kMillisecond);
