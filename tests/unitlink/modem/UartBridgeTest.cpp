// The UART bridge at frame level: write chunks and their line-end marker, the poll loop and
// its end conditions, buffer bounds and the traffic callback.
#include <array>
#include <cstring>

#include "ModemFixture.h"

namespace {

// The top bit of a write frame's value, set on a frame that is a lone line end.
constexpr uint32_t kLineEnd = 0x80000000;

class UartBridgeTest : public ModemFixture {
 protected:
  void SetUp() override {
    ModemFixture::SetUp();
    // The scripted UART lets each test fix every poll reply, including counts and split points.
    useScriptedUart();
  }

  // Polls into a buffer with guard bytes behind the capacity.
  int poll(const std::string& tx, unsigned capacity, std::string& rx) {
    // 16 '#' guard bytes behind the capacity catch any write past it.
    std::vector<char> buffer(capacity + 16, '#');
    int n = link().uartWriteRead(tx.empty() ? nullptr : tx.data(), unsigned(tx.size()), buffer.data(), capacity);
    for (std::size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "written past capacity";
    // A negative result is treated as nothing received.
    rx.assign(buffer.data(), std::size_t(std::max(n, 0)));
    return n;
  }
};

struct WriteCase {
  std::string data;
  std::vector<std::pair<std::size_t, uint32_t>> frames;  // size, marker
};

TEST_F(UartBridgeTest, WriteCutsIntoFramesAndMarksALoneLineEnd) {
  const std::string a58(58, 'A');
  // Frames carry at most 58 bytes. A frame that is a single CR or a single LF gets the marker,
  // while "\r\n" in one frame and ordinary text do not.
  const std::vector<WriteCase> cases{
      {a58 + "X", {{58, 0}, {1, 0}}},
      {a58 + "\r", {{58, 0}, {1, kLineEnd}}},
      {a58 + "\n", {{58, 0}, {1, kLineEnd}}},
      {"\r", {{1, kLineEnd}}},
      {"\n", {{1, kLineEnd}}},
      {"\r\n", {{2, 0}}},
      {"X", {{1, 0}}},
      {a58 + a58, {{58, 0}, {58, 0}}},
  };
  for (const WriteCase& c : cases) {
    forget();
    EXPECT_TRUE(link().uartWrite(c.data.data(), unsigned(c.data.size())));
    auto frames = uartFrames();
    ASSERT_EQ(frames.size(), c.frames.size()) << testing::PrintToString(c.data);
    std::string joined;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].command, unitlink::CmdUartWrite);
      EXPECT_EQ(frames[i].data.size(), c.frames[i].first);
      EXPECT_EQ(frames[i].value, c.frames[i].second) << testing::PrintToString(c.data) << " frame " << i;
      joined += frames[i].data;
    }
    // Joining the frames must give back the input exactly.
    EXPECT_EQ(joined, c.data);
    EXPECT_EQ(countFrames(unitlink::CmdUartRead), 0u) << "a write reads nothing";
    // The traffic callback reports the whole buffer once, not frame by frame.
    EXPECT_EQ(traffic, (std::vector<Traffic>{{false, c.data}})) << "one report for the whole buffer";
  }
}

TEST_F(UartBridgeTest, WriteOfNothingFailsAndSendsNothing) {
  // A null pointer or a zero length fails before any frame or report.
  EXPECT_FALSE(link().uartWrite(nullptr, 5));
  EXPECT_FALSE(link().uartWrite("x", 0));
  EXPECT_TRUE(uartFrames().empty());
  EXPECT_TRUE(traffic.empty());
}

TEST_F(UartBridgeTest, WriteOnALostLinkFailsButStillReportsTheBuffer) {
  unit->setPlugged(false);
  // A lost link fails the write, but the buffer is still reported.
  EXPECT_FALSE(link().uartWrite("AT\r", 3));
  EXPECT_EQ(traffic, (std::vector<Traffic>{{false, "AT\r"}}));
}

TEST_F(UartBridgeTest, CapacityBelowOneFrameSendsNothing) {
  scripted->add("OK\r\n");
  std::string rx;
  // 57 bytes cannot take one 58-byte frame, so nothing is sent, not even the tx.
  EXPECT_EQ(poll("AT\r", 57, rx), 0);
  EXPECT_TRUE(uartFrames().empty());
  EXPECT_TRUE(traffic.empty());
}

TEST_F(UartBridgeTest, CapacityOfOneFrameMakesExactlyOnePoll) {
  scripted->add("AB");
  scripted->add("CD\r");
  std::string rx;
  // A capacity of exactly one frame allows one poll, so "CD\r" stays unread.
  EXPECT_EQ(poll("", 58, rx), 2);
  EXPECT_EQ(rx, "AB");
  EXPECT_EQ(countFrames(unitlink::CmdUartRead), 1u);
}

struct PollCase {
  const char* name;
  std::vector<ScriptedPoll> script;
  std::string expected;
  std::size_t polls;
  uint64_t pauseMs;  // burst pauses expected
};

