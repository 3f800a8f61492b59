// Cost of the device link's long operations against the simulated unit: reports each way,
// virtual time at 1 ms per report, CPU per report, and beside them the least number of reports
// that the erase/program/verify sequence allows for the same work and the floor of the link
// itself (the bytes moved at 58 a report).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CUnitLink.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "unitlink/Platform.h"

namespace {

using bench::Bytes;

// Matches the packet size passed to the count helpers, so "least" describes the same packets the
// simulated unit uses.
constexpr std::size_t kPacket = 56;  // the simulated unit's bytes per packet
constexpr std::size_t kBlock = 1024;
constexpr int kRepeats = 20;

// A sector with `used` bytes of data, erased to its check trailer.
Bytes sector(std::size_t used, unsigned char fill) {
  Bytes b(kBlock, 0xFF);
  std::fill(b.begin(), b.begin() + std::ptrdiff_t(used), fill);
  // A check trailer at bytes 1020–1021. used must stay within the 1024-byte block.
  b[1020] = 'O';
  b[1021] = 'K';
  return b;
}

struct Figures {
  std::size_t sent = 0, received = 0;
  uint64_t virtualMicros = 0;
  double cpuPerReportMin = 0, cpuPerReportMedian = 0;  // µs, over the repeats
};

Figures measure(const std::function<bool()>& operation, bool& ok) {
  // A fresh unit per measurement, so no state or recorded reports carry over from the previous
  // operation.
  auto unit = sim::makeBootloaderUnit();
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
  unitlink::setClock(unit->sharedClock());
  CUnitLink& link = CUnitLink::getInstance();
  link.connect(false);

  Figures f;
  std::vector<double> cpu;
  ok = true;
  for (int i = 0; i < kRepeats; ++i) {
    // Cleared at each repeat, so the reports counted after the loop are those of the last run
    // only.
    unit->clearReports();
    uint64_t before = unit->clock().nowMicros();
    double cpuBefore = bench::threadCpuSeconds();
    // The operation runs first, so every repeat happens even after a failure, and ok stays false
    // once any run fails.
    ok = operation() && ok;
    cpu.push_back(bench::threadCpuSeconds() - cpuBefore);
    // Overwritten each repeat, so this holds the last run's virtual time.
    f.virtualMicros = unit->clock().nowMicros() - before;
  }
  for (const auto& r : unit->reports()) (r.direction == sim::Direction::ToUnit ? f.sent : f.received)++;
  std::sort(cpu.begin(), cpu.end());
  const double reports = double(f.sent + f.received);
  // CPU seconds per report scaled to µs. For example, 0.004 s over 2000 reports gives 2 µs. The
  // minimum and median come from the sorted repeats.
  f.cpuPerReportMin = cpu.front() / reports * 1e6;
  f.cpuPerReportMedian = cpu[cpu.size() / 2] / reports * 1e6;
  link.disconnect();
  // Clears the globals so the next measurement or main's exit starts without this unit.
  unitlink::setHidBackend(nullptr);
  unitlink::setClock(nullptr);
  return f;
}

void print(const char* name, const Figures& f, bench::WriteCounts counts, bool ok) {
  const std::size_t reports = f.sent + f.received;
  // The ratio column is reports actually used over the least the sequence allows; 1.00 means none
  // were wasted.
  std::printf("%-34s %7zu %8zu %8zu %10.3f %5.2f/%-5.2f %8zu %7.2f %8zu%s\n", name, f.sent, f.received, reports,
              double(f.virtualMicros) / 1e6, f.cpuPerReportMin, f.cpuPerReportMedian, counts.least,
              double(reports) / double(counts.least), counts.floor, ok ? "" : "  FAILED");
}

}  // namespace

int main() {
  CUnitLink& link = CUnitLink::getInstance();
  unitlink::setTraceSink([](const char*) {});
  std::printf("%-34s %7s %8s %8s %10s %11s %8s %7s %8s\n", "operation", "sent", "received", "reports", "virtual s",
              "CPU us/r", "least", "ratio", "floor");
  bool ok = false;

  Bytes firmware = bench::firmwareImage(124 * kBlock);
  std::string hex = bench::writeIntelHex(firmware, 0x1000);
  // The HEX file is written once and removed after its measurement.
  Figures f = measure([&] { return link.loadFile(hex); }, ok);
  print("firmware 124 KB at 0x1000 (HEX)", f, bench::writeCounts(firmware, kPacket, true), ok);
  std::remove(hex.c_str());

  Bytes general = sector(300, 0x41), transponders = sector(32 * 18, 0x22);
  f = measure(
      [&] {
        return link.writeBinary(general, 0xE000) && link.writeBinary(general, 0xE800) &&
               link.writeBinary(transponders, 0xE400) && link.writeBinary(transponders, 0xEC00);
      },
      ok);
  Bytes allFour;
  // Concatenated in the order written (general, transponders, general, transponders), 4096 bytes,
  // so writeCounts sees the same data as the four writes.
  for (const Bytes* s : {&general, &transponders, &general, &transponders}) allFour.insert(allFour.end(), s->begin(), s->end());
  print("configuration, four sectors", f, bench::writeCounts(allFour, kPacket, false), ok);

  Bytes log(48 * kBlock);
  f = measure([&] { return link.readLog(log); }, ok);
  print("log read 48 KB", f, bench::readCounts(log.size(), kPacket), ok);

  // Writing 48 KB of 0xFF, the erased value, at the log address.
  Bytes cleared(48 * kBlock, 0xFF);
  f = measure([&] { return link.writeBinary(cleared, 0x13000); }, ok);
  print("log clear 48 KB", f, bench::writeCounts(cleared, kPacket, false), ok);

  std::printf("\nvirtual time: 1 ms per report on the simulated unit (%zu bytes per packet);\n"
              "CPU per report: library and simulator together (this thread), min/median of %d runs.\n"
              "least: reports the sequence needs (per block: erase, query and reply, non-blank program\n"
              "packets, a program end per run, verify reads; the signature page of a firmware image).\n"
              "floor: the bytes moved, 58 a report, each way.\n",
              kPacket, kRepeats);
  // Resets the sink silenced at the start of main.
  unitlink::setTraceSink(nullptr);
  return 0;
}
