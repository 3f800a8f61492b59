// The transport layer on its own: retry budgets, the memory loops frame by frame, the query.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"
#include "unitlink/link/HidLink.h"

using namespace unitlink;

namespace {

// Records every value passed to progress, in order, so the exact sequence can be compared.
struct ProgressLog final : IProgress {
  void progress(int value) override { values.push_back(value); }
  std::vector<int> values;
};

// A device that keeps answering with a fixed result, counting the calls.
struct StuckDevice final : IHidDevice {
  // Every write or read returns rc and advances the virtual clock by 1 ms. The call count is then
  // the elapsed time in milliseconds.
  explicit StuckDevice(int rc, sim::VirtualClock& clock) : rc(rc), clock(clock) {}
  int setNonblocking(int) override { return 0; }
  int write(const unsigned char*, std::size_t) override { return poll(); }
  int read(unsigned char*, std::size_t) override { return poll(); }
  int poll() {
    ++calls;
    clock.advance(1000);
    return rc;
  }
  int rc;
  sim::VirtualClock& clock;
  int calls = 0;
};

// A device whose one reply comes at a given virtual time; a read waits in the device until then,
// for at most the time it is given (or `wakeEveryMs`, as a wait cut short by a signal).
struct LateReplyDevice final : IHidDevice {
  LateReplyDevice(uint64_t replyAtMicros, int wakeEveryMs, sim::VirtualClock& clock)
      : replyAt(replyAtMicros), wakeEveryMs(wakeEveryMs), clock(clock) {}
  int setNonblocking(int) override { return 0; }
  int write(const unsigned char*, std::size_t length) override { return int(length); }
  // A plain read is a readTimeout with 0 ms, that is, one immediate check for the reply.
  int read(unsigned char* data, std::size_t length) override { return readTimeout(data, length, 0); }
  // Logs the wait asked for, then waits at most min(milliseconds, wakeEveryMs). If the reply time
  // falls inside that window, the clock moves exactly to it (or not at all if it has passed) and
  // the full length is returned; otherwise the clock moves to the window's end and 0 is returned.
  // With the reply at 50 ms and 40 ms waits, the first read ends at 40 ms with 0 and the second
  // returns at 50 ms.
  int readTimeout(unsigned char*, std::size_t length, int milliseconds) override {
    waits.push_back(milliseconds);
    const uint64_t until = clock.nowMicros() + uint64_t(std::min(milliseconds, wakeEveryMs)) * 1000;
    if (replyAt <= until) {
      clock.advance(replyAt > clock.nowMicros() ? replyAt - clock.nowMicros() : 0);
      return int(length);
    }
    clock.advance(until - clock.nowMicros());
    return 0;
  }
  uint64_t replyAt;
  int wakeEveryMs;
  sim::VirtualClock& clock;
  std::vector<int> waits;
};

// Hands out its device once: after the move, device is null, so any later open gets nullptr.
struct StuckBackend final : IHidBackend {
  std::unique_ptr<IHidDevice> open(uint16_t, uint16_t) override { return std::move(device); }
  std::unique_ptr<IHidDevice> device;
};

class HidLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { useUnit({}); }
  // The HID backend and clock are process-wide settings, so they are reset so that a later test
  // does not run against this test's unit.
  void TearDown() override {
    setHidBackend(nullptr);
    setClock(nullptr);
  }

  // Installs a new simulated unit as backend and clock, then builds a fresh link that reports to
  // progress.
  void useUnit(sim::SimProfile profile) {
    unit = sim::makeBootloaderUnit(std::move(profile));
    setHidBackend(std::make_shared<sim::SimBackend>(unit));
    setClock(unit->sharedClock());
    link = std::make_unique<HidLink>(progress);
  }

  // Clears the reports after opening, so later checks see only the traffic of the test itself.
  void openQuiet() {
    ASSERT_TRUE(link->open());
    unit->clearReports();
  }

  // Returns the raw bytes of every request with this command, in the order sent.
  std::vector<std::vector<unsigned char>> requestBytes(uint8_t command) const {
    std::vector<std::vector<unsigned char>> out;
    for (const auto& r : unit->requests(command)) out.push_back(r.bytes);
    return out;
  }

