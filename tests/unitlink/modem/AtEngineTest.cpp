// The AT command engine: trimming, the Ctrl-Z terminator and "+++", waiting for "OK",
// collecting answers, trace lines, and the modem start-up state machine on the output lines.
#include <algorithm>

#include "ModemFixture.h"

namespace {

using sim::SimModem;

// Value the test expects in the value field of the lone CR frame that modemInit2 sends, compared
// exactly against the frame's value word.
constexpr uint32_t kLineEnd = 0x80000000;

// Mask and value words of one set-PIOs request, compared as whole pairs so a test can assert the
// exact sequence of line changes.
struct PioFrame {
  uint32_t mask;
  uint32_t value;
  bool operator==(const PioFrame&) const = default;
};

class AtEngineTest : public ModemFixture {
 protected:
  // Reads each recorded CmdSetPios request in recording order: the mask is the first word of the
  // data area, the value the word eight bytes after it.
  std::vector<PioFrame> pioFrames() const {
    std::vector<PioFrame> out;
    for (const auto& r : unit->requests(unitlink::CmdSetPios))
      out.push_back({unitlink::getU32(&r.bytes[unitlink::kReqData]), unitlink::getU32(&r.bytes[unitlink::kReqData + 8])});
    return out;
  }

  // Exact match against whole captured trace lines, so the expected text must include the line's
  // trailing newline characters.
  bool traced(const std::string& line) const { return std::find(traces.begin(), traces.end(), line) != traces.end(); }
};

// useScriptedUart runs after the base SetUp, so every test body starts connected, past both init
// steps, with that traffic forgotten and only scripted replies to read.
class ScriptedEngineTest : public AtEngineTest {
 protected:
  void SetUp() override {
    AtEngineTest::SetUp();
    useScriptedUart();
  }
};

// ---- what goes out ----

TEST_F(ScriptedEngineTest, EscapeGoesOutBareAndCommandsAreTrimmed) {
  // "+++" goes out without a CR, while the padded ATI loses its spaces and line end and gets one
  // CR; timeout 0 skips waiting for OK.
  EXPECT_TRUE(link().sendATCmd("+++", 0));
  EXPECT_TRUE(link().sendATCmd("  ATI  \r\n", 0));
  auto frames = uartFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].command, unitlink::CmdUartWrite);
  EXPECT_EQ(frames[0].data, "+++");
  EXPECT_EQ(frames[1].data, "ATI\r");
  EXPECT_EQ(traces, (std::vector<std::string>{"uart wr:<+++>\n", "uart wr:<ATI>\n"}));
}

TEST_F(ScriptedEngineTest, TextAfterAtCmgsIsClosedWithCtrlZOnce) {
  // Text after AT+CMGS gets Ctrl-Z before its CR, and the following AT goes out plain, so the
  // terminator is added to one text only.
  link().sendATCmd("AT+CMGS=\"+123\"", 0);
  link().sendATCmd("hello there", 0);
  link().sendATCmd("AT", 0);
  EXPECT_EQ(sentToModem(), "AT+CMGS=\"+123\"\rhello there\x1A\rAT\r");
  EXPECT_TRUE(traced("uart wr:<hello there\x1A>\n"));
}

TEST_F(ScriptedEngineTest, TextEntryArmsOnlyAtTheFirstCharacter) {
  link().sendATCmd("AT^EMSEND=1", 0);
  link().sendATCmd("payload", 0);
  // The leading space stops this from arming text entry even though it goes out trimmed as
  // AT+CMGS, so "plain" gets no Ctrl-Z.
  link().sendATCmd(" AT+CMGS=\"1\"", 0);
  link().sendATCmd("plain", 0);
  EXPECT_EQ(sentToModem(), "AT^EMSEND=1\rpayload\x1A\rAT+CMGS=\"1\"\rplain\r");
}

