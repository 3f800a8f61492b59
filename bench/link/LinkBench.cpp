// Cost of the device link's long operations against the simulated unit: reports each way,
// virtual time at 1 ms per report, CPU per report, and the least number of reports the
// protocol allows for the same work.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CUnitLink.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "unitlink/Platform.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kPacket = 56;  // the simulated unit's bytes per packet
constexpr std::size_t kBlock = 1024;
constexpr int kRepeats = 20;

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

std::size_t packets(std::size_t bytes) { return (bytes + kPacket - 1) / kPacket; }

// Least reports to write `image` at `address` in one erase/program/verify run: one erase per
// 255 pages plus the query that waits for it, the non-blank packets and one program end, a read
// request and reply per packet, and for a firmware image the signature (sign, query, and a
// read of the two signature bytes).
std::size_t leastWriteReports(const Bytes& image, bool firmware) {
  std::size_t pages = (image.size() + kBlock - 1) / kBlock;
  std::size_t erases = (pages + 254) / 255;
  std::size_t programs = 0;
  for (std::size_t at = 0; at < image.size(); at += kPacket) {
    auto end = image.begin() + std::ptrdiff_t(std::min(image.size(), at + kPacket));
    if (std::any_of(image.begin() + std::ptrdiff_t(at), end, [](unsigned char b) { return b != 0xFF; })) ++programs;
  }
  std::size_t reports = erases * 3 + programs + (programs ? 1 : 0) + packets(image.size()) * 2;
  if (firmware) reports += 3 + 2;
  return reports;
}

Bytes firmwareImage(std::size_t size) {
  Bytes b(size);
  uint32_t x = 12345;
  for (auto& v : b) {
    x = x * 1103515245u + 12345u;
    v = static_cast<unsigned char>(x >> 16);
  }
  b[6] = b[7] = 0xFF;  // the signature goes here
  return b;
}

// Intel HEX, 32 data bytes per line, with extended linear address records.
std::string writeHex(const Bytes& image, uint32_t address) {
  std::string path = "/tmp/unitlink_bench_" + std::to_string(::getpid()) + ".hex";
  std::ofstream out(path);
  auto line = [&](unsigned count, unsigned offset, unsigned type, const unsigned char* data) {
    unsigned sum = count + (offset >> 8) + (offset & 0xFF) + type;
    char text[16];
    std::snprintf(text, sizeof text, ":%02X%04X%02X", count, offset, type);
    out << text;
    for (unsigned i = 0; i < count; ++i) {
      std::snprintf(text, sizeof text, "%02X", data[i]);
      out << text;
      sum += data[i];
    }
    std::snprintf(text, sizeof text, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    out << text;
  };
  uint32_t upper = 0xFFFFFFFF;
  for (std::size_t at = 0; at < image.size(); at += 32) {
    uint32_t a = address + uint32_t(at);
    if (a >> 16 != upper) {
      upper = a >> 16;
      unsigned char value[2] = {static_cast<unsigned char>(upper >> 8), static_cast<unsigned char>(upper)};
      line(2, 0, 4, value);
    }
    line(unsigned(std::min<std::size_t>(32, image.size() - at)), a & 0xFFFF, 0, image.data() + at);
  }
  line(0, 0, 1, nullptr);
  return path;
}

// A sector with `used` bytes of data, erased to its check trailer.
Bytes sector(std::size_t used, unsigned char fill) {
  Bytes b(kBlock, 0xFF);
  std::fill(b.begin(), b.begin() + std::ptrdiff_t(used), fill);
  b[1020] = 'O';
  b[1021] = 'K';
  return b;
}

struct Figures {
  std::size_t sent = 0, received = 0;
  uint64_t virtualMicros = 0;
  double cpuPerReportMicros = 0;
};

Figures measure(const std::function<bool()>& operation, bool& ok) {
  auto unit = sim::makeBootloaderUnit();
  unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
  unitlink::setClock(unit->sharedClock());
  CUnitLink& link = CUnitLink::getInstance();
  link.connect(false);

  Figures f;
  double cpu = 0;
  ok = true;
  for (int i = 0; i < kRepeats; ++i) {
    unit->clearReports();
    uint64_t before = unit->clock().nowMicros();
    double cpuBefore = cpuSeconds();
    ok = operation() && ok;
    cpu += cpuSeconds() - cpuBefore;
    f.virtualMicros = unit->clock().nowMicros() - before;
  }
  for (const auto& r : unit->reports()) (r.direction == sim::Direction::ToUnit ? f.sent : f.received)++;
  f.cpuPerReportMicros = cpu / kRepeats / double(f.sent + f.received) * 1e6;
  link.disconnect();
  unitlink::setHidBackend(nullptr);
  unitlink::setClock(nullptr);
  return f;
}

void print(const char* name, const Figures& f, std::size_t least, bool ok) {
  std::printf("%-34s %7zu %8zu %8zu %10.3f %8.2f %8zu %7.2f%s\n", name, f.sent, f.received, f.sent + f.received,
              double(f.virtualMicros) / 1e6, f.cpuPerReportMicros, least,
              double(f.sent + f.received) / double(least), ok ? "" : "  FAILED");
}

}  // namespace

int main() {
  CUnitLink& link = CUnitLink::getInstance();
  std::printf("%-34s %7s %8s %8s %10s %8s %8s %7s\n", "operation", "sent", "received", "reports", "virtual s",
              "CPU us/r", "least", "ratio");
  bool ok = false;

  Bytes firmware = firmwareImage(124 * kBlock);
  std::string hex = writeHex(firmware, 0x1000);
  Figures f = measure([&] { return link.loadFile(hex); }, ok);
  print("firmware 124 KB at 0x1000 (HEX)", f, leastWriteReports(firmware, true), ok);
  std::remove(hex.c_str());

  Bytes general = sector(300, 0x41), transponders = sector(32 * 18, 0x22);
  f = measure(
      [&] {
        return link.writeBinary(general, 0xE000) && link.writeBinary(general, 0xE800) &&
               link.writeBinary(transponders, 0xE400) && link.writeBinary(transponders, 0xEC00);
      },
      ok);
  Bytes allFour;
  for (const Bytes* s : {&general, &transponders, &general, &transponders}) allFour.insert(allFour.end(), s->begin(), s->end());
  print("configuration, four sectors", f, leastWriteReports(allFour, false), ok);

  Bytes log(48 * kBlock);
  f = measure([&] { return link.readLog(log); }, ok);
  print("log read 48 KB", f, packets(log.size()) * 2, ok);

  Bytes cleared(48 * kBlock, 0xFF);
  f = measure([&] { return link.writeBinary(cleared, 0x13000); }, ok);
  print("log clear 48 KB", f, leastWriteReports(cleared, false), ok);

  std::printf("\nvirtual time: 1 ms per report on the simulated unit (%zu bytes per packet);\n"
              "CPU per report: library and simulator together, mean of %d runs.\n",
              kPacket, kRepeats);
  return 0;
}