  std::vector<uint8_t> sentCommands() const {
    std::vector<uint8_t> out;
    for (const auto& r : unit->reports())
      if (r.direction == sim::Direction::ToUnit) out.push_back(r.command());
    return out;
  }

  ProgressLog progress;
  std::shared_ptr<sim::SimUnit> unit;
  std::unique_ptr<HidLink> link;
};

// With no open link, the memory loops return LinkNotOpen, but a null buffer is rejected as
// LinkFailed first. No call reaches the unit.
TEST_F(HidLinkTest, ClosedLinkSendsNothing) {
  EXPECT_EQ(link->sendPacket(makeRequest(CmdQuery)), LinkFailed);
  EXPECT_EQ(link->sendConfigLock(), LinkNotOpen);
  unsigned char out[16];
  EXPECT_EQ(link->readMemory(0x1000, 56, 1, 0x1010, out, sizeof out), LinkNotOpen);
  EXPECT_EQ(link->programMemory(0x1000, 56, 1, 2, 1, 0x1010, out, sizeof out), LinkNotOpen);
  EXPECT_EQ(link->programMemory(0x1000, 56, 1, 2, 1, 0x1010, nullptr, 0), LinkFailed);
  EXPECT_EQ(unit->requestCount(), 0u);
}

// Start beyond end, a zero packet size, a null buffer, or a zero third or fourth argument of
// programMemory each fail with nothing sent. Start equal to end is an empty range and returns
// LinkOk with no traffic.
TEST_F(HidLinkTest, BadLoopArgumentsFailBeforeSending) {
  openQuiet();
  unsigned char out[16];
  EXPECT_EQ(link->readMemory(0x1010, 56, 1, 0x1000, out, sizeof out), LinkFailed);
  EXPECT_EQ(link->readMemory(0x1000, 0, 1, 0x1010, out, sizeof out), LinkFailed);
  EXPECT_EQ(link->readMemory(0x1000, 56, 1, 0x1010, nullptr, 0), LinkFailed);
  EXPECT_EQ(link->programMemory(0x1010, 56, 1, 2, 1, 0x1000, out, sizeof out), LinkFailed);
  EXPECT_EQ(link->programMemory(0x1000, 56, 0, 2, 1, 0x1010, out, sizeof out), LinkFailed);
  EXPECT_EQ(link->programMemory(0x1000, 56, 1, 0, 1, 0x1010, out, sizeof out), LinkFailed);
  EXPECT_EQ(link->programMemory(0x1000, 56, 1, 2, 1, 0x1000, out, sizeof out), LinkOk);  // empty range
  EXPECT_EQ(unit->requestCount(), 0u);
}

// The reply budget is three read periods of a little over 40 ms, so the wait lands between 120 and
// 160 ms. A timeout leaves the link open.
TEST_F(HidLinkTest, SilentUnitTimesOutAfterThreeReadPeriodsAndStaysOpen) {
  openQuiet();
  unit->faults().silent = true;
  ASSERT_EQ(link->sendPacket(makeRequest(CmdQuery)), LinkOk);
  uint64_t before = unit->clock().nowMicros();
  Reply reply{};
  EXPECT_EQ(link->receivePacket(reply.data(), reply.size()), LinkTimeout);
  uint64_t waited = unit->clock().nowMicros() - before;
  EXPECT_GT(waited, 3 * 40000u);
  EXPECT_LT(waited, 4 * 40000u);
  EXPECT_TRUE(link->connected());
}