TEST_F(ScriptedEngineTest, RestartingTheModemDisarmsCtrlZ) {
  link().sendATCmd("AT+CMGS=\"1\"", 0);
  ASSERT_TRUE(link().resetModem());
  // Drops the reset traffic so sentToModem holds only what follows; the bare "AT\r" shows the
  // armed Ctrl-Z did not survive resetModem.
  forget();
  link().sendATCmd("AT", 0);
  EXPECT_EQ(sentToModem(), "AT\r");
}

// ---- waiting for OK ----

TEST_F(ScriptedEngineTest, OkAnywhereInAPassEndsTheWait) {
  scripted->add("\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
  EXPECT_TRUE(link().sendATCmd("AT+CSQ", 5));
  auto frames = uartFrames();
  // The command rides inside a single CmdUartRead frame, with no separate write frame, and that
  // one pass already holds OK.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, unitlink::CmdUartRead);
  EXPECT_EQ(frames[0].data, "AT+CSQ\r");
  EXPECT_EQ(traces, (std::vector<std::string>{"uart wr:<AT+CSQ>\n", "uart rd:<\r\n+CSQ: 20,99\r\n\r\nOK\r\n>\r\n"}));
}

TEST_F(ScriptedEngineTest, ErrorIsNotRecognisedAndTheQuietPollsRunOut) {
  // ERROR ends nothing: the wait goes on until five quiet polls pass, each about 100 ms of virtual
  // time, so 500 ≤ elapsed < 600.
  scripted->add("\r\nERROR\r\n");
  uint64_t start = nowMs();
  EXPECT_FALSE(link().sendATCmd("AT+FOO", 5));
  EXPECT_EQ(countFrames(unitlink::CmdUartRead), 6u);  // the answer, then five quiet polls
  EXPECT_GE(nowMs() - start, 500u);
  EXPECT_LT(nowMs() - start, 600u);
}

TEST_F(ScriptedEngineTest, OkSplitAcrossPassesIsNotSeen) {
  // OK is looked for in each pass's text alone; the empty entry ends this pass at "O", and "K\r\n"
  // alone does not match, so the timeout of 3 runs out.
  scripted->add("\r\nO");
  scripted->add("");  // the rest is late: this pass ends with "O"
  scripted->add("K\r\n");
  EXPECT_FALSE(link().sendATCmd("AT", 3));
  EXPECT_TRUE(traced("uart rd:<\r\nO>\r\n"));
  EXPECT_TRUE(traced("uart rd:<K\r\n>\r\n"));
}

TEST_F(ScriptedEngineTest, TimeoutCountsOnlyQuietPolls) {
  // Eight passes carrying unsolicited text are not quiet, so the timeout of 2 is never used up;
  // the ninth read brings OK, giving 8 + 1 = 9 frames.
  for (int i = 0; i < 8; ++i) scripted->add("\r\n^RSSI:12\r\n");
  scripted->add("\r\nOK\r\n");
  EXPECT_TRUE(link().sendATCmd("AT", 2));
  EXPECT_EQ(countFrames(unitlink::CmdUartRead), 9u);
}

// ---- collecting answers ----

TEST_F(ScriptedEngineTest, CollectReplacesTheAnswerAndTrimsItsFront) {
  // The old text is replaced, not appended to; the leading CR LF and spaces are trimmed while the
  // trailing CR LF stays.
  std::string answer = "old text";
  scripted->add("\r\n  +CPIN: READY\r\n");
  EXPECT_TRUE(link().rcvATCmd(answer, 0));
  EXPECT_EQ(answer, "+CPIN: READY\r\n");
}

TEST_F(ScriptedEngineTest, CollectWaitsFiftyMillisecondsPerQuietPoll) {
  std::string answer;
  uint64_t start = nowMs();
  // Four quiet polls of 50 ms each give 200 ≤ elapsed < 250 and four read frames.
  EXPECT_FALSE(link().rcvATCmd(answer, 4));
  EXPECT_EQ(countFrames(unitlink::CmdUartRead), 4u);
  EXPECT_GE(nowMs() - start, 200u);
  EXPECT_LT(nowMs() - start, 250u);

  forget();
  EXPECT_FALSE(link().rcvATCmd(answer, 0));
  EXPECT_EQ(countFrames(unitlink::CmdUartRead), 1u) << "no polls: one look only";
}

TEST_F(ScriptedEngineTest, BlankTextDoesNotCountAsAQuietPoll) {
  // The two blank passes do not use up the single quiet poll, so the third pass still delivers the
  // SIM notice.
  scripted->add("\r\n");
  scripted->add("\r\n");
  scripted->add("\r\n^SIMST:1\r\n");
  std::string answer;
  EXPECT_TRUE(link().rcvATCmd(answer, 1));
  EXPECT_EQ(answer, "^SIMST:1\r\n");

  // A blank-only reply with timeout 0 is no answer, so the call fails.
  scripted->add("\r\n");
  EXPECT_FALSE(link().rcvATCmd(answer, 0));
}

TEST_F(ScriptedEngineTest, CollectReadsUpToItsBuffer) {
  // Collection stops before a frame that would overflow 1023 bytes: 17 × 58 = 986 fits, 18 × 58 =
  // 1044 does not.
  for (int i = 0; i < 20; ++i) scripted->add(std::string(58, char('a' + i)));
  std::string answer;
  EXPECT_TRUE(link().rcvATCmd(answer, 0));
  EXPECT_EQ(answer.size(), 58u * 17);  // 1023-byte capacity: one more frame would not fit
}

// ---- start-up state machine ----

TEST_F(AtEngineTest, InitStepsRunOnlyInOrder) {
  ASSERT_TRUE(link().connect(false));
  forget();
  // Calling the second step first is refused and sends nothing to the unit.
  EXPECT_FALSE(link().modemInit2(true));
  EXPECT_TRUE(unit->reports().empty());

  uint64_t start = nowMs();
  // The first step takes at least 160 ms of virtual time, sends two line frames and leaves the
  // modem Armed; a repeat is refused silently.
  EXPECT_TRUE(link().modemInit1());
  EXPECT_EQ(pioFrames(), (std::vector<PioFrame>{{0x10C00, 0x800}, {0x800, 0}}));
  EXPECT_GE(nowMs() - start, 160u);
  EXPECT_EQ(traces, (std::vector<std::string>{"modemInit1\n"}));
  EXPECT_EQ(modem->power(), SimModem::Power::Armed);

  forget();
  EXPECT_FALSE(link().modemInit1());
  EXPECT_TRUE(unit->reports().empty());

  start = nowMs();
  // With false the second step takes 2800 to 2900 ms and sends only the CR, without the setup
  // commands.
  EXPECT_TRUE(link().modemInit2(false));
  EXPECT_GE(nowMs() - start, 2800u);
  EXPECT_LT(nowMs() - start, 2900u);
  EXPECT_EQ(pioFrames(), (std::vector<PioFrame>{{0x400, 0x400}, {0x400, 0}}));
  auto frames = uartFrames();
  ASSERT_EQ(frames.size(), 1u) << "only the CR, no setup commands";
  EXPECT_EQ(frames[0].data, "\r");
  EXPECT_EQ(frames[0].value, kLineEnd);
  // The CR goes out between the two line changes.
  std::vector<uint8_t> order;
  for (const auto& r : unit->reports())
    if (r.direction == sim::Direction::ToUnit) order.push_back(r.command());
  EXPECT_EQ(order, (std::vector<uint8_t>{unitlink::CmdSetPios, unitlink::CmdUartWrite, unitlink::CmdSetPios}));
  EXPECT_EQ(traces, (std::vector<std::string>{"modemInit2\n"}));
  EXPECT_FALSE(link().modemInit2(false));

  // Advances the virtual clock by 1.1 s (1 100 000 µs) so the modem finishes booting; echo stays
  // on because ATE0 was never sent.
  unit->clock().advance(1'100'000);
  std::string answer;
  EXPECT_TRUE(link().sendATCmd("AT", 4)) << "booted modem answers";
  EXPECT_TRUE(modem->echo()) << "no setup was sent";
}

TEST_F(AtEngineTest, ConnectWithModemStartsItInAboutThreeSeconds) {
  uint64_t start = nowMs();
  // connect(true) runs both init steps, then AT^CURC=0 and ATE0, each answered by an echo pass
  // followed by an OK pass, within 2960 to 3400 ms.
  ASSERT_TRUE(link().connect(true));
  uint64_t took = nowMs() - start;
  EXPECT_GE(took, 2960u);
  EXPECT_LT(took, 3400u);
  EXPECT_EQ(modem->power(), SimModem::Power::On);
  EXPECT_FALSE(modem->echo());
  EXPECT_FALSE(modem->unsolicitedReports());
  EXPECT_EQ(modem->commandLog(), (std::vector<std::string>{"AT^CURC=0", "ATE0"}));
  EXPECT_EQ(traces, (std::vector<std::string>{"modemInit1\n", "modemInit2\n", "uart wr:<AT^CURC=0>\n",
                                              "uart rd:<AT^CURC=0\r>\r\n", "uart rd:<\r\nOK\r\n>\r\n",
                                              "uart wr:<ATE0>\n", "uart rd:<ATE0\r>\r\n",
                                              "uart rd:<\r\nOK\r\n>\r\n"}));
  std::printf("[ figures  ] modem start-up: %llu ms of virtual time\n", static_cast<unsigned long long>(took));
}

TEST_F(AtEngineTest, FirstCommandStartsAStoppedModem) {
  ASSERT_TRUE(link().connect(false));
  // The modem was left stopped, so this command first runs the start-up including setup, putting
  // AT^CURC=0 and ATE0 ahead of AT in the log.
  EXPECT_TRUE(link().sendATCmd("AT", 4));
  EXPECT_EQ(modem->commandLog(), (std::vector<std::string>{"AT^CURC=0", "ATE0", "AT"}));

  link().disconnect();
  ASSERT_TRUE(link().connect(false));
  std::string answer;
  link().rcvATCmd(answer, 0);
  // After reconnecting, collecting alone restarts the modem and adds the two setup commands again:
  // 3 + 2 = 5.
  EXPECT_EQ(modem->commandLog().size(), 5u) << "collecting starts the modem too";
}

TEST_F(AtEngineTest, ResetRestartsWithoutSetup) {
  connectWithModem();
  EXPECT_TRUE(link().resetModem());
  // Reset repeats the line frames of both init steps in order but sends no setup, so echo is back
  // on.
  EXPECT_EQ(pioFrames(), (std::vector<PioFrame>{{0x10C00, 0x800}, {0x800, 0}, {0x400, 0x400}, {0x400, 0}}));
  EXPECT_TRUE(modem->echo()) << "a restarted modem echoes until told otherwise";
}

TEST_F(AtEngineTest, RefusedLineFrameStopsTheStart) {
  ASSERT_TRUE(link().connect(false));
  // An unplugged unit refuses frames; the first step fails, so the second is still refused and
  // resetModem fails too.
  unit->setPlugged(false);
  EXPECT_FALSE(link().modemInit1());
  EXPECT_FALSE(link().modemInit2(false)) << "still off";
  EXPECT_FALSE(link().resetModem());
}

TEST_F(AtEngineTest, SilentModemBeforePowerUp) {
  ASSERT_TRUE(link().connect(false));
  char rx[64];
  // Before start-up the write frame is accepted, but the powered-off modem logs nothing and the
  // write-read returns zero bytes.
  EXPECT_TRUE(link().uartWrite("AT\r", 3));
  EXPECT_EQ(link().uartWriteRead("AT\r", 3, rx, 58), 0);
  EXPECT_TRUE(modem->commandLog().empty());
  EXPECT_EQ(modem->power(), SimModem::Power::Off);
}

}  // namespace
