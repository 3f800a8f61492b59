// Wall time of the device link through the real hidapi library and an emulated /dev/hidraw node,
// beside the same operations against the in-process simulated unit (wall time and the virtual
// time that models 1 ms per report), and the CPU time spent meanwhile: by the calling thread
// (the library waiting for replies) and by the whole process (the emulated unit included).
// Run: umockdev-wrapper bench_hidraw [repeats]
#include <hidapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CUnitLink.h"
#include "HidrawUnit.h"
#include "MockEnvironment.h"
#include "sim/bootloader/SimBootloader.h"
#include "unitlink/Platform.h"
#include "unitlink/link/Commands.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

// Bytes per configuration sector, as built by sector().
constexpr std::size_t kSector = 1024;
// Samples for the raw query round trips, and repeats of the one-packet read.
constexpr int kRoundTrips = 2000;
// Reply delay used for the paced hidraw run.
constexpr std::chrono::microseconds kUsbFrame{1000};

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Spread {
  double median = 0, p90 = 0, p99 = 0, mean = 0;
};

// Sorted-index percentiles without interpolation. With 2000 samples the median, p90 and p99 are
// indexes 1000, 1800 and 1980. With 5 samples they are indexes 2, 4 and 4, so p90 and p99 are both
// the slowest run. Empty input gives all zeros.
Spread spreadOf(std::vector<double> samples) {
  Spread s;
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  s.median = samples[samples.size() / 2];
  s.p90 = samples[samples.size() * 9 / 10];
  s.p99 = samples[samples.size() * 99 / 100];
  for (double v : samples) s.mean += v;
  s.mean /= double(samples.size());
  return s;
}

// A sector with `used` bytes of data, erased up to its check trailer.
Bytes sector(std::size_t used, unsigned char fill) {
  // used must not exceed kSector. Bytes 1020 and 1021 are overwritten by the trailer even if used
  // reaches them.
  Bytes b(kSector, 0xFF);
  std::fill(b.begin(), b.begin() + std::ptrdiff_t(used), fill);
  b[1020] = 'O';
  b[1021] = 'K';
  return b;
}

CUnitLink& link() { return CUnitLink::getInstance(); }

bool writeConfiguration() {
  // Built once and reused by every run: two 300-byte sectors and two 576-byte (32 × 18) sectors,
  // written at four addresses.
  static const Bytes general = sector(300, 0x41), transponders = sector(32 * 18, 0x22);
  return link().writeBinary(general, 0xE000) && link().writeBinary(general, 0xE800) &&
         link().writeBinary(transponders, 0xE400) && link().writeBinary(transponders, 0xEC00);
}

bool readLog() {
  // A buffer of 48 sectors that readLog fills.
  Bytes log(48 * kSector);
  return link().readLog(log);
}

std::string g_firmwareHex;  // written by main, removed at the end

// Fails without touching the link if main has not written the HEX file.
bool updateFirmware() { return !g_firmwareHex.empty() && link().loadFile(g_firmwareHex); }

bool readOnePacket() {
  Bytes packet(56);
  return link().readBinary(0xE000, unsigned(packet.size()), packet);
}

struct Operation {
  const char* name;
  std::function<bool()> run;
  int repeats;
};

struct Figures {
  Spread wallMicros;
  double threadCpuShare = 0;   // CPU time of the calling thread / wall time, all runs
  double processCpuShare = 0;  // CPU time of the process / wall time, all runs
  double reports = 0;          // per run, both directions
  double virtualMicros = 0;    // in-process only
  bool ok = true;
};

// Repeats op through the hidapi backend that the caller has set up and connected. Reports are
// cleared before each run, so f.reports ends as the count of the last run only.
Figures throughHidraw(hidraw::HidrawUnit& device, const Operation& op) {
  Figures f;
  std::vector<double> wall;
  double threadCpu = 0, processCpu = 0, wallTotal = 0;
  for (int i = 0; i < op.repeats; ++i) {
    {
      // The unit's report list is accessed only under its mutex, here and after the run, because
      // the emulated unit records reports outside this call.
      std::lock_guard guard(device.unit().mutex());
      device.unit().clearReports();
    }
    const double threadBefore = bench::threadCpuSeconds(), processBefore = bench::processCpuSeconds();
    auto start = Clock::now();
    // op.run() comes first, so every repeat still runs after an earlier failure, and any failure
    // keeps ok false.
    f.ok = op.run() && f.ok;
    wall.push_back(microsSince(start));
    threadCpu += bench::threadCpuSeconds() - threadBefore;
    processCpu += bench::processCpuSeconds() - processBefore;
    // The CPU shares below divide by total wall seconds. For example, 0.02 s thread CPU over 0.1 s
    // wall gives 0.2.
    wallTotal += wall.back() * 1e-6;
    std::lock_guard guard(device.unit().mutex());
    f.reports = double(device.unit().reports().size());
  }
  f.wallMicros = spreadOf(wall);
  f.threadCpuShare = threadCpu / wallTotal;
  f.processCpuShare = processCpu / wallTotal;
  return f;
}

Figures inProcess(const Operation& op) {
  // Each call makes a fresh unit and replaces the backend and clock, so main must restore the
  // hidapi ones before the next hidraw run.
  auto unit = sim::makeBootloaderUnit();
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
  unitlink::setClock(unit->sharedClock());
  Figures f;
  f.ok = link().connect(false);
  std::vector<double> wall;
  for (int i = 0; i < op.repeats; ++i) {
    unit->clearReports();
    uint64_t virtualBefore = unit->clock().nowMicros();
    auto start = Clock::now();
    f.ok = op.run() && f.ok;
    wall.push_back(microsSince(start));
    // Overwritten each run, so like reports it holds the last run's virtual time.
    f.virtualMicros = double(unit->clock().nowMicros() - virtualBefore);
    f.reports = double(unit->reports().size());
  }
  f.wallMicros = spreadOf(wall);
  link().disconnect();
  return f;
}

