// The simulated unit's bootloader answers as the unit does, frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "sim/SimUnit.h"
#include "sim/bootloader/SimBootloader.h"

using namespace unitlink;

namespace {

using Bytes = std::vector<unsigned char>;

// SetUp gives each test a fresh bootloader unit with the default profile, and make() replaces it
// when a test needs another profile.
class SimBootloaderTest : public ::testing::Test {
 protected:
  void make(sim::SimProfile profile = {}) { unit = sim::makeBootloaderUnit(std::move(profile)); }
  void SetUp() override { make(); }

  // The unit must accept the whole request frame of kRequestSize bytes.
  void send(Request request) { ASSERT_EQ(unit->write(request.data(), request.size()), int(kRequestSize)); }

  // The next reply, or nothing when none is waiting.
  Bytes receive(std::size_t length = kReplySize) {
    Bytes reply(length);
    int n = unit->read(reply.data(), reply.size());
    // A negative read, as from an unplugged unit, or a zero read leaves an empty reply.
    reply.resize(n > 0 ? std::size_t(n) : 0);
    return reply;
  }

  // The payload is copied into the last payload.size() bytes of the frame, with its length at
  // kReqSize.
  Request program(uint32_t address, const Bytes& payload) {
    Request r = makeRequest(CmdProgram, address);
    r[kReqSize] = static_cast<unsigned char>(payload.size());
    std::copy(payload.begin(), payload.end(), r.end() - std::ptrdiff_t(payload.size()));
    return r;
  }

  Bytes readBack(uint32_t address, unsigned char n) {
    Request r = makeRequest(CmdReadMemory, address);
    r[kReqSize] = n;
    send(r);
    Bytes reply = receive();
    EXPECT_EQ(reply.at(0), CmdReadMemory);
    EXPECT_EQ(reply.at(5), n);
    // The reply echoes the command at byte 0 and the count at byte 5, and its data sits in the
    // last n bytes.
    return Bytes(reply.end() - n, reply.end());
  }

