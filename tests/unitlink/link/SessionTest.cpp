// Connecting, versions, raw reads and the serial number, through the library against the
// simulated unit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "SimLinkFixture.h"
#include "unitlink/link/Commands.h"

using namespace unitlink;

namespace {

// The serial number is 16 bytes starting here, ending at 0x1FFEF.
constexpr uint32_t kSerialAddress = 0x1FFE0;

class SessionTest : public SimLinkFixture {
 protected:
  // The trace lambda captures this, so the sink is removed before the fixture goes away.
  void TearDown() override {
    setTraceSink(nullptr);
    SimLinkFixture::TearDown();
  }
  // Collects the library's trace lines.
  void captureTrace() {
    setTraceSink([this](const char* text) { traced += text; });
  }
  std::string traced;
};

TEST_F(SessionTest, ConnectQueriesAndLightsLed1Red) {
  ASSERT_TRUE(link().connect(false));
  // The connect sequence is CmdConfigLock, CmdQuery, CmdExtendedQuery and CmdSetPios, in that
  // order.
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdConfigLock, CmdQuery, CmdExtendedQuery, CmdSetPios}));
  EXPECT_EQ(unit->requests(CmdConfigLock).at(0).bytes[2], 0x01);
  EXPECT_EQ(unit->led1(), LED_RED);
  EXPECT_EQ(unit->led2(), LED_OFF);
  auto pios = unit->requests(CmdSetPios).at(0).bytes;
  // The SetPios frame carries its mask at 7 and its value at 15. Mask 0xC300 covers both LEDs, and
  // value 0x0100 is LED 1 red with LED 2 off, matching the UpdateLedsFrames table.
  EXPECT_EQ(pios[6], 16);
  EXPECT_EQ(getU32(&pios[7]), 0xC300u);
  EXPECT_EQ(getU32(&pios[11]), 0u);
  EXPECT_EQ(getU32(&pios[15]), 0x0100u);
  EXPECT_EQ(getU32(&pios[19]), 0u);
  unit->clearReports();
  // The versions come from the query made during connect, so reading them sends no request.
  EXPECT_EQ(link().bootloaderVersion(), 0x0104);
  EXPECT_EQ(link().firmwareVersion(), 0x0207);
  EXPECT_TRUE(unit->reports().empty());  // answered from the query of this connection
}

TEST_F(SessionTest, ConnectAgainRepeatsTheQueryOnTheOpenDevice) {
  connectQuiet();
  ASSERT_TRUE(link().connect(false));
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdConfigLock, CmdQuery, CmdExtendedQuery, CmdSetPios}));
}

TEST_F(SessionTest, ConnectSucceedsWhenTheQueryFails) {
  // A wrong reply code makes the query fail, yet connect still returns true and lights LED 1. The
  // next version request queries again, once, and still returns 0.
  unit->faults().wrongReplyCode = true;
  EXPECT_TRUE(link().connect(false));
  EXPECT_EQ(unit->led1(), LED_RED);
  // not queried: the version asks again
  unit->clearReports();
  EXPECT_EQ(link().firmwareVersion(), 0);
  EXPECT_EQ(unit->requests(CmdQuery).size(), 1u);
}

TEST_F(SessionTest, DisconnectSwitchesLedsOffAndCloses) {
  // Disconnect sends one CmdSetPios that clears the 0xC300 LED lines, then closes the link. A
  // second disconnect succeeds without sending anything.
  connectQuiet();
  EXPECT_TRUE(link().disconnect());
  EXPECT_EQ(sentCommands(), (std::vector<uint8_t>{CmdSetPios}));
  EXPECT_EQ(unit->lines() & 0xC300u, 0u);
  std::vector<unsigned char> buffer(16);
  EXPECT_FALSE(link().readBinary(0xE000, 16, buffer));
  EXPECT_TRUE(link().disconnect());  // also when nothing is open
  EXPECT_EQ(sentCommands().size(), 1u);
}

TEST_F(SessionTest, ConnectWithoutUnitFailsAndSendsNothing) {
  // With the unit unplugged the device cannot be opened, so connect fails before any report is
  // sent.
  unit->setPlugged(false);
  EXPECT_FALSE(link().connect(false));
  EXPECT_TRUE(unit->reports().empty());
}

TEST_F(SessionTest, BootloaderVersionIsZeroWithoutExtendedQuery) {
  // No extended query reply means both versions read as 0.
  sim::SimProfile profile;
  profile.extendedQuery = false;
  useUnit(profile);
  ASSERT_TRUE(link().connect(false));
  EXPECT_EQ(link().bootloaderVersion(), 0);
  EXPECT_EQ(link().firmwareVersion(), 0);
}