// Waiting for a reply happens inside the backend, a period at a time, never in a polling loop.
TEST_F(HidLinkTest, ReadsWaitInTheBackendWithinTheThreePeriods) {
  struct Case {
    const char* name;
    uint64_t replyAfterMicros;
    int wakeEveryMs;
    LinkStatus status;
    std::size_t mostReads;
  };
  // With waits cut to 7 ms, passing 120 ms needs 18 reads, within the 20 allowed. The time budget
  // is measured on the clock, not by counting reads. A reply at 50 ms needs one full period and
  // then a second read, and arrives at exactly 50 ms.
  const Case cases[] = {
      {"reply at once", 0, 1000, LinkOk, 1},
      {"reply in the second period", 50'000, 1000, LinkOk, 2},
      {"silent", 1'000'000, 1000, LinkTimeout, 4},
      {"silent, waits cut short every 7 ms", 1'000'000, 7, LinkTimeout, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::VirtualClock& clock = unit->clock();
    const uint64_t start = clock.nowMicros();
    auto backend = std::make_shared<StuckBackend>();
    auto device = std::make_unique<LateReplyDevice>(start + c.replyAfterMicros, c.wakeEveryMs, clock);
    LateReplyDevice* late = device.get();
    backend->device = std::move(device);
    setHidBackend(backend);
    // A new backend and link are needed for each case, because StuckBackend gives its device out
    // only once.
    link = std::make_unique<HidLink>(progress);
    ASSERT_TRUE(link->open());

    Reply reply{};
    EXPECT_EQ(link->receivePacket(reply.data(), reply.size()), c.status);
    EXPECT_LE(late->waits.size(), c.mostReads);
    for (int wait : late->waits) EXPECT_TRUE(wait >= 1 && wait <= 41) << wait;
    const uint64_t took = clock.nowMicros() - start;
    if (c.status == LinkOk)
      EXPECT_EQ(took, c.replyAfterMicros);
    else
      EXPECT_TRUE(took > 3 * 40'000 && took <= 3 * 41'000) << took;
  }
}

// Each write returns 0 and costs 1 ms, so five periods of just over 40 ms mean 200 to 206 calls
// before LinkTimeout. The link stays connected.
TEST_F(HidLinkTest, WriteBudgetIsFivePeriods) {
  auto backend = std::make_shared<StuckBackend>();
  auto device = std::make_unique<StuckDevice>(0, unit->clock());
  StuckDevice* stuck = device.get();
  backend->device = std::move(device);
  setHidBackend(backend);
  ASSERT_TRUE(link->open());
  EXPECT_EQ(link->sendPacket(makeRequest(CmdQuery)), LinkTimeout);
  // 1 ms per call: five periods of more than 40 ms each
  EXPECT_GE(stuck->calls, 5 * 40);
  EXPECT_LE(stuck->calls, 5 * 41 + 1);
  EXPECT_TRUE(link->connected());
}

// When the unit is gone on the first report, the send fails, the link closes and drops its handle,
// and the next send fails at once.
TEST_F(HidLinkTest, LostUnitClosesTheLink) {
  openQuiet();
  unit->faults().unplugAfterReports = 0;
  EXPECT_EQ(link->sendPacket(makeRequest(CmdQuery)), LinkFailed);
  EXPECT_FALSE(link->connected());
  EXPECT_FALSE(link->hasHandle());
  EXPECT_EQ(link->sendPacket(makeRequest(CmdQuery)), LinkFailed);
}

// Only a repeat of the value just passed is dropped.
TEST_F(HidLinkTest, ProgressPassesEachValueOnce) {
  link->reportProgress(5);
  link->reportProgress(5);
  link->reportProgress(3);  // lower values are passed on too
  EXPECT_EQ(progress.values, (std::vector<int>{5, 3}));
}

// 100 bytes in 56-byte packets take two requests: 0x2000 for 56, then 0x2038 for the remaining 44.
// With a window of 1000 from 0, progress reads 0, then 56/100 of 1000 = 560, then 1000.
TEST_F(HidLinkTest, ReadMemoryTakesRightAlignedDataPacketByPacket) {
  openQuiet();
  std::vector<unsigned char> pattern(100);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<unsigned char>(i * 7 + 1);
  unit->flash().poke(0x2000, pattern);
  link->setProgressWindow(1000, 0);
  std::vector<unsigned char> out(100);
  ASSERT_EQ(link->readMemory(0x2000, 56, 1, 0x2064, out.data(), out.size()), LinkOk);
  EXPECT_EQ(out, pattern);
  auto reads = requestBytes(CmdReadMemory);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(getU32(&reads[0][2]), 0x2000u);
  EXPECT_EQ(reads[0][6], 56);
  EXPECT_EQ(getU32(&reads[1][2]), 0x2038u);
  EXPECT_EQ(reads[1][6], 44);
  EXPECT_EQ(progress.values, (std::vector<int>{0, 560, 1000}));
}

// The range spans 64 bytes but the buffer holds 10, so only 10 bytes are stored; unwritten flash
// reads back as 0xFF.
TEST_F(HidLinkTest, ReadMemoryNeverWritesPastTheBuffer) {
  openQuiet();
  std::vector<unsigned char> out(10, 0);
  EXPECT_EQ(link->readMemory(0x2000, 56, 1, 0x2040, out.data(), out.size()), LinkOk);
  EXPECT_EQ(out, std::vector<unsigned char>(10, 0xFF));
}

// A wrong reply code stops the loop after the first read request, returning LinkBadReply.
TEST_F(HidLinkTest, ReadMemoryStopsOnWrongReplyCode) {
  openQuiet();
  unit->faults().wrongReplyCode = true;
  std::vector<unsigned char> out(100);
  EXPECT_EQ(link->readMemory(0x2000, 56, 1, 0x2064, out.data(), out.size()), LinkBadReply);
  EXPECT_EQ(unit->requests(CmdReadMemory).size(), 1u);
}

// Ten data bytes with 4-byte words round up to a count of 12. The payload ends at byte 64, so it
// fills 53..64, with the two padding bytes 0xFF and bytes 7..52 zero. One Program packet is
// followed by the closing ProgramEnd.
TEST_F(HidLinkTest, ProgramPadsTheLastWordWithErasedBytes) {
  openQuiet();
  const unsigned char data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(link->programMemory(0x3000, 56, 1, 4, 3, 0x300A, data, sizeof data), LinkOk);
  auto programs = requestBytes(CmdProgram);
  ASSERT_EQ(programs.size(), 1u);
  const auto& r = programs[0];
  EXPECT_EQ(r[6], 12);
  // payload right-aligned in [53..64]: ten data bytes, then two bytes of padding
  EXPECT_EQ(std::vector<unsigned char>(r.begin() + 53, r.begin() + 63),
            std::vector<unsigned char>(data, data + 10));
  EXPECT_EQ(r[63], 0xFF);
  EXPECT_EQ(r[64], 0xFF);
  EXPECT_EQ(std::count(r.begin() + 7, r.begin() + 53, 0), 46);
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdProgram, CmdProgramEnd}));
  EXPECT_EQ(unit->flash().read(0x3000, 10), std::vector<unsigned char>(data, data + 10));
}

