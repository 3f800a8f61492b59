// Reading and erasing the log through the real library against the simulated unit.
#include <gtest/gtest.h>

#include <algorithm>

#include "CUnitLink.h"
#include "LogRingFixture.h"
#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "sim/log/DemoLog.h"
#include "unitlink/Platform.h"
#include "service/log/LogDevice.h"
#include "service/log/LogFormat.h"

using namespace logtest;
namespace ev = vestrano::eventlog;

// Each test drives the library singleton against a fresh simulated bootloader unit, through its
// HID backend and shared clock.
class LogDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The singleton can still be connected from an earlier test, so it is disconnected before the
    // backend is replaced.
    CUnitLink::getInstance().disconnect();
    unit = sim::makeBootloaderUnit();
    unitlink::setHidBackend(std::make_shared<sim::SimBackend>(unit));
    unitlink::setClock(unit->sharedClock());
  }

  // Clearing the callbacks, backend and clock stops one test's unit from reaching the next test
  // through the singleton.
  void TearDown() override {
    CUnitLink& lib = CUnitLink::getInstance();
    lib.disconnect();
    lib.setProgressCallback({});
    lib.setModemCallback({});
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }

  // The region is read straight from simulated flash, bypassing the library, so the tests can
  // check what a read or clear really left in memory.
  std::vector<uint8_t> flashLog() const { return unit->flash().read(ev::kLogAddress, uint32_t(ev::kLogSize)); }

  static CUnitLink& lib() { return CUnitLink::getInstance(); }

  std::shared_ptr<sim::SimUnit> unit;
};

TEST_F(LogDevice, ReadsTheRingTheUnitHolds) {
  // A full ring that wrapped: the newest pages at positions 0..2, the oldest at position 3.
  LogRingBuilder ring({.firstSequence = 88});
  // 51 pages go into 48. Pages 0 to 2 are overwritten, which leaves 96 records, two per page.
  for (int page = 0; page < 51; ++page) {
    ring.add(LogEvent::newPage(page % 2 ? 2 : 63));
    ring.add(LogEvent::raw({0x00, 0x02}));  // RESET, written wrongly by the unit: repaired on reading
    ring.add(LogEvent::signalLoss(uint16_t(page)));
  }
  ring.preload(*unit);
  ASSERT_TRUE(lib().connect(false));

  QList<vestrano::LogMsg> records;
  ASSERT_TRUE(ev::readUnitLog(lib(), &records, ev::LogTrace::silent()));
  ASSERT_EQ(records.size(), 96);
  // The oldest surviving page is page 3, so its SIGNAL_LOSS is the second record.
  EXPECT_EQ(records[1].TimeOffset, 3);
  EXPECT_EQ(records.last().TimeOffset, 50);
  EXPECT_EQ(records[0].Type, vestrano::LogMsg::RESET);
  // The RESET repair happens only on the copy being decoded, so flash still matches the bytes that
  // were built.
  EXPECT_EQ(flashLog(), ring.bytes());  // reading never changes the unit
}

TEST_F(LogDevice, ReadFailsWithoutAUnitOrWithAnErasedRing) {
  QList<vestrano::LogMsg> records;
  EXPECT_FALSE(ev::readUnitLog(lib(), &records, ev::LogTrace::silent()));  // not connected
  ASSERT_TRUE(lib().connect(false));
  // Once connected, an all-erased flash still fails and adds no records.
  EXPECT_FALSE(ev::readUnitLog(lib(), &records, ev::LogTrace::silent()));  // nothing logged
  EXPECT_TRUE(records.isEmpty());
}

TEST_F(LogDevice, ClearErasesAllPages) {
  LogRingBuilder ring;
  for (int page = 0; page < 48; ++page) ring.add({LogEvent::newPage(), LogEvent::signalBack(uint16_t(page))});
  ring.preload(*unit);
  ASSERT_TRUE(lib().connect(false));

  ASSERT_TRUE(ev::clearUnitLog(lib()));
  const auto after = flashLog();
  // Every byte of the log region must read 0xFF, so that a later read finds no page.
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0xFF; }));
  QList<vestrano::LogMsg> records;
  EXPECT_FALSE(ev::readUnitLog(lib(), &records, ev::LogTrace::silent()));
  EXPECT_TRUE(records.isEmpty());
}

TEST_F(LogDevice, FailedClearIsReported) {
  EXPECT_FALSE(ev::clearUnitLog(lib()));  // not connected
  const auto ring = sim::buildLogRing({LogEvent::signalLoss(1)});
  unit->flash().poke(ev::kLogAddress, ring);
  ASSERT_TRUE(lib().connect(false));
  // The unit unplugs three requests from now, during the erase, and the clear must then return
  // false.
  unit->faults().unplugAfterReports = unit->requestCount() + 3;  // the unit goes away mid-erase
  EXPECT_FALSE(ev::clearUnitLog(lib()));
}

TEST_F(LogDevice, DemoLogReadsBackDated) {
  LogRingBuilder().add(sim::demoLogEvents()).preload(*unit);
  ASSERT_TRUE(lib().connect(false));
  QList<vestrano::LogMsg> records;
  ASSERT_TRUE(ev::readUnitLog(lib(), &records, ev::LogTrace::silent()));
  ASSERT_EQ(records.size(), 20);
  // updateListTime dates the records from their stamps and network-time entries, and only TPs_NUM
  // records may remain undated.
  vestrano::LogMsg::updateListTime(records);
  EXPECT_EQ(records[0].toListItem(), (QStringList{"RESET", "05.10 / 10:29", "0", "#TPs:3"}));
  EXPECT_EQ(records[9].toListItem(), (QStringList{"SIGNAL_LOSS", "05.10 / 13:29", "180"}));
  EXPECT_EQ(records[14].toListItem(), (QStringList{"RESET", "05.11 / 08:14", "0", "#TPs:3 | DB1 has been recovered"}));
  for (const auto& record : records) EXPECT_TRUE(record.isDated() || record.Type == vestrano::LogMsg::TPs_NUM);
}