TEST_F(SessionTest, ReadBinaryFillsTheVectorWhateverTheLength) {
  std::vector<unsigned char> config(1024);
  for (std::size_t i = 0; i < config.size(); ++i) config[i] = static_cast<unsigned char>(i ^ 0x5A);
  unit->flash().poke(0xE000, config);
  connectQuiet();
  int last = -1;
  link().setProgressCallback([&](int p) { last = p; });
  std::vector<unsigned char> out(1024);
  // The length argument (7) does not limit the read: the vector's 1024 bytes are all filled, in 19
  // requests, and progress ends at 1000.
  ASSERT_TRUE(link().readBinary(0xE000, 7, out));
  EXPECT_EQ(out, config);
  EXPECT_EQ(unit->requests(CmdReadMemory).size(), (1024u + 55) / 56);
  EXPECT_EQ(last, 1000);
}

TEST_F(SessionTest, ReadBinaryWithEmptyVectorSendsNothing) {
  connectQuiet();
  std::vector<unsigned char> none;
  // An empty vector has nothing to fill, so readBinary fails without sending a request.
  EXPECT_FALSE(link().readBinary(0xE000, 1024, none));
  EXPECT_TRUE(unit->reports().empty());
}

TEST_F(SessionTest, ReadLogReadsFromTheLogArea) {
  // Unwritten log bytes stay erased, which is why out[3] reads 0xFF.
  unit->flash().poke(0x13000, {0x01, 0x02, 0x03});
  connectQuiet();
  std::vector<unsigned char> out(49152);
  ASSERT_TRUE(link().readLog(out));
  EXPECT_EQ(out[0], 0x01);
  EXPECT_EQ(out[2], 0x03);
  EXPECT_EQ(out[3], 0xFF);
  EXPECT_EQ(getU32(&unit->requests(CmdReadMemory).at(0).bytes[2]), 0x13000u);
}

TEST_F(SessionTest, LostUnitFailsTheReadAndConnectRestores) {
  connectQuiet();
  // The unit disappears after three reports, during the read. The link then stays closed until
  // connect, while the cached versions are kept.
  unit->faults().unplugAfterReports = 3;
  std::vector<unsigned char> out(1024);
  EXPECT_FALSE(link().readBinary(0xE000, 1024, out));
  unit->faults().unplugAfterReports.reset();
  EXPECT_EQ(link().firmwareVersion(), 0x0207);  // a lost link keeps the last query's values
  ASSERT_TRUE(link().connect(false));
  EXPECT_TRUE(link().readBinary(0xE000, 1024, out));
}

TEST_F(SessionTest, SerialNumberAbsentWhileAllErased) {
  connectQuiet();
  // While all 16 bytes are 0xFF the number counts as absent and the output string is left
  // unchanged. One written byte is enough to make it present, and the string then includes the raw
  // 0xFF bytes.
  std::string sn = "untouched";
  EXPECT_FALSE(link().readSerialNumber(sn));
  EXPECT_EQ(sn, "untouched");
  std::vector<unsigned char> oneByte(16, 0xFF);
  oneByte[15] = 'Z';
  unit->flash().poke(kSerialAddress, oneByte);
  ASSERT_TRUE(link().readSerialNumber(sn));
  EXPECT_EQ(sn, std::string(15, '\xFF') + "Z");
}

TEST_F(SessionTest, WriteSerialNumberProgramsSixteenBytesWithoutErase) {
  // A serial number is written with one 16-byte CmdProgram at 0x1FFE0 and no erase.
  connectQuiet();
  ASSERT_TRUE(link().writeSerialNumber("VST-0001-2026-AB"));
  EXPECT_TRUE(unit->requests(CmdErase).empty());
  auto programs = unit->requests(CmdProgram);
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(getU32(&programs[0].bytes[2]), kSerialAddress);
  EXPECT_EQ(programs[0].bytes[6], 16);
  std::string sn;
  ASSERT_TRUE(link().readSerialNumber(sn));
  EXPECT_EQ(sn, "VST-0001-2026-AB");
}

TEST_F(SessionTest, WriteSerialNumberRefusesWrongSizeAndExistingNumber) {
  connectQuiet();
  captureTrace();
  // Only exactly 16 characters are accepted. The trace gives the wrong length, and nothing is
  // programmed.
  for (const std::string& wrong : {std::string(15, '1'), std::string(17, '1')}) {
    traced.clear();
    unit->clearReports();
    EXPECT_FALSE(link().writeSerialNumber(wrong));
    EXPECT_EQ(traced, "writeSerialNumber error - sn wrong size " + std::to_string(wrong.size()) +
                          ", must be 16 ! \n");
    EXPECT_TRUE(unit->requests(CmdProgram).empty());
    EXPECT_TRUE(unit->requests(CmdProgramEnd).empty());
  }
  unit->flash().poke(kSerialAddress, std::vector<unsigned char>(16, 'A'));
  traced.clear();
  unit->clearReports();
  EXPECT_FALSE(link().writeSerialNumber("BBBBBBBBBBBBBBBB"));
  EXPECT_EQ(traced, "writeSerialNumber error - sn already exist AAAAAAAAAAAAAAAA !\n");
  // An existing number is detected with a single CmdReadMemory, and nothing more is sent.
  EXPECT_EQ(sentCommands(), std::vector<uint8_t>(1, CmdReadMemory));
}