// The second packet starts where the first ended, 0x3000 + 12.
TEST_F(HidLinkTest, PaddingStopsAtThePacketSize) {
  openQuiet();
  std::vector<unsigned char> data(13, 0x11);
  // packet 12 (14 lowered to a multiple of 4); 1 byte left: padded to 4
  ASSERT_EQ(link->programMemory(0x3000, 14, 1, 4, 3, 0x300D, data.data(), data.size()), LinkOk);
  auto programs = requestBytes(CmdProgram);
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[0][6], 12);
  EXPECT_EQ(programs[1][6], 4);
  EXPECT_EQ(getU32(&programs[1][2]), 0x300Cu);
}

// A range that is entirely 0xFF sends no Program packet, only a ProgramEnd with address 0 and size
// 0.
TEST_F(HidLinkTest, AllErasedRangeSendsOnlyTheClosingEnd) {
  openQuiet();
  std::vector<unsigned char> blank(1024, 0xFF);
  ASSERT_EQ(link->programMemory(0x4000, 56, 1, 2, 1, 0x4400, blank.data(), blank.size()), LinkOk);
  ASSERT_EQ(sentCommands(), (std::vector<uint8_t>{CmdProgramEnd}));
  auto end = requestBytes(CmdProgramEnd)[0];
  EXPECT_EQ(getU32(&end[2]), 0u);
  EXPECT_EQ(end[6], 0);
}