  std::shared_ptr<sim::SimUnit> unit;
};

TEST_F(SimBootloaderTest, QueryDescribesTheProfile) {
  sim::SimProfile profile;
  // Each region is a type byte followed by a start and a length as 32-bit values, 9 bytes in all.
  // The first region fills bytes 3 to 11, the second bytes 12 to 20, and 0xFF follows.
  profile.regions = {{1, 0x1000, 0x1F000}, {3, 0x300000, 0x10}};
  make(profile);
  send(makeRequest(CmdQuery));
  Bytes reply = receive();
  ASSERT_EQ(reply.size(), kReplySize);
  EXPECT_EQ(reply[0], 0x02);
  EXPECT_EQ(reply[1], 56);
  EXPECT_EQ(reply[2], 1);
  EXPECT_EQ(reply[3], 1);
  EXPECT_EQ(getU32(&reply[4]), 0x1000u);
  EXPECT_EQ(getU32(&reply[8]), 0x1F000u);
  EXPECT_EQ(reply[12], 3);
  EXPECT_EQ(getU32(&reply[13]), 0x300000u);
  EXPECT_EQ(reply[21], 0xFF);  // end of the list
  // An older profile leaves 0x00 at byte 57, as the next test shows.
  EXPECT_EQ(reply[57], 0xA5);
}

TEST_F(SimBootloaderTest, ExtendedQueryHas31Bytes) {
  send(makeRequest(CmdExtendedQuery));
  Bytes info = receive(kExtendedInfoSize);
  const Bytes expected = {0x0C, 0x04, 0x01, 0x07, 0x02, 0x06, 0x10, 0x00, 0x00, 0x55, 0xAA,
                          0x00, 0x04, 0x00, 0x00, 0,    0,    0,    0,    0,    0,    0,
                          0,    0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(info, expected);
}

TEST_F(SimBootloaderTest, OlderBootloaderIgnoresExtendedQueryAndUnknownCommands) {
  sim::SimProfile profile;
  profile.extendedQuery = false;
  make(profile);
  send(makeRequest(CmdQuery));
  EXPECT_EQ(receive().at(57), 0x00);
  send(makeRequest(CmdExtendedQuery));
  send(makeRequest(static_cast<Command>(0x42)));
  EXPECT_TRUE(receive().empty());
}

TEST_F(SimBootloaderTest, FlashRulesProgramClearsBitsEraseRestoresPages) {
  send(program(0x2000, {0xF0, 0x0F}));
  send(program(0x2000, {0x3C, 0xFF}));
  // Programming only clears bits: 0xF0 & 0x3C gives 0x30, and 0x0F & 0xFF gives 0x0F.
  EXPECT_EQ(readBack(0x2000, 2), (Bytes{0x30, 0x0F}));

  Request erase = makeRequest(CmdErase);
  // Byte 2 is the first page (0x2000 / 1024 = 8) and byte 3 is the page count.
  erase[2] = 0x2000 / 1024;
  erase[3] = 1;
  send(erase);
  EXPECT_TRUE(receive().empty());  // erase is answered by the next query only
  EXPECT_EQ(readBack(0x2000, 2), (Bytes{0xFF, 0xFF}));
}

TEST_F(SimBootloaderTest, ErasePagesFollowTheProfilePageSize) {
  sim::SimProfile profile;
  profile.erasePageSize = 2048;
  make(profile);
  unit->flash().poke(0x2000, Bytes(4096, 0x00));
  Request erase = makeRequest(CmdErase);
  // With 2048-byte pages, page 4 covers 0x2000 to 0x27FF, so 0x2800 keeps its 0x00.
  erase[2] = 0x2000 / 2048;
  erase[3] = 1;
  send(erase);
  EXPECT_EQ(unit->flash().read(0x2000, 2048), Bytes(2048, 0xFF));
  EXPECT_EQ(unit->flash().read(0x2800), 0x00);
}

TEST_F(SimBootloaderTest, ProgramAndReadAreRightAligned) {
  Bytes payload(58);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<unsigned char>(i);
  send(program(0x3000, payload));
  EXPECT_EQ(unit->flash().read(0x3000, 58), payload);
  // Bytes 50 to 57 of the payload are read back from 0x3000 + 50.
  EXPECT_EQ(readBack(0x3000 + 50, 8), Bytes(payload.begin() + 50, payload.end()));
}

TEST_F(SimBootloaderTest, SignWritesTheSignatureValue) {
  send(makeRequest(CmdSign));
  EXPECT_EQ(unit->flash().read(0x1006, 2), (Bytes{0x55, 0xAA}));
}

TEST_F(SimBootloaderTest, FaultSwitches) {
  unit->faults().failProgramStart = 0x3000;
  unit->faults().failProgramEnd = 0x3400;
  send(program(0x33F0, {0x00}));
  // 0x33F0 lies inside the failing range, so the program is dropped and the byte stays erased.
  EXPECT_EQ(unit->flash().read(0x33F0), 0xFF);

  unit->faults().wrongReplyCode = true;
  send(makeRequest(CmdQuery));
  EXPECT_EQ(receive().at(0), 0x55);
  unit->faults().wrongReplyCode = false;

  unit->faults().silent = true;
  send(makeRequest(CmdQuery));
  EXPECT_TRUE(receive().empty());
  unit->faults().silent = false;

  // One more query is allowed. After it the unit counts as unplugged, and both write and read
  // return -1.
  unit->faults().unplugAfterReports = unit->requestCount() + 1;
  send(makeRequest(CmdQuery));
  Request query = makeRequest(CmdQuery);
  EXPECT_EQ(unit->write(query.data(), query.size()), -1);
  Bytes reply(kReplySize);
  EXPECT_EQ(unit->read(reply.data(), reply.size()), -1);
}

TEST_F(SimBootloaderTest, EveryReportIsRecordedAtOneMillisecond) {
  uint64_t start = unit->clock().nowMicros();
  send(makeRequest(CmdQuery));
  receive();
  ASSERT_EQ(unit->reports().size(), 2u);
  EXPECT_EQ(unit->reports()[0].direction, sim::Direction::ToUnit);
  EXPECT_EQ(unit->reports()[0].bytes.size(), kRequestSize);
  EXPECT_EQ(unit->reports()[1].direction, sim::Direction::FromUnit);
  EXPECT_EQ(unit->reports()[1].command(), CmdQuery);
  // Each report, the request and then its reply, advances the virtual clock by 1000 µs.
  EXPECT_EQ(unit->clock().nowMicros() - start, 2000u);
}

TEST_F(SimBootloaderTest, NoUnitCannotBeOpened) {
  sim::SimBackend backend(unit);
  // The backend opens only the 0x04D8/0x003C pair, and only while the unit is plugged.
  EXPECT_NE(backend.open(0x04D8, 0x003C), nullptr);
  EXPECT_EQ(backend.open(0x04D8, 0x0001), nullptr);
  unit->setPlugged(false);
  EXPECT_EQ(backend.open(0x04D8, 0x003C), nullptr);
}

}  // namespace
