// The decoder over random and hostile 48 KB rings: it must stay inside the buffer (checked by the
// sanitizers), terminate, and never produce more records than a ring can hold.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "service/log/LogDecoder.h"
#include "service/log/LogFormat.h"
#include "service/log/LogFuzz.h"
#include "service/log/LogMsg.h"

namespace ev = vestrano::eventlog;
using vestrano::LogMsg;

namespace {

constexpr std::size_t kMaxEntriesPerPage = (ev::kPageSize - ev::kPageHeaderSize) / ev::kEntryHeaderSize;

void decodeAndCheck(std::vector<uint8_t> ring, const char* what) {
  const bool hasWrittenPage = ev::findOldestPage(ring) >= 0;
  QList<LogMsg> records;
  const bool ok = ev::decodeLogRing(ring, &records, ev::LogTrace::silent());
  EXPECT_EQ(ok, hasWrittenPage) << what;
  EXPECT_LE(std::size_t(records.size()), ev::kPageCount * kMaxEntriesPerPage) << what;
  LogMsg::updateListTime(records);
  for (const auto& record : records) {
    EXPECT_EQ(record.m_mer.size(), record.m_pwr.size());
    EXPECT_LE(record.m_mer.size(), 32);
    (void)record.toListItem();
  }
}

std::vector<uint8_t> filled(uint8_t value) { return std::vector<uint8_t>(ev::kLogSize, value); }

}  // namespace

TEST(LogDecoderFuzz, UniformRings) {
  // The repaired bytes, every kind of entry, payload carriers, and erased values.
  for (uint8_t value : {0x00, 0x01, 0x0A, 0x0B, 0x1F, 0x2F, 0x40, 0x5A, 0x6E, 0x7F, 0x80, 0xB0, 0xE0, 0xF0, 0xFF})
    decodeAndCheck(filled(value), "uniform");
  for (uint8_t value : {0x0A, 0x60, 0x6E})  // with every record rendered
    EXPECT_EQ(ev::fuzzLogDecoder(filled(value).data(), ev::kLogSize), 0);
}

TEST(LogDecoderFuzz, RandomRings) {
  std::mt19937 random(20190510);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 60; ++round) {
    std::vector<uint8_t> ring(ev::kLogSize);
    for (auto& b : ring) b = uint8_t(byte(random));
    decodeAndCheck(ring, "random");
  }
}

TEST(LogDecoderFuzz, RandomEntriesUnderValidPageHeads) {
  // Written, consecutive page heads so that every page is walked; entry bytes drawn from the
  // types that carry payloads, with large or negative transponder counts among them.
  std::mt19937 random(48);
  const uint8_t firstBytes[] = {0x40, 0x50, 0x60, 0x90, 0xB0, 0xBF, 0xE0, 0xF0, 0x00, 0x0A, 0xFF, 0xC0};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof firstBytes - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> ring(ev::kLogSize);
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = (i % 2 == 0 && byte(random) < 128) ? firstBytes[pick(random)] : uint8_t(byte(random));
    const uint8_t start = uint8_t(byte(random));
    for (std::size_t page = 0; page < ev::kPageCount; ++page) {
      ring[page * ev::kPageSize] = uint8_t((start + page) & 0x7F);
      ring[page * ev::kPageSize + 1] = uint8_t(byte(random));
    }
    decodeAndCheck(ring, "valid heads");
  }
}

TEST(LogDecoderFuzz, HostilePatterns) {
  // Every page claims 62 transponders and holds nothing but measurement entries.
  auto measured = filled(0x60);
  for (std::size_t page = 0; page < ev::kPageCount; ++page) {
    measured[page * ev::kPageSize] = uint8_t(page);
    measured[page * ev::kPageSize + 1] = 62;
  }
  decodeAndCheck(measured, "measurements");

  // TPs_NUM 127 then a measurement entry at every position of the page.
  auto counts = filled(0xFF);
  for (std::size_t page = 0; page < ev::kPageCount; ++page) {
    uint8_t* p = counts.data() + page * ev::kPageSize;
    p[0] = uint8_t(page);
    for (std::size_t offset = 4; offset + 1 < ev::kPageSize; offset += 4) {
      p[offset] = 0x90;
      p[offset + 1] = 0x7F;
      p[offset + 2] = 0x40;
      p[offset + 3] = 0x00;
    }
  }
  decodeAndCheck(counts, "counts");

  // Page heads that jump, repeat and mark erased pages in between.
  auto heads = filled(0x00);
  const uint8_t pattern[] = {0x05, 0x06, 0x80, 0x07, 0x7F, 0x00, 0x00, 0xFF, 0x01};
  for (std::size_t page = 0; page < ev::kPageCount; ++page) heads[page * ev::kPageSize] = pattern[page % sizeof pattern];
  decodeAndCheck(heads, "heads");

  // Buffers that are not a whole ring.
  for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(1023), std::size_t(1024), std::size_t(3000)}) {
    std::vector<uint8_t> small(size, 0x00);
    QList<LogMsg> records;
    ev::decodeLogRing(small, &records, ev::LogTrace::silent());
    EXPECT_LE(std::size_t(records.size()), (size / ev::kPageSize) * kMaxEntriesPerPage);
  }
}

TEST(LogDecoderFuzz, EntryPointTakesAnyLength) {
  std::vector<uint8_t> data(ev::kLogSize + 100, 0x00);
  for (std::size_t size : {std::size_t(0), std::size_t(3), std::size_t(1024), ev::kLogSize, data.size()})
    EXPECT_EQ(ev::fuzzLogDecoder(data.data(), size), 0);
  EXPECT_EQ(ev::fuzzLogDecoder(nullptr, 0), 0);
}