// Packet 1 is all 0xFF, so the run opened by packet 0 is closed with a ProgramEnd at 0x4038, size
// 0. Packet 2 starts a new run at 0x4070, closed by a final ProgramEnd at address 0.
TEST_F(HidLinkTest, BlankPacketClosesTheOpenRun) {
  openQuiet();
  std::vector<unsigned char> data(56 * 3, 0xFF);
  data[0] = 0x01;       // packet 0 programmed
  data[56 * 2] = 0x02;  // packet 1 blank, packet 2 programmed
  ASSERT_EQ(link->programMemory(0x4000, 56, 1, 2, 1, 0x4000 + 56 * 3, data.data(), data.size()), LinkOk);
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdProgram, CmdProgramEnd, CmdProgram, CmdProgramEnd}));
  auto ends = requestBytes(CmdProgramEnd);
  EXPECT_EQ(getU32(&ends[0][2]), 0x4038u);  // the blank packet's address, size 0
  EXPECT_EQ(ends[0][6], 0);
  EXPECT_EQ(getU32(&ends[1][2]), 0u);
  EXPECT_EQ(unit->flash().read(0x4000), 0x01);
  EXPECT_EQ(unit->flash().read(0x4070), 0x02);
}

// The only non-0xFF bytes are at 3 and 7, the fourth byte of each four-byte word. For family 2 the
// range still counts as blank, so only ProgramEnd is sent.
TEST_F(HidLinkTest, Family2IgnoresThePhantomByteInTheBlankTest) {
  openQuiet();
  std::vector<unsigned char> data(16, 0xFF);
  data[3] = 0x00;
  data[7] = 0x00;
  ASSERT_EQ(link->programMemory(0x4000, 56, 2, 4, 2, 0x4008, data.data(), data.size()), LinkOk);
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdProgramEnd}));
}

// Query --------------------------------------------------------------------------------------

struct QueryResult {
  bool ok;
  DeviceInfo info;
  MemoryList memory;
  ExtendedInfo extended;
};

class QueryTest : public HidLinkTest {
 protected:
  // Replaces the unit with one built from profile, opens the link and runs queryDevice into
  // zero-initialised outputs.
  QueryResult query(sim::SimProfile profile) {
    useUnit(std::move(profile));
    EXPECT_TRUE(link->open());
    QueryResult r{};
    r.ok = link->queryDevice(r.info, r.memory, r.extended);
    return r;
  }
};

// The 0x1F000-byte region at 0x1000 splits into 124 blocks of 1024 bytes, plus one for the config
// region, giving 125. Each block is preloaded with erased bytes, and the extended query supplies
// versions, signature address and bytes, and the erase page size.
TEST_F(QueryTest, ReadsRegionsAndExtendedInformation) {
  sim::SimProfile profile;
  profile.regions = {{1, 0x1000, 0x1F000}, {3, 0x300000, 0x400}};
  QueryResult r = query(profile);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdConfigLock, CmdQuery, CmdExtendedQuery}));
  EXPECT_EQ(r.info.family, 1);
  EXPECT_EQ(r.info.bytesPerPacket, 56);
  ASSERT_EQ(r.memory.regions.size(), 0x1F000u / 1024 + 1);
  EXPECT_EQ(r.memory.regions[0].start, 0x1000u);
  EXPECT_EQ(r.memory.regions[0].end, 0x1400u);
  EXPECT_EQ(r.memory.regions[0].data, std::vector<unsigned char>(1024, 0xFF));
  EXPECT_EQ(r.memory.regions.back().type, MemConfig);
  EXPECT_EQ(r.memory.regions.back().start, 0x300000u);
  EXPECT_TRUE(r.extended.extended);
  EXPECT_EQ(r.extended.bootloaderVersion(), 0x0104);
  EXPECT_EQ(r.extended.firmwareVersion(), 0x0207);
  EXPECT_EQ(r.extended.signatureAddress(), 0x1006u);
  EXPECT_EQ(r.extended.signatureByte(0), 0x55);
  EXPECT_EQ(r.extended.signatureByte(1), 0xAA);
  EXPECT_EQ(r.extended.erasePageSize(), 1024u);
}

