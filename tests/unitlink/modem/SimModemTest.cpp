// The simulated modem, driven through the library: power-up notice, unsolicited reports,
// echo, the answers it knows (and how the card's state shapes them), its modelled delays and
// split answers, SMS text entry.
#include "ModemFixture.h"

namespace {

// Helpers for driving the simulated modem through the library and reading back every byte it said.
class SimModemTest : public ModemFixture {
 protected:
  // Powered and booted, but without the setup commands: echo and reports still on.
  void startWithoutSetup() {
    // connect(false) and the two init steps leave the modem booted but unconfigured, with echo and
    // unsolicited reports still on. forget clears what was recorded so far, so checks see only
    // later traffic.
    ASSERT_TRUE(link().connect(false));
    ASSERT_TRUE(link().modemInit1());
    ASSERT_TRUE(link().modemInit2(false));
    forget();
  }

  // Everything the modem has said by now.
  std::string drain() {
    std::string all, answer;
    while (link().rcvATCmd(answer, 0)) all += answer;
    return all;
  }

  // Every byte the modem sent back for one command, echo included (the collector would trim
  // the front of each piece).
  std::string ask(const std::string& command) {
    // The send result is ignored. The answer is rebuilt from the received traffic entries, so echo
    // and blank lines count byte for byte.
    forget();
    std::string answer;
    link().sendATCmd(command, 0);
    while (link().rcvATCmd(answer, 2)) {}
    std::string bytes;
    for (const auto& t : traffic)
      if (t.received) bytes += t.data;
    return bytes;
  }

