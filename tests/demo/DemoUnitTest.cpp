// The demo unit in process: its week of log as the program decodes it, its configuration as the
// models read it, its state file, and its paced clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <span>

#include "demo/DemoConfig.h"
#include "demo/DemoLogWeek.h"
#include "demo/DemoUnit.h"
#include "demo/PacedClock.h"
#include "demo/StateFile.h"
#include "models/ConfigImage.h"
#include "models/GenericProperties.h"
#include "models/Transponder.h"
#include "service/log/LogDecoder.h"
#include "service/log/LogMsg.h"

namespace {

using vestrano::LogMsg;

QList<LogMsg> decodedWeek() {
  std::vector<uint8_t> ring = demounit::demoLogRing();
  QList<LogMsg> list;
  EXPECT_TRUE(vestrano::eventlog::decodeLogRing(ring, &list, vestrano::eventlog::LogTrace::silent()));
  LogMsg::updateListTime(list);
  return list;
}

TEST(DemoLogWeek, RingHasWrappedOverTheEndAndPastSequence127) {
  const std::vector<uint8_t> ring = demounit::demoLogRing();
  ASSERT_EQ(ring.size(), 48u * 1024u);
  const int oldest = vestrano::eventlog::findOldestPage(ring);
  EXPECT_EQ(oldest, 47);
  std::set<int> sequences;
  for (std::size_t page = 0; page < 48; ++page)
    if (!(ring[page * 1024] & 0x80)) sequences.insert(ring[page * 1024]);
  EXPECT_TRUE(sequences.count(127) && sequences.count(0)) << "sequence numbers do not wrap";
}

TEST(DemoLogWeek, AWeekOfDatedRecordsWithEveryKindOfEvent) {
  const QList<LogMsg> list = decodedWeek();
  ASSERT_FALSE(list.isEmpty());
  std::map<int, int> kinds;
  for (const LogMsg& m : list) {
    ++kinds[m.Type];
    EXPECT_TRUE(m.isDated()) << m.name().toStdString() << " at " << m.TimeOffset;
    if (m.Type == LogMsg::MONITORING) {
      EXPECT_EQ(m.m_mer.size(), demounit::kDemoTransponders);
    }
  }
  EXPECT_EQ(list.first().dateTime.date(), QDate(2019, 5, 6));
  EXPECT_EQ(list.first().dateTime.time(), QTime(8, 0));
  const qint64 days = list.first().dateTime.daysTo(list.last().dateTime);
  EXPECT_EQ(days, 7);
  EXPECT_EQ(kinds[LogMsg::RESET], 3);
  EXPECT_GE(kinds[LogMsg::NW_TIME], 7);
  EXPECT_EQ(kinds[LogMsg::SIGNAL_LOSS], 1);
  EXPECT_EQ(kinds[LogMsg::SIGNAL_BACK], 1);
  EXPECT_EQ(kinds[LogMsg::TP_PROBLEM], 2);
  EXPECT_EQ(kinds[LogMsg::TP_RECOVER], 2);
  EXPECT_EQ(kinds[LogMsg::ISSUE_IND], 2);
  EXPECT_EQ(kinds[LogMsg::USB_CONNECTED], 2);
  EXPECT_EQ(kinds[LogMsg::SMS_PROC], 3);
  EXPECT_GT(kinds[LogMsg::MONITORING], 150);
  // Dates never run backwards.
  for (qsizetype i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].dateTime, list[i].dateTime) << i;
}

TEST(DemoConfiguration, ModelsReadSiteTemplatesAndEightTransponders) {
  const demounit::DemoConfiguration config = demounit::demoConfiguration();
  ASSERT_EQ(config.generalSector.size(), 1024u);
  for (const auto* sector : {&config.generalSector, &config.transponderSector}) {
    EXPECT_EQ((*sector)[1020], 'O');
    EXPECT_EQ((*sector)[1021], 'K');
    EXPECT_EQ((*sector)[1022], vestrano::ComputeCRC8(sector->data(), 1020));
  }
  vestrano::GenericProperties props;
  props.importData(config.generalSector.data(), 1024);
  EXPECT_EQ(props.city_name(), QStringLiteral("Northport"));
  EXPECT_TRUE(props.transponder_message().contains(QStringLiteral("%tpname")));
  EXPECT_EQ(props.interval(), 60);

  std::vector<vestrano::Transponder> list;
  for (int i = 0; i < 32; ++i) list.emplace_back(i);
  vestrano::importTranspondersSector(list, config.transponderSector);
  std::set<vestrano::DsqType> switching;
  int used = 0;
  for (const auto& tp : list)
    if (tp.Frequency() != 0) {
      ++used;
      switching.insert(tp.DiseqType());
      EXPECT_GT(tp.MinMER(), 0.0f);
    }
  EXPECT_EQ(used, 8);
  EXPECT_EQ(switching.size(), 5u);  // none, DiSEqC 1.0 and 1.1, both single-cable kinds

  // A carrier for each transponder, the factory ones included (1353 and 1067 MHz).
  std::set<int> carriers;
  for (const auto& c : config.sky) carriers.insert(int(c.frequencyMHz));
  EXPECT_TRUE(carriers.count(1353) && carriers.count(1067));
  EXPECT_EQ(carriers.size(), 8u);
}