TEST_F(UartBridgeTest, PollLoopEndsAtLineEndControlByteOrQuietPoll) {
  const std::string a58(58, 'A');
  const std::vector<PollCase> cases{
      {"line end", {{"OK\r\n"}, {"more"}}, "OK\r\n", 1, 0},
      {"printable goes on after a pause", {{"O"}, {"K\r\n"}}, "OK\r\n", 2, 5},
      {"quiet poll after printable", {{"AB"}, {""}, {"CD"}}, "AB", 2, 5},
      {"control byte", {{"AB\x01"}, {"CD"}}, "AB\x01", 1, 0},
      {"high byte counts as control", {{"AB\xC3"}, {"CD"}}, "AB\xC3", 1, 0},
      {"full frame polls again at once", {{a58}, {"\r\n"}}, a58 + "\r\n", 2, 0},
      {"full frame then quiet", {{a58}, {""}}, a58, 3, 5},
      {"nothing at all", {{""}, {"late"}}, "", 1, 0},
      {"count above a frame is a quiet poll", {{"X", 59}, {"late"}}, "", 1, 0},
      {"count far above the buffer is a quiet poll", {{"AB"}, {"CD", 200}, {"late"}}, "AB", 2, 5},
  };
  for (const PollCase& c : cases) {
    forget();
    scripted->polls.assign(c.script.begin(), c.script.end());
    uint64_t start = unit->clock().nowMicros();
    std::string rx;
    EXPECT_EQ(poll("", 1023, rx), int(c.expected.size())) << c.name;
    EXPECT_EQ(rx, c.expected) << c.name;
    EXPECT_EQ(countFrames(unitlink::CmdUartRead), c.polls) << c.name;
    // Each exchange costs 2 ms of modelled USB latency; the rest is burst pauses.
    uint64_t elapsedMs = (unit->clock().nowMicros() - start) / 1000;
    // Subtracting 2 ms per poll leaves only the burst pauses. For example, 2 polls with one pause
    // take 9 ms.
    EXPECT_EQ(elapsedMs - 2 * c.polls, c.pauseMs) << c.name;
  }
}

TEST_F(UartBridgeTest, PollsStopBeforeTheBufferCouldOverflow) {
  scripted->add(std::string(58, 'A'));
  scripted->add(std::string(58, 'B'));
  std::string rx;
  // After 58 bytes only 57 of 115 are free, less than a frame, so there is no second poll.
  EXPECT_EQ(poll("", 115, rx), 58);  // a second frame would not fit
  EXPECT_EQ(countFrames(unitlink::CmdUartRead), 1u);

  forget();
  scripted->polls.clear();
  scripted->add(std::string(58, 'A'));
  scripted->add(std::string(58, 'B'));
  scripted->add("\r");
  // 116 holds exactly two frames, so the loop stops full and the "\r" stays unread.
  EXPECT_EQ(poll("", 116, rx), 116);
  EXPECT_EQ(countFrames(unitlink::CmdUartRead), 2u);
}

TEST_F(UartBridgeTest, ShortTxRidesInTheFirstPollOnly) {
  scripted->add("A");
  scripted->add("B\r");
  std::string rx;
  // A short tx rides in the first read frame; the second poll carries nothing. Traffic holds the
  // tx, then all received bytes as one entry.
  EXPECT_EQ(poll("AT\r", 58 * 4, rx), 3);
  auto frames = uartFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].command, unitlink::CmdUartRead);
  EXPECT_EQ(frames[0].data, "AT\r");
  EXPECT_EQ(frames[1].data, "");
  EXPECT_EQ(traffic, (std::vector<Traffic>{{false, "AT\r"}, {true, "AB\r"}}));
}

TEST_F(UartBridgeTest, LongTxIsWrittenFirstAndPollsCarryNothing) {
  // 71 bytes do not fit one frame, so they go out as two write frames before an empty read poll.
  std::string tx = std::string(70, 'x') + "\r";
  scripted->add("OK\r");
  std::string rx;
  EXPECT_EQ(poll(tx, 58, rx), 3);
  auto frames = uartFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].command, unitlink::CmdUartWrite);
  EXPECT_EQ(frames[1].command, unitlink::CmdUartWrite);
  EXPECT_EQ(frames[0].data + frames[1].data, tx);
  EXPECT_EQ(frames[2].command, unitlink::CmdUartRead);
  EXPECT_EQ(frames[2].data, "");
  EXPECT_EQ(traffic, (std::vector<Traffic>{{false, tx}, {true, "OK\r"}}));
}

TEST_F(UartBridgeTest, NothingReceivedReportsOnlyTheTx) {
  std::string rx;
  // With nothing received, only the tx is reported, with no empty receive entry.
  EXPECT_EQ(poll("AT\r", 58, rx), 0);
  EXPECT_EQ(traffic, (std::vector<Traffic>{{false, "AT\r"}}));
}

}  // namespace
