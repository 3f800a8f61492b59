// SIM status, PIN/PUK and lock operations against the simulated card and its counters, SMS
// sending, the checks on user arguments and the masking of secrets in what people see.
#include <functional>

#include "ModemFixture.h"

namespace {

using sim::SimState;

// Every test starts connected to the simulated modem, with a card wanting PIN "1234" and 3 tries.
class SimServicesTest : public ModemFixture {
 protected:
  void SetUp() override {
    ModemFixture::SetUp();
    connectWithModem();
  }

  // The last command the simulated modem logged, or an empty string if none.
  std::string lastCommand() const { return modem->commandLog().empty() ? "" : modem->commandLog().back(); }

  // Unlocks and checks the card is ready, then forgets the traces so checks see only what follows.
  void enterPin() {
    ASSERT_TRUE(link().unlockSimSetNewPin("1234", ""));
    ASSERT_EQ(modem->card().state(), SimState::Ready);
    forget();
  }

  // Looks in both the traces and the traffic entries, since a secret must appear in neither.
  bool seenInTracesOrTraffic(const std::string& text) const {
    for (const auto& t : traces)
      if (t.find(text) != std::string::npos) return true;
    for (const auto& t : traffic)
      if (t.data.find(text) != std::string::npos) return true;
    return false;
  }
};

class ScriptedServicesTest : public ModemFixture {
 protected:
  // Uses the scripted UART, so each poll brings exactly the reply the test queued.
  void SetUp() override {
    ModemFixture::SetUp();
    useScriptedUart();
  }
};

// ---- SIM status ----

TEST_F(ScriptedServicesTest, ClassifiesStatusAnswers) {
  // The cases fix how an answer is classified. "+CME ERROR: 10" means no card only at the start of
  // a line, so after "x" it is unknown. "SIM PIN" text anywhere still counts, and READY wins over
  // a later "SIM PIN2".
  const std::vector<std::pair<std::string, SimStatus>> cases{
      {"\r\n+CPIN: READY\r\n\r\nOK\r\n", SIM_READY},
      {"\r\n+CPIN: SIM PIN\r\n", SIM_NEED_PIN},
      {"\r\n+CPIN: SIM PUK\r\n", SIM_NEED_PUK},
      {"\r\n+CPIN: SIM PIN2\r\n", SIM_NEED_PIN2},
      {"\r\n+CPIN: SIM PUK2\r\n", SIM_NEED_PUK2},
      {"\r\n+CME ERROR: 10\r\n", SIM_NOT_INSERTED},
      {"x+CME ERROR: 10\r\n", SIM_UNKNOWN},
      {"x+CME ERROR: 10 SIM PIN\r\n", SIM_NEED_PIN},
      {"ERR +CME ERROR: SIM not inserted\r\n", SIM_NOT_INSERTED},
      {"READY SIM PIN2\r\n", SIM_READY},
      {"no key here\r\n", SIM_UNKNOWN},
      {"", SIM_UNKNOWN},
  };
  for (const auto& [answer, expected] : cases) {
    forget();
    // Clearing the script keeps leftovers from one case out of the next. With nothing queued,
    // every poll gets an empty reply.
    scripted->polls.clear();
    if (!answer.empty()) scripted->add(answer);
    EXPECT_EQ(link().getSimStatus(), expected) << testing::PrintToString(answer);
    auto frames = uartFrames();
    ASSERT_GE(frames.size(), 2u);
    // The question must go out in a write frame, not inside a read poll.
    EXPECT_EQ(frames[0].command, unitlink::CmdUartWrite) << "the question is written only";
    EXPECT_EQ(frames[0].data, "AT+CPIN?\r");
  }
  // This counts only the last case, the empty answer: two quiet read polls, then the call gives
  // up.
  EXPECT_EQ(countFrames(unitlink::CmdUartRead), 2u) << "no answer: two quiet polls";
}

TEST_F(SimServicesTest, StatusFollowsTheCard) {
  EXPECT_EQ(link().getSimStatus(), SIM_NEED_PIN);
  enterPin();
  EXPECT_EQ(link().getSimStatus(), SIM_READY);
  modem->card().setState(SimState::NeedPin2);
  EXPECT_EQ(link().getSimStatus(), SIM_NEED_PIN2);
  modem->card().setState(SimState::NeedPuk2);
  EXPECT_EQ(link().getSimStatus(), SIM_NEED_PUK2);
  modem->faults().noSim = true;
  EXPECT_EQ(link().getSimStatus(), SIM_NOT_INSERTED);
  // A modem that does not answer at all gives SIM_UNKNOWN, not SIM_NOT_INSERTED.
  modem->faults().noAnswer = true;
  EXPECT_EQ(link().getSimStatus(), SIM_UNKNOWN);
}

// ---- PIN and PUK ----

TEST_F(SimServicesTest, ThreeWrongPinsNeedThePukWhichSetsANewPin) {
  // Each wrong PIN spends one try: 2, 1, 0. After the third, the card wants its PUK.
  for (int left : {2, 1, 0}) {
    EXPECT_FALSE(link().unlockSimSetNewPin("9999", ""));
    EXPECT_EQ(modem->card().pinTriesLeft, left);
  }
  EXPECT_EQ(lastCommand(), "AT+CPIN=\"9999\"");
  EXPECT_EQ(link().getSimStatus(), SIM_NEED_PUK);
  EXPECT_FALSE(link().unlockSimSetNewPin("1234", "")) << "the PIN no longer helps";

  // PUK and new PIN go out in one command. The card becomes ready, keeps the new PIN and gets all
  // 3 PIN tries back.
  EXPECT_TRUE(link().unlockSimSetNewPin("12345678", "4321"));
  EXPECT_EQ(lastCommand(), "AT+CPIN=\"12345678\",\"4321\"");
  EXPECT_EQ(link().getSimStatus(), SIM_READY);
  EXPECT_EQ(modem->card().pin, "4321");
  EXPECT_EQ(modem->card().pinTriesLeft, 3);
}

TEST_F(SimServicesTest, TenWrongPuksBlockTheCard) {
  modem->card().setState(SimState::NeedPuk);
  // Ten wrong PUKs use up the PUK count and block the card. A blocked card then refuses even the
  // right PUK and reads as SIM_UNKNOWN.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(link().unlockSimSetNewPin("87654321", "4321"));
  EXPECT_EQ(modem->card().pukTriesLeft, 0);
  EXPECT_EQ(modem->card().state(), SimState::Blocked);
  EXPECT_FALSE(link().unlockSimSetNewPin("12345678", "4321"));
  EXPECT_EQ(link().getSimStatus(), SIM_UNKNOWN);
}

TEST_F(SimServicesTest, NewPinOfAnotherLengthIsNotSent) {
  // While the card wants its PIN, the call succeeds with these new PINs of 3, 5 and 0 digits, and
  // the command carries only the PIN.
  for (const char* newPin : {"123", "12345", ""}) {
    modem->card().setState(SimState::NeedPin);
    EXPECT_TRUE(link().unlockSimSetNewPin("1234", newPin)) << newPin;
    EXPECT_EQ(lastCommand(), "AT+CPIN=\"1234\"");
  }
}

TEST_F(SimServicesTest, WrongPinAnswerWaitsTenQuietPolls) {
  uint64_t start = nowMs();
  EXPECT_FALSE(link().unlockSimSetNewPin("9999", ""));
  // The time spent on a wrong PIN must fall between 1000 and 1100 ms of simulated time.
  EXPECT_GE(nowMs() - start, 1000u);
  EXPECT_LT(nowMs() - start, 1100u);
}

TEST_F(SimServicesTest, ChangePin) {
  enterPin();
  EXPECT_TRUE(link().setNewPin("1234", "5678"));
  // The change goes through AT+CPWD with the "SC" facility, and the card keeps the new PIN.
  EXPECT_EQ(lastCommand(), "AT+CPWD=\"SC\",\"1234\",\"5678\"");
  EXPECT_EQ(modem->card().pin, "5678");

  // A wrong old PIN fails, keeps the PIN and spends one PIN try, 3 to 2.
  EXPECT_FALSE(link().setNewPin("1234", "8765"));
  EXPECT_EQ(modem->card().pin, "5678");
  EXPECT_EQ(modem->card().pinTriesLeft, 2);
}

TEST_F(SimServicesTest, PinChecking) {
  enterPin();
  EXPECT_TRUE(link().getPinChecking());
  // Reading the lock uses query mode 2 and needs no PIN.
  EXPECT_EQ(lastCommand(), "AT+CLCK=\"SC\",2");

  // A wrong PIN leaves the lock on.
  EXPECT_FALSE(link().setPinChecking("9999", false));
  EXPECT_TRUE(modem->card().lockEnabled);
  EXPECT_TRUE(link().setPinChecking("1234", false));
  EXPECT_EQ(lastCommand(), "AT+CLCK=\"SC\",0,\"1234\"");
  EXPECT_FALSE(link().getPinChecking());

  EXPECT_TRUE(link().setPinChecking("1234", true));
  EXPECT_EQ(lastCommand(), "AT+CLCK=\"SC\",1,\"1234\"");
  EXPECT_TRUE(link().getPinChecking());

  modem->faults().noAnswer = true;
  // With no answer, getPinChecking returns false, since it cannot report "unknown" the way
  // readPinChecking does.
  EXPECT_FALSE(link().getPinChecking());
}

TEST_F(ScriptedServicesTest, PinCheckingReadsTheLockAnswer) {
  // Unlike pinCheckingFromAnswer, getPinChecking reads "0,1" as on. A bare "1" without "+CLCK:"
  // and an empty answer both give false.
  const std::vector<std::pair<std::string, bool>> cases{
      {"\r\n+CLCK: 1\r\n", true},
      {"\r\n+CLCK: 0\r\n", false},
      {"\r\n+CLCK: 0,1\r\n", true},
      {"\r\n1\r\n", false},
      {"", false},
  };
  for (const auto& [answer, expected] : cases) {
    scripted->polls.clear();
    if (!answer.empty()) scripted->add(answer);
    EXPECT_EQ(link().getPinChecking(), expected) << testing::PrintToString(answer);
  }
}

// ---- user arguments never change a command ----

TEST_F(SimServicesTest, UnsafeArgumentsFailBeforeAnythingIsSent) {
  // The card is ready and in text mode, so each failure below can come only from the argument.
  enterPin();
  ASSERT_TRUE(link().sendATCmd("AT+CMGF=1", 4));
  forget();
  const std::vector<std::pair<const char*, std::function<bool()>>> cases{
      {"PIN with a letter", [] { return link().unlockSimSetNewPin("12a4", ""); }},
      {"PIN too short", [] { return link().unlockSimSetNewPin("123", ""); }},
      {"PUK too long", [] { return link().unlockSimSetNewPin("123456789", "1234"); }},
      {"PIN with a quote", [] { return link().unlockSimSetNewPin("1234\"", ""); }},
      {"new PIN with a separator", [] { return link().unlockSimSetNewPin("12345678", "12;4"); }},
      {"old PIN injecting a field", [] { return link().setNewPin("1234\",\"0", "5678"); }},
      {"new PIN too short", [] { return link().setNewPin("1234", "567"); }},
      {"lock PIN with CR", [] { return link().setPinChecking("1234\rAT", true); }},
      {"empty lock PIN", [] { return link().setPinChecking("", false); }},
      {"number closing the quote", [] { return link().sendSms("123\";AT+CFUN=0", "hi"); }},
      {"empty number", [] { return link().sendSms("", "hi"); }},
      {"plus only", [] { return link().sendSms("+", "hi"); }},
      {"two plus signs", [] { return link().sendSms("++49", "hi"); }},
      {"21 digits", [] { return link().sendSms(std::string(21, '1'), "hi"); }},
      {"text with Ctrl-Z", [] { return link().sendSms("12345", std::string("hi\x1A" "AT+CPIN?")); }},
      {"text with ESC", [] { return link().sendSms("12345", "hi\x1B"); }},
  };
  // Each call must fail, and the unit must record no report at all, so nothing was sent.
  for (const auto& [name, call] : cases) {
    EXPECT_FALSE(call()) << name;
    EXPECT_TRUE(unit->reports().empty()) << name;
  }
  EXPECT_TRUE(modem->outbox().empty());
  // No SMS was queued and no PIN try was spent.
  EXPECT_EQ(modem->card().pinTriesLeft, 3);
}

TEST_F(SimServicesTest, LongestAcceptedArguments) {
  EXPECT_TRUE(link().unlockSimSetNewPin("1234", "")) << "4 digits";
  // The card's PIN is set directly to 8 digits so an 8-to-8 change can be tried.
  modem->card().pin = "87654321";
  EXPECT_TRUE(link().setNewPin("87654321", "12345678")) << "8 digits";
  ASSERT_TRUE(link().sendATCmd("AT+CMGF=1", 4));
  // 20 digits pass with or without a leading plus, while 21 digits fail in the test above.
  EXPECT_TRUE(link().sendSms("+" + std::string(20, '9'), "max"));
  EXPECT_TRUE(link().sendSms(std::string(20, '9'), "no plus"));
}

// ---- secrets stay out of traces and the traffic callback ----

TEST_F(SimServicesTest, PinAndPukDigitsAreMaskedInWhatPeopleSee) {
  modem->card().setState(SimState::NeedPuk);
  // With echo on, the modem repeats the command, digits and all.
  ASSERT_TRUE(link().sendATCmd("ATE1", 4));  // echo on: the modem repeats the secrets
  forget();
  EXPECT_TRUE(link().unlockSimSetNewPin("12345678", "4321"));
  EXPECT_EQ(lastCommand(), "AT+CPIN=\"12345678\",\"4321\"") << "the modem gets the real digits";
  // Traces drop the CR, while the traffic entry keeps it. In both, each digit becomes one star.
  EXPECT_EQ(traces.at(0), "uart wr:<AT+CPIN=\"********\",\"****\">\n");
  EXPECT_EQ(traffic.at(0), (Traffic{false, "AT+CPIN=\"********\",\"****\"\r"}));
  EXPECT_EQ(traffic.at(1), (Traffic{true, "AT+CPIN=\"********\",\"****\"\r"})) << "the echo is masked too";

  // mark points at the first trace the next call adds.
  std::size_t mark = traces.size();
  EXPECT_TRUE(link().setNewPin("4321", "8642"));
  EXPECT_EQ(traces.at(mark), "uart wr:<AT+CPWD=\"SC\",\"****\",\"****\">\n");
  mark = traces.size();
  EXPECT_TRUE(link().setPinChecking("8642", true));
  EXPECT_EQ(traces.at(mark), "uart wr:<AT+CLCK=\"SC\",1,\"****\">\n");
  mark = traces.size();
  // A raw command goes to the modem exactly as typed, but its trace is masked, including a code
  // field without quotes.
  EXPECT_TRUE(link().sendATCmd("at+clck=\"SC\",0,8642", 4)) << "raw commands are sent as typed";
  EXPECT_EQ(lastCommand(), "at+clck=\"SC\",0,8642");
  EXPECT_EQ(traces.at(mark), "uart wr:<at+clck=\"SC\",0,****>\n");
  for (const char* secret : {"12345678", "4321", "8642"}) EXPECT_FALSE(seenInTracesOrTraffic(secret)) << secret;
}

TEST_F(ScriptedServicesTest, EchoSplitAcrossPassesIsStillMasked) {
  // The echo arrives in three polls with an empty one in the middle. The masking carries the open
  // code field across them.
  scripted->add("AT+CPIN=\"12");
  scripted->add("");
  scripted->add("34\"\r\n\r\nOK\r\n");
  EXPECT_TRUE(link().sendATCmd("AT+CPIN=\"1234\"", 4));
  EXPECT_EQ(traces, (std::vector<std::string>{"uart wr:<AT+CPIN=\"****\">\n", "uart rd:<AT+CPIN=\"**>\r\n",
                                              "uart rd:<**\"\r\n\r\nOK\r\n>\r\n"}));
  // traffic[0] is the write and traffic[1] the first half of the echo; the rest follows here,
  // masked.
  EXPECT_EQ(traffic[2], (Traffic{true, "**\"\r\n\r\nOK\r\n"}));
}

// ---- SMS ----

TEST_F(SimServicesTest, SmsIsSentInTextMode) {
  enterPin();
  ASSERT_TRUE(link().sendATCmd("AT+CMGF=1", 4));
  forget();
  const std::string text = "Signal lost on TP1 at 12:00. " + std::string(60, '.');
  EXPECT_TRUE(link().sendSms("+4915112345678", text));
  ASSERT_EQ(modem->outbox().size(), 1u);
  EXPECT_EQ(modem->outbox()[0].number, "+4915112345678");
  EXPECT_EQ(modem->outbox()[0].text, text);
  // The full byte stream: the number line ending in CR, then the text, then Ctrl-Z and a CR.
  EXPECT_EQ(sentToModem(), "AT+CMGS=\"+4915112345678\"\r" + text + "\x1A\r");
  EXPECT_EQ(traces.back(), "SMS was send succesfully\n");
}

TEST_F(SimServicesTest, MissingPromptSendsNoTextAndDisarmsCtrlZ) {
  // In PDU mode the modem refuses the number command, so the library never sees the text prompt.
  enterPin();  // still in PDU mode: the modem refuses AT+CMGS with a number
  EXPECT_FALSE(link().sendSms("12345", "never"));
  EXPECT_EQ(sentToModem(), "AT+CMGS=\"12345\"\r");
  EXPECT_EQ(traces.back(), "SMS sending failed !\n");
  EXPECT_TRUE(modem->outbox().empty());

  forget();
  // A failed SMS must not leave a Ctrl-Z pending: the next command goes out with only its CR.
  EXPECT_TRUE(link().sendATCmd("AT+CPIN?", 4)) << "the next command is not closed with Ctrl-Z";
  EXPECT_EQ(sentToModem(), "AT+CPIN?\r");
}

TEST_F(SimServicesTest, SmsFailsWhenTheModemIsSilentOrNeverConfirms) {
  enterPin();
  ASSERT_TRUE(link().sendATCmd("AT+CMGF=1", 4));
  modem->faults().noAnswer = true;
  EXPECT_FALSE(link().sendSms("12345", "lost"));
  // Without answers the library gives up, while the modem stays waiting in text entry.
  EXPECT_TRUE(modem->inTextEntry()) << "the modem waits for a text that never comes";
  EXPECT_TRUE(modem->outbox().empty());

  // With the lock off, the card is ready right after the reset, so no PIN is needed before text
  // mode.
  modem->card().lockEnabled = false;  // the restarted card is ready at once
  link().resetModem();
  modem->faults().noAnswer = false;
  modem->faults().answerWithoutOk = true;
  link().sendATCmd("ATE0", 4);
  link().sendATCmd("AT+CMGF=1", 4);
  uint64_t start = nowMs();
  // The message reaches the outbox, but with its OK withheld the call fails after waiting at least
  // 2500 ms.
  EXPECT_FALSE(link().sendSms("12345", "unconfirmed"));
  EXPECT_GE(nowMs() - start, 2500u) << "25 quiet polls for the OK";
  EXPECT_EQ(modem->outbox().size(), 1u);
}

}  // namespace