// hidapi alone on the node: one query request and its reply, without the library.
Spread rawRoundTrips(bool& ok) {
  std::vector<double> samples;
  // No serial filter: the first device with the link's vendor and product id is opened.
  hid_device* handle = hid_open(unitlink::kVendorId, unitlink::kProductId, nullptr);
  ok = handle != nullptr;
  if (!handle) return {};
  // Non-blocking, so the loop below spins on hid_read returning 0 until the reply arrives. The
  // timing includes that spin.
  hid_set_nonblocking(handle, 1);
  unitlink::Request query = unitlink::makeRequest(unitlink::CmdQuery);
  unitlink::Reply reply{};
  for (int i = 0; i < kRoundTrips && ok; ++i) {
    auto start = Clock::now();
    ok = hid_write(handle, query.data(), query.size()) == int(query.size());
    int n = 0;
    // A negative return ends the spin with n below zero, and the check after the sample then marks
    // ok false.
    while (ok && (n = hid_read(handle, reply.data(), reply.size())) == 0) {
    }
    samples.push_back(microsSince(start));
    // A reply passes only if it has full length and echoes the query command in byte 0. The loop
    // stops at the first failure.
    ok = ok && n == int(reply.size()) && reply[0] == unitlink::CmdQuery;
  }
  hid_close(handle);
  return spreadOf(samples);
}

}  // namespace

int main(int argc, char** argv) {
  // A non-zero value means the mocked device environment is missing; that value is returned as the
  // exit code.
  if (int skip = hidraw::skipUnlessMocked(argv[0])) return skip;
  // A non-numeric or zero argument gives atoi 0 or less, clamped to 1 repeat.
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  // An empty sink keeps trace text out of the table.
  unitlink::setTraceSink([](const char*) {});

  hidraw::HidrawUnit device;
  if (!device.plug()) {
    std::fprintf(stderr, "cannot plug the emulated unit\n");
    return 1;
  }

  // A 124-sector image written as Intel HEX at 0x1000. The file path is kept in g_firmwareHex and
  // removed before exit.
  g_firmwareHex = bench::writeIntelHex(bench::firmwareImage(124 * kSector), 0x1000);
  bool ok = false;
  Spread raw = rawRoundTrips(ok);
  std::printf(
      "hidapi alone, query and reply (%d round trips): median %.0f us, p90 %.0f us, p99 %.0f us, mean %.0f "
      "us%s\n\n",
      kRoundTrips, raw.median, raw.p90, raw.p99, raw.mean, ok ? "" : "  FAILED");

  const Operation operations[] = {
      {"one packet read (56 bytes)", readOnePacket, kRoundTrips},
      {"configuration, four sectors", writeConfiguration, repeats},
      {"log read 48 KB", readLog, repeats},
      {"firmware 124 KB (HEX)", updateFirmware, repeats},
  };

  std::printf("%-30s %8s %10s %10s %9s | %10s %8s %8s | %8s %10s %10s\n", "operation", "reports", "hidraw ms",
              "p90 ms", "us/report", "1 ms: ms", "CPU lib", "CPU all", "reports", "in-proc us", "virtual ms");
  auto overHidraw = [&](const Operation& op, std::chrono::microseconds replyLatency, bool& connected) {
    device.setReplyLatency(replyLatency);
    // Set on each call because inProcess leaves the simulated backend and clock installed.
    unitlink::setHidBackend(unitlink::hidapiBackend());
    unitlink::setClock(unitlink::systemClock());
    // connected collects connect failures across both hidraw runs of an operation.
    connected = link().connect(false) && connected;
    Figures f = throughHidraw(device, op);
    link().disconnect();
    return f;
  };
  for (const Operation& op : operations) {
    bool connected = true;
    Figures real = overHidraw(op, std::chrono::microseconds(0), connected);
    // The same operation again with each reply delayed by one USB frame. Its CPU shares are the
    // ones printed.
    Figures paced = overHidraw(op, kUsbFrame, connected);
    Figures local = inProcess(op);
    // us/report divides the median wall time by the last run's report count.
    std::printf("%-30s %8.0f %10.3f %10.3f %9.1f | %10.3f %7.1f%% %7.1f%% | %8.0f %10.1f %10.3f%s\n", op.name,
                real.reports, real.wallMicros.median / 1000, real.wallMicros.p90 / 1000,
                real.wallMicros.median / real.reports, paced.wallMicros.median / 1000,
                100 * paced.threadCpuShare, 100 * paced.processCpuShare, local.reports,
                local.wallMicros.median, local.virtualMicros / 1000,
                connected && real.ok && paced.ok && local.ok ? "" : "  FAILED");
  }
  // Leaves the emulated unit and the link's global backend and clock back at their defaults before
  // exit.
  device.setReplyLatency(std::chrono::microseconds(0));
  unitlink::setHidBackend(nullptr);
  unitlink::setClock(nullptr);
  std::remove(g_firmwareHex.c_str());
  std::printf(
      "\nhidraw: real hidapi, emulated node, wall time (median of %d runs; the packet read of %d).\n"
      "1 ms: the same with each reply handed over 1 ms after its request, as a real unit answers;\n"
      "wall time, and the CPU time meanwhile over wall time: of the calling thread (the library,\n"
      "hidapi and the emulation's system calls: CPU lib) and of the whole process (CPU all).\n"
      "in-process: simulated unit backend, wall time, and virtual time at 1 ms per report.\n",
      repeats, kRoundTrips);
  return 0;
}