TEST_F(SessionTest, WriteSerialNumberQueriesWhenNotQueried) {
  // Staying silent during connect leaves the link connected but not queried, so writeSerialNumber
  // first sends its own CmdQuery.
  unit->faults().silent = true;
  ASSERT_TRUE(link().connect(false));
  unit->faults().silent = false;
  unit->clearReports();
  ASSERT_TRUE(link().writeSerialNumber("0123456789ABCDEF"));
  EXPECT_EQ(unit->requests(CmdQuery).size(), 1u);
  EXPECT_EQ(unit->flash().read(kSerialAddress), '0');
}

struct LedCase {
  LedState led1, led2;
  uint32_t mask, value;
};

TEST_F(SessionTest, UpdateLedsFrames) {
  // LED 1 uses mask 0x0300 (red 0x0100, green 0x0200) and LED 2 uses mask 0xC000 (red 0x4000,
  // green 0x8000). LED_UNCHANGED leaves its bits out of the mask. The undefined state 7 masks LED
  // 1 with value 0, which switches it off.
  const LedCase cases[] = {
      {LED_GREEN, LED_RED, 0xC300, 0x4200},         {LED_RED, LED_GREEN, 0xC300, 0x8100},
      {LED_OFF, LED_OFF, 0xC300, 0},                {LED_UNCHANGED, LED_GREEN, 0xC000, 0x8000},
      {LED_UNCHANGED, LED_UNCHANGED, 0, 0},         {static_cast<LedState>(7), LED_UNCHANGED, 0x0300, 0},
  };
  connectQuiet();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.led1 << "," << c.led2);
    unit->clearReports();
    ASSERT_TRUE(link().updateLeds(c.led1, c.led2));
    auto frames = unit->requests(CmdSetPios);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(getU32(&frames[0].bytes[7]), c.mask);
    EXPECT_EQ(getU32(&frames[0].bytes[15]), c.value);
  }
  ASSERT_TRUE(link().updateLeds(LED_GREEN, LED_RED));
  EXPECT_EQ(unit->led1(), LED_GREEN);
  EXPECT_EQ(unit->led2(), LED_RED);
}

// The lock keeps each request with its own reply when two threads use the unit.
TEST_F(SessionTest, ConcurrentReadsKeepTheirReplies) {
  // The two areas hold different fill bytes, so a reply given to the wrong thread would show up as
  // a mismatch.
  unit->flash().poke(0xE000, std::vector<unsigned char>(1024, 0x11));
  unit->flash().poke(0x13000, std::vector<unsigned char>(1024, 0x22));
  connectQuiet();
  auto reader = [&](uint32_t address, unsigned char expected, bool& ok) {
    ok = true;
    for (int i = 0; i < 50; ++i) {
      std::vector<unsigned char> out(1024);
      // ok is combined across all 50 rounds, so one bad round leaves it false.
      ok = link().readBinary(address, 1024, out) && out == std::vector<unsigned char>(1024, expected) && ok;
    }
  };
  bool firstOk = false, secondOk = false;
  std::thread first(reader, 0xE000, 0x11, std::ref(firstOk));
  std::thread second(reader, 0x13000, 0x22, std::ref(secondOk));
  first.join();
  second.join();
  EXPECT_TRUE(firstOk);
  EXPECT_TRUE(secondOk);
}

TEST_F(SessionTest, SetPiosOnAClosedLinkReportsFailure) {
  // SessionTest does not connect in SetUp, so the link is still closed here.
  const unsigned char mask[4] = {0, 0xC3, 0, 0}, value[4] = {0, 0, 0, 0};
  EXPECT_FALSE(link().setPIOs(mask, value));
}

}  // namespace

// Setting a callback takes the lock like every other call: while another thread's operation is
// calling the progress callback, it is not replaced under it.
TEST_F(SessionTest, CallbacksAreNotReplacedWhileAnOperationRuns) {
  // Only the first progress call waits, because of exchange. It waits up to 100 ms for the other
  // thread's replacement, which must not finish before the running operation releases the lock.
  connectQuiet();
  std::atomic<bool> inside{false}, replaced{false}, seenReplaced{false};
  link().setProgressCallback([&](int) {
    if (inside.exchange(true)) return;
    // Give the other thread time to try; it must still be waiting when this returns.
    for (int i = 0; i < 100 && !replaced; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seenReplaced = replaced.load();
  });
  std::thread other([&] {
    // Waits up to about 5 s for the operation to enter its callback before trying to replace the
    // callbacks.
    for (int i = 0; i < 5000 && !inside; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    link().setProgressCallback([](int) {});
    link().setModemCallback({});
    replaced = true;
  });
  std::vector<unsigned char> out(1024);
  EXPECT_TRUE(link().readBinary(0xE000, 1024, out));
  other.join();
  EXPECT_TRUE(inside);
  EXPECT_FALSE(seenReplaced);
}
