// Cost of tuning on the simulated unit: USB frames out and in, and virtual time (1 ms modelled
// latency per report plus the driver's sleeps) for a first tune (initialisation with the 12 KB
// microcode, then tuning and the first lock check), a later tune and a signal reading. The
// frame counts are the minimum the protocol allows: one frame per register access, a read is a
// frame out and a reply in. CPU time per operation is what Google Benchmark measures.
#include <benchmark/benchmark.h>

#include <memory>

#include "CUnitLink.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "sim/demod/SimAdc.h"
#include "sim/demod/SimDemod.h"
#include "unitlink/Platform.h"

namespace {

struct Bench {
  std::shared_ptr<sim::SimUnit> unit;

  Bench() {
    unitlink::setTraceSink([](const char*) {});
    CUnitLink::getInstance().disconnect();
    unit = sim::makeBootloaderUnit();
    unit->attach(std::make_shared<sim::SimDemod>());
    unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
    unitlink::setClock(unit->sharedClock());
    CUnitLink::getInstance().connect(false);
    unit->clearReports();
  }
  ~Bench() {
    CUnitLink::getInstance().disconnect();
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
    unitlink::setTraceSink(nullptr);
  }
};

tp_t typicalRecord() {
  tp_t tp{};
  tp.frequency = 1200;
  tp.symbolRate = 27500;
  return tp;
}

struct Cost {
  uint64_t out = 0;
  uint64_t in = 0;
  uint64_t i2cWrites = 0;
  uint64_t i2cReads = 0;
};

Cost costOf(const sim::SimUnit& unit) {
  Cost c;
  for (const auto& r : unit.reports()) {
    if (r.direction == sim::Direction::ToUnit) {
      ++c.out;
      c.i2cWrites += r.command() == 0x20;
      c.i2cReads += r.command() == 0x21;
    } else {
      ++c.in;
    }
  }
  return c;
}

void report(benchmark::State& state, const Cost& c, uint64_t virtualMicros) {
  state.counters["frames_out"] = double(c.out);
  state.counters["frames_in"] = double(c.in);
  state.counters["i2c_writes"] = double(c.i2cWrites);
  state.counters["i2c_reads"] = double(c.i2cReads);
  state.counters["virtual_ms"] = virtualMicros / 1000.0;
}

// Initialisation, microcode, tuning and lock checks until the first one that sees the lock.
void BM_FirstTune(benchmark::State& state) {
  Cost cost;
  uint64_t virtualMicros = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<Bench>();
    tp_t tp = typicalRecord();
    uint64_t start = bench->unit->clock().nowMicros();
    state.ResumeTiming();
    bool locked = CUnitLink::getInstance().tune(tp);
    state.PauseTiming();
    if (!locked) state.SkipWithError("no lock");
    cost = costOf(*bench->unit);
    virtualMicros = bench->unit->clock().nowMicros() - start;
    bench.reset();
    state.ResumeTiming();
  }
  report(state, cost, virtualMicros);
}
BENCHMARK(BM_FirstTune)->Unit(benchmark::kMillisecond);

// A later tune: tuning and lock checks only.
void BM_Retune(benchmark::State& state) {
  Bench bench;
  tp_t tp = typicalRecord();
  CUnitLink::getInstance().tune(tp);
  Cost cost;
  uint64_t virtualMicros = 0;
  for (auto _ : state) {
    bench.unit->clearReports();
    uint64_t start = bench.unit->clock().nowMicros();
    if (!CUnitLink::getInstance().tune(tp)) state.SkipWithError("no lock");
    cost = costOf(*bench.unit);
    virtualMicros = bench.unit->clock().nowMicros() - start;
  }
  report(state, cost, virtualMicros);
}
BENCHMARK(BM_Retune)->Unit(benchmark::kMillisecond);

void BM_SignalStatus(benchmark::State& state) {
  Bench bench;
  tp_t tp = typicalRecord();
  CUnitLink::getInstance().tune(tp);
  Cost cost;
  uint64_t virtualMicros = 0;
  for (auto _ : state) {
    bench.unit->clearReports();
    uint64_t start = bench.unit->clock().nowMicros();
    float level = 0;
    CUnitLink::getInstance().signalStatus(&level);
    benchmark::DoNotOptimize(level);
    cost = costOf(*bench.unit);
    virtualMicros = bench.unit->clock().nowMicros() - start;
  }
  report(state, cost, virtualMicros);
}
BENCHMARK(BM_SignalStatus)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