// Six regions with no terminator fill the reply, and no extended query follows. Each 0x800-byte
// region becomes two 1024-byte blocks, giving 12, and the bootloader version stays 0.
TEST_F(QueryTest, SixRegionsWithoutTerminatorSkipTheExtendedQuery) {
  sim::SimProfile profile;
  profile.regions.clear();
  for (uint32_t k = 0; k < 6; ++k) profile.regions.push_back({1, 0x1000 + k * 0x1000, 0x800});
  QueryResult r = query(profile);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdConfigLock, CmdQuery}));
  EXPECT_EQ(r.memory.regions.size(), 12u);
  EXPECT_EQ(r.extended.bootloaderVersion(), 0);
}

// Without extended support, the query still succeeds, but no extended request is sent and its
// fields stay zero.
TEST_F(QueryTest, WithoutExtendedSupportVersionsStayZero) {
  sim::SimProfile profile;
  profile.extendedQuery = false;
  QueryResult r = query(profile);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.extended.extended);
  EXPECT_EQ(r.extended.erasePageSize(), 0u);
  EXPECT_EQ(unit->requests(CmdExtendedQuery).size(), 0u);
}

struct FamilyCase {
  int family;
  uint32_t regionSize;
  int wordFlash, addressFlash, wordConfig, addressConfig;
  std::size_t blocks;
};

// Families 1, 4 and 9 share one set of word and address sizes, while 2 and 3 differ. Region sizes
// are in addresses: for family 2, 0x2000 addresses of 2 bytes give 16 blocks. The size is capped
// at 0x3FFFF addresses, so family 1 gets 0x3FFFF/1024 = 255 blocks and family 2 gets 0x7FFFE/1024
// = 511.
TEST_F(QueryTest, FamilyTableAndRegionSizeCut) {
  const FamilyCase cases[] = {
      {1, 0x2000, 2, 1, 2, 1, 8},
      {2, 0x2000, 4, 2, 4, 2, 16},
      {3, 0x2000, 4, 1, 2, 1, 8},
      {4, 0x2000, 2, 1, 2, 1, 8},
      {9, 0x2000, 2, 1, 2, 1, 8},
      {1, 0x40000, 2, 1, 2, 1, 0x3FFFF / 1024},
      {2, 0x7FFFFFFF, 4, 2, 4, 2, 0x3FFFF * 2 / 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << " size " << c.regionSize);
    sim::SimProfile profile;
    profile.family = c.family;
    profile.regions = {{1, 0, c.regionSize}};
    QueryResult r = query(profile);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.info.bytesPerWordFlash, c.wordFlash);
    EXPECT_EQ(r.info.bytesPerAddressFlash, c.addressFlash);
    EXPECT_EQ(r.info.bytesPerWordConfig, c.wordConfig);
    EXPECT_EQ(r.info.bytesPerAddressConfig, c.addressConfig);
    EXPECT_EQ(r.info.bytesPerWordEeprom, 1);
    EXPECT_EQ(r.memory.regions.size(), c.blocks);
  }
}

// After a wrong reply code, the failed query leaves the block list and packet size from the
// earlier success in place.
TEST_F(QueryTest, FailedQueryKeepsThePreviousTemplate) {
  QueryResult r = query({});
  ASSERT_TRUE(r.ok);
  std::size_t blocks = r.memory.regions.size();
  unit->faults().wrongReplyCode = true;
  EXPECT_FALSE(link->queryDevice(r.info, r.memory, r.extended));
  EXPECT_EQ(r.memory.regions.size(), blocks);
  EXPECT_EQ(r.info.bytesPerPacket, 56);
  EXPECT_EQ(r.extended.bootloaderVersion(), 0);  // zeroed before every query
}

// A silent unit fails the query but leaves the link open, and info keeps its zeroed packet size.
TEST_F(QueryTest, SilentUnitFailsTheQueryWithoutClosing) {
  useUnit({});
  ASSERT_TRUE(link->open());
  unit->faults().silent = true;
  QueryResult r{};
  EXPECT_FALSE(link->queryDevice(r.info, r.memory, r.extended));
  EXPECT_TRUE(link->connected());
  EXPECT_EQ(r.info.bytesPerPacket, 0);
}

}  // namespace