  static std::size_t occurrences(const std::string& text, const std::string& key) {
    std::size_t n = 0;
    // The search resumes one past each hit, so overlapping matches are counted too.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) ++n;
    return n;
  }
};

TEST_F(SimModemTest, SimNoticeAfterBoot) {
  // After power-up the card notice comes only later: an immediate drain finds nothing, and a
  // receive with timeout 40 gets it.
  ASSERT_TRUE(link().connect(true));
  EXPECT_EQ(drain(), "") << "not yet";
  std::string notice;
  EXPECT_TRUE(link().rcvATCmd(notice, 40));
  EXPECT_EQ(notice, "^SIMST:1\r\n");

  // With the noSim fault, the notice after a reset carries 255 instead of 1.
  modem->faults().noSim = true;
  ASSERT_TRUE(link().resetModem());
  EXPECT_TRUE(link().rcvATCmd(notice, 40));
  EXPECT_EQ(notice.rfind("^SIMST:255", 0), 0u);
  // The restart turns echo back on, so getSimStatus reads its own echoed question as the answer
  // and gets SIM_UNKNOWN. After ATE0 it reads the real answer.
  EXPECT_EQ(link().getSimStatus(), SIM_UNKNOWN) << "a restart without setup echoes: the echo is the answer";
  EXPECT_TRUE(link().sendATCmd("ATE0", 4));
  EXPECT_EQ(link().getSimStatus(), SIM_NOT_INSERTED);
}

TEST_F(SimModemTest, PeriodicReportsUntilSwitchedOff) {
  startWithoutSetup();
  // A long stretch of simulated time: the card notice comes once, while the signal report repeats.
  unit->clock().advance(10'000'000);
  std::string said = drain();
  EXPECT_EQ(occurrences(said, "^SIMST:1"), 1u);
  EXPECT_GE(occurrences(said, "^RSSI:21"), 2u) << "the figure AT+CSQ gives";

  // AT^CURC=0 switches the reports off. The drain takes away anything said before, so the second
  // drain must come back empty.
  EXPECT_TRUE(link().sendATCmd("AT^CURC=0", 24));
  drain();
  unit->clock().advance(10'000'000);
  EXPECT_EQ(drain(), "");
}

TEST_F(SimModemTest, EchoUntilTurnedOff) {
  startWithoutSetup();
  EXPECT_TRUE(link().sendATCmd("AT", 4));
  // traces[0] is the write; traces[1] is the echoed "AT\r" read back.
  EXPECT_EQ(traces.at(1), "uart rd:<AT\r>\r\n");
  EXPECT_TRUE(link().sendATCmd("ATE0", 4));
  forget();
  EXPECT_TRUE(link().sendATCmd("AT", 4));
  // With echo off, one command leaves exactly a write trace and a read trace holding only the OK.
  EXPECT_EQ(traces, (std::vector<std::string>{"uart wr:<AT>\n", "uart rd:<\r\nOK\r\n>\r\n"}));
}

TEST_F(SimModemTest, AnswersItKnowsAndErrorsForTheRest) {
  connectWithModem();
  const std::vector<std::pair<std::string, std::string>> cases{
      {"ATI", "\r\nManufacturer: VESTRANO-SIM\r\nModel: SM3G\r\nRevision: 1.02.07\r\nIMEI: 356938035643809\r\n\r\nOK\r\n"},
      {"AT+CMGF=1", "\r\nOK\r\n"},
      {"AT+CMGF?", "\r\n+CMGF: 1\r\n\r\nOK\r\n"},
      {"AT+CPIN?", "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"},
      {"AT+CLCK=\"SC\",2", "\r\n+CME ERROR: 11\r\n"},
      {"AT+CPWD=\"SC\",\"1234\",\"5678\"", "\r\n+CME ERROR: 11\r\n"},
      {"AT+FOO", "\r\nERROR\r\n"},
      {"HELLO", "\r\nERROR\r\n"},
      {"AT^SSLMNG=1,0,0,\"cert.pem\",2,2,\"QUJD\"", "\r\n+CME ERROR: 4\r\n"},
      {"+++", "\r\nOK\r\n"},
  };
  // ask compares every byte, so the leading CR LF of each answer matters.
  for (const auto& [command, expected] : cases) EXPECT_EQ(ask(command), expected) << command;
}

TEST_F(SimModemTest, IdentitySignalAndNetworkQueriesFollowTheCard) {
  connectWithModem();
  using sim::SimState;
  struct Case {
    const char* command;
    SimState card;
    bool noSim;
    std::string expected;
  };
  const std::string ok = "\r\n\r\nOK\r\n";
  const std::vector<Case> cases{
      {"AT+CGMI", SimState::NeedPin, false, "\r\nVESTRANO-SIM" + ok},
      {"AT+CGMM", SimState::NeedPin, false, "\r\nSM3G" + ok},
      {"AT+CGMR", SimState::NeedPin, false, "\r\n1.02.07" + ok},
      {"at+cgsn", SimState::NeedPin, true, "\r\n356938035643809" + ok},
      // The radio measures without a usable card.
      {"AT+CSQ", SimState::NeedPin, false, "\r\n+CSQ: 21,99" + ok},
      {"AT+CSQ", SimState::Ready, true, "\r\n+CSQ: 21,99" + ok},
      {"AT+CREG?", SimState::Ready, false, "\r\n+CREG: 0,1" + ok},
      {"AT+CREG?", SimState::NeedPin, false, "\r\n+CREG: 0,0" + ok},
      {"AT+CREG?", SimState::Ready, true, "\r\n+CREG: 0,0" + ok},
      {"AT+COPS?", SimState::Ready, false, "\r\n+COPS: 0,0,\"SIMNET\",2" + ok},
      {"AT+COPS?", SimState::NeedPin, false, "\r\n+CME ERROR: 11\r\n"},
      {"AT+COPS?", SimState::NeedPuk, false, "\r\n+CME ERROR: 12\r\n"},
      {"AT+COPS?", SimState::Ready, true, "\r\n+CME ERROR: 10\r\n"},
      {"AT+CPINR", SimState::NeedPin, false, "\r\n+CPINR: \"SIM PIN\",2,3\r\n+CPINR: \"SIM PUK\",9,10" + ok},
      {"AT+CPINR=\"SIM PUK\"", SimState::NeedPin, false, "\r\n+CPINR: \"SIM PUK\",9,10" + ok},
      {"AT+CPINR=\"SIM PIN2\"", SimState::Ready, false, "\r\nOK\r\n"},
      {"AT+CPINR", SimState::NeedPin, true, "\r\n+CME ERROR: 10\r\n"},
      // Forms the modem does not know.
      {"AT+CPINR=SIM PIN", SimState::NeedPin, false, "\r\nERROR\r\n"},
      {"AT+CSQ=1", SimState::Ready, false, "\r\nERROR\r\n"},
      {"AT+CREG", SimState::Ready, false, "\r\nERROR\r\n"},
      {"AT+CXYZ?", SimState::Ready, false, "\r\nERROR\r\n"},
  };
  // The counters are set before the loop so the "+CPINR" lines show 2 and 9 instead of the full 3
  // and 10.
  modem->card().pinTriesLeft = 2;
  modem->card().pukTriesLeft = 9;
  for (const auto& c : cases) {
    // Each case sets its own card state and noSim fault. Without a card, errors carry 10; a card
    // wanting its PIN gives 11, and one wanting its PUK gives 12.
    modem->card().setState(c.card);
    modem->faults().noSim = c.noSim;
    EXPECT_EQ(ask(c.command), c.expected) << c.command << " card " << int(c.card) << " noSim " << c.noSim;
  }

  // The PIN given through the library registers the modem.
  modem->faults().noSim = false;
  modem->card().setState(SimState::NeedPin);
  // Unlocking through the library readies the card, registers the modem (0,1) and puts the PIN
  // tries back to 3.
  ASSERT_TRUE(link().unlockSimSetNewPin("1234", ""));
  EXPECT_EQ(ask("AT+CREG?"), "\r\n+CREG: 0,1" + ok);
  EXPECT_EQ(ask("AT+CPINR=\"SIM PIN\""), "\r\n+CPINR: \"SIM PIN\",3,3" + ok) << "a right PIN restores the tries";

  // With echo on the command comes back first; a lost final OK loses only the OK.
  ASSERT_TRUE(link().sendATCmd("ATE1", 4));
  // The echoed command ends in CR alone, followed directly by the answer's own CR LF.
  EXPECT_EQ(ask("AT+CSQ"), "AT+CSQ\r\r\n+CSQ: 21,99" + ok);
  modem->faults().answerWithoutOk = true;
  // answerWithoutOk drops only the blank line and the OK; the answer text still arrives.
  EXPECT_EQ(ask("AT+CGMM"), "AT+CGMM\r\r\nSM3G\r\n");
}

TEST_F(SimModemTest, AnswerDelayAndSplitAnswers) {
  connectWithModem();
  modem->timing().answerDelayMs = 250;
  // A 250 ms delay outlasts the two quiet polls, so the call fails. The drain then takes the late
  // OK so it does not answer the next command.
  EXPECT_FALSE(link().sendATCmd("AT", 2)) << "answer later than two quiet polls";
  drain();
  EXPECT_TRUE(link().sendATCmd("AT", 4));

  modem->timing().answerDelayMs = 30;
  // splitNextAnswer cuts the next answer after 3 bytes and sends the rest after the given delay. A
  // delay of 0 lets both parts land in one receive pass.
  modem->splitNextAnswer({3}, 0);  // "\r\nO" | "K\r\n", both soon: joined in one pass
  EXPECT_TRUE(link().sendATCmd("AT", 4));
  modem->splitNextAnswer({3}, 500);  // "K" comes in a later pass
  // With 500 the rest misses this pass. The call fails, and the last read trace holds only the
  // leftover.
  EXPECT_FALSE(link().sendATCmd("AT", 10));
  EXPECT_EQ(traces.back(), "uart rd:<K\r\n>\r\n");
}

TEST_F(SimModemTest, SmsTextWithoutCtrlZIsNeverSent) {
  connectWithModem();
  ASSERT_TRUE(link().unlockSimSetNewPin("1234", ""));
  ASSERT_TRUE(link().sendATCmd("AT+CMGF=1", 4));
  const std::string head = "AT+CMGS=\"5550100\"\r";
  const std::string body = "left open\r";
  // Raw writes put the modem into text entry without the library's SMS code. The CR ends the
  // number line.
  link().uartWrite(head.data(), unsigned(head.size()));
  unit->clock().advance(100'000);
  link().uartWrite(body.data(), unsigned(body.size()));
  // Without Ctrl-Z the modem stays in text entry however long it waits, and nothing is sent.
  unit->clock().advance(5'000'000);
  EXPECT_TRUE(modem->inTextEntry());
  EXPECT_TRUE(modem->outbox().empty());
  // ESC leaves text entry without sending the text.
  link().uartWrite("\x1B", 1);
  EXPECT_FALSE(modem->inTextEntry()) << "ESC cancels";
  EXPECT_TRUE(modem->outbox().empty());
}

}  // namespace
