/*
 * Provides the shared helpers that the benchmarks' figures rely on. CPU time comes from
 * clock_gettime. A deterministic image comes from a linear congruential generator, with bytes 6
 * and 7 erased to 0xFF. That image can be written to a /tmp Intel HEX file named after the process
 * id. writeCounts walks each 1024-byte block in packet-sized steps, skipping all-0xFF packets and
 * counting runs of data packets. From those counts it derives the least number of reports and a
 * floor of bytes per 58-byte report.
 */
#include "BenchSupport.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace bench {

namespace {

constexpr std::size_t kBlock = 1024;
constexpr std::size_t kDataArea = 58;  // data bytes of one report

double seconds(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Integer ceiling: (100, 58) gives 2, and (116, 58) gives 2.
std::size_t divideUp(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

// An empty range counts as blank, since all_of is true on no elements.
bool blank(const unsigned char* from, const unsigned char* to) {
  return std::all_of(from, to, [](unsigned char b) { return b == 0xFF; });
}

}  // namespace

double processCpuSeconds() { return seconds(CLOCK_PROCESS_CPUTIME_ID); }
double threadCpuSeconds() { return seconds(CLOCK_THREAD_CPUTIME_ID); }

Bytes firmwareImage(std::size_t size) {
  Bytes b(size);
  uint32_t x = 12345;
  for (auto& v : b) {
    // Uses a fixed seed, so every call with the same size yields the same bytes.
    x = x * 1103515245u + 12345u;
    v = static_cast<unsigned char>(x >> 16);
  }
  if (size > 7) b[6] = b[7] = 0xFF;  // the signature goes here
  return b;
}

std::string writeIntelHex(const Bytes& image, uint32_t address) {
  // The path depends only on the process id, so a second call in the same process overwrites the
  // first file.
  std::string path = "/tmp/vestrano_bench_" + std::to_string(::getpid()) + ".hex";
  std::ofstream out(path);
  auto line = [&](unsigned count, unsigned offset, unsigned type, const unsigned char* data) {
    // The Intel HEX checksum is the two's complement of the low byte of the record's byte sum. For
    // example, a sum of 0x1F3 gives 0x100 − 0xF3 = 0x0D.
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
  // This starting value never equals a real upper half, so the first line is always preceded by an
  // extended linear address record.
  uint32_t upper = 0xFFFFFFFF;
  for (std::size_t at = 0; at < image.size(); at += 32) {
    uint32_t a = address + uint32_t(at);
    if (a >> 16 != upper) {
      upper = a >> 16;
      unsigned char value[2] = {static_cast<unsigned char>(upper >> 8), static_cast<unsigned char>(upper)};
      line(2, 0, 4, value);
    }
    // The final line carries only the bytes left, for example 16 when the size is 1040.
    line(unsigned(std::min<std::size_t>(32, image.size() - at)), a & 0xFFFF, 0, image.data() + at);
  }
  line(0, 0, 1, nullptr);
  out.flush();
  if (!out) {
    std::remove(path.c_str());
    return {};
  }
  return path;
}

// Per block: the erase, the query that waits for it and its reply; one program report per
// non-blank packet and one program end per run of them (a block with none still ends once);
// a read request and its reply per packet of the verify.
WriteCounts writeCounts(const Bytes& image, std::size_t packet, bool signedImage) {
  WriteCounts c;
  std::size_t toUnit = 0, fromUnit = 0;
  for (std::size_t block = 0; block < image.size(); block += kBlock) {
    std::size_t programs = 0, runs = 0;
    bool inRun = false;
    for (std::size_t at = 0; at < kBlock; at += packet) {
      // The end of a packet is clipped to the block and the image. Packets past the image's end
      // have from ≥ to, so they count as blank.
      const std::size_t from = block + at, to = std::min({block + at + packet, block + kBlock, image.size()});
      const bool data = from < to && !blank(image.data() + from, image.data() + to);
      if (data) {
        ++programs;
        toUnit += to - from;
        if (!inRun) ++runs;
      }
      // A blank packet closes the current run, so each stretch of adjacent data packets costs one
      // program end.
      inRun = data;
    }
    const std::size_t reads = divideUp(kBlock, packet);
    // The 3 covers the erase, its query and the reply. Each verify packet adds a request and a
    // reply, so a 64-byte packet adds 2 × 16.
    c.least += 3 + programs + std::max<std::size_t>(runs, 1) + 2 * reads;
    fromUnit += kBlock;
  }
  if (signedImage) {
    c.least += 3 + 2 * divideUp(kBlock, packet);
    fromUnit += kBlock;
  }
  // Bytes to the unit count only non-blank packets. Bytes from the unit count each whole block
  // read back.
  c.floor = divideUp(toUnit, kDataArea) + divideUp(fromUnit, kDataArea);
  return c;
}

WriteCounts readCounts(std::size_t bytes, std::size_t packet) {
  // A read costs a request and a reply per packet. The floor is the bytes divided by 58, rounded
  // up.
  return {2 * divideUp(bytes, packet), divideUp(bytes, kDataArea)};
}

}  // namespace bench