TEST(DemoStateFile, RoundTripAndDamage) {
  demounit::UnitState state;
  state.pages.push_back({0xE000, std::vector<uint8_t>(1024, 0x5A)});
  state.pinLock = false;
  state.pinTries = 1;
  state.pin = "4321";
  state.puk = "87654321";
  const std::vector<uint8_t> bytes = demounit::encodeState(state);
  const auto back = demounit::decodeState(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pages.size(), 1u);
  EXPECT_EQ(back->pages[0].address, 0xE000u);
  EXPECT_EQ(back->pages[0].bytes, state.pages[0].bytes);
  EXPECT_FALSE(back->pinLock);
  EXPECT_EQ(back->pinTries, 1);
  EXPECT_EQ(back->pin, "4321");

  for (std::size_t cut : {std::size_t(0), std::size_t(7), std::size_t(12), bytes.size() - 1})
    EXPECT_FALSE(demounit::decodeState(std::span(bytes).first(cut))) << cut;
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(demounit::decodeState(longer));
  // With its check made good again, a page outside the kept range is still refused.
  auto restamp = [](std::vector<uint8_t> file) {
    const uint32_t crc = demounit::crc32(std::span(file).first(file.size() - 4));
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + std::size_t(i)] = uint8_t(crc >> (8 * i));
    return file;
  };
  std::vector<uint8_t> outside = bytes;
  outside[12 + 2] = 0x02;  // page address 0x2E000: past the kept range
  EXPECT_FALSE(demounit::decodeState(outside));
  EXPECT_FALSE(demounit::decodeState(restamp(outside)));
  EXPECT_TRUE(demounit::decodeState(restamp(bytes)));

  // Any flipped bit fails the check, in the pages as in the card.
  for (std::size_t at :
       {std::size_t(9), std::size_t(20), std::size_t(600), bytes.size() - 6, bytes.size() - 1}) {
    std::vector<uint8_t> flipped = bytes;
    flipped[at] ^= 0x01;
    EXPECT_FALSE(demounit::decodeState(flipped)) << at;
  }

  // Files of the first version (no check) are still read.
  std::vector<uint8_t> first(bytes.begin(), bytes.end() - 4);
  first[6] = '1';
  const auto old = demounit::decodeState(first);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->pin, "4321");
  EXPECT_EQ(demounit::crc32(std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xCBF43926u);
}

TEST(DemoPacedClock, SleepsTakeAtLeastTheirWallTime) {
  auto time = std::make_shared<sim::VirtualClock>();
  demounit::PacedClock clock(time);
  const auto start = std::chrono::steady_clock::now();
  clock.sleepMs(30);
  time->advance(20'000);  // a report's latency, as the simulated unit adds it
  clock.nowMicros();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

// Wall time that moves only when the clock sleeps or the test says so.
struct FakeWall {
  std::chrono::steady_clock::time_point now{};
  demounit::PacedClock::Wall wall() {
    return {[this] { return now; },
            [this](std::chrono::steady_clock::time_point t) { now = std::max(now, t); }};
  }
  double seconds() const { return std::chrono::duration<double>(now.time_since_epoch()).count(); }
};

// A job of 7600 reports at 1 ms each, reading the clock after each one as the library does.
void runPacedJob(sim::VirtualClock& time, demounit::PacedClock& clock) {
  for (int report = 0; report < 7600; ++report) {
    time.advance(1000);
    clock.nowMicros();
  }
}

TEST(DemoPacedClock, EachJobIsPacedFromItsOwnStart) {
  struct Case {
    const char* name;
    double idleSeconds;  // wall time before the job, virtual time standing still
  };
  for (const Case& c : {Case{"at once", 0.0}, Case{"after 20 s idle", 20.0}, Case{"after 5 ms", 0.005}}) {
    SCOPED_TRACE(c.name);
    auto time = std::make_shared<sim::VirtualClock>();
    FakeWall wall;
    demounit::PacedClock clock(time, wall.wall());
    wall.now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(c.idleSeconds));
    const double start = wall.seconds();
    runPacedJob(*time, clock);
    // No more credit from the idle time than kMaxCredit (20 ms) and the first report.
    EXPECT_GE(wall.seconds() - start, 7.6 - 0.021 - 1e-6);
    EXPECT_LE(wall.seconds() - start, 7.6 + 1e-6);
  }
}

}  // namespace

namespace {

// What the desktop program does per device job: lock, take over another process's changes, save
// only what changed.
TEST(DemoStateFile, ReloadTakesOverAnotherProcesssChangesAndUnchangedStateIsNotRewritten) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("demo-state-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const auto file = folder / "simulated-unit.bin";
  std::string error;
  demounit::StateLock lock(file);
  ASSERT_TRUE(lock.ok()) << lock.error();
  auto mine = demounit::openDemoUnit(file, false, error);
  ASSERT_TRUE(mine) << error;
  EXPECT_EQ(mine->origin, demounit::StateOrigin::Created);
  const auto created = std::filesystem::last_write_time(file);

  // Another process writes the serial number area.
  auto other = demounit::openDemoUnit(file, false, error);
  ASSERT_TRUE(other);
  {
    std::lock_guard guard(other->parts.unit->mutex());
    other->parts.unit->flash().poke(0x1FFE0, std::vector<unsigned char>(16, 'X'));
  }
  ASSERT_TRUE(demounit::saveDemoUnit(*other, &error)) << error;

  demounit::reloadDemoUnit(*mine);
  {
    std::lock_guard guard(mine->parts.unit->mutex());
    EXPECT_EQ(mine->parts.unit->flash().read(0x1FFE0, 16), std::vector<unsigned char>(16, 'X'));
  }
  // Nothing changed here since: the file stays as the other process left it.
  std::filesystem::last_write_time(file, created);  // marks the file as this process saw it
  ASSERT_TRUE(demounit::saveDemoUnit(*mine, &error));
  EXPECT_EQ(std::filesystem::last_write_time(file), created);
  std::filesystem::remove_all(folder);
}

}  // namespace
