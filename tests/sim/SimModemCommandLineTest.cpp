// The simulated modem reads a command line as a 3GPP modem does (V.250): blanks outside quotes
// ignored, any case outside quotes, several commands on one line run in order under one final
// "OK", the first failure ending the line with its error. Driven through the library, on the
// unit's virtual clock.
#include <optional>

#include "ModemFixture.h"

namespace {

using sim::SimState;

struct LineCase {
  const char* name;
  const char* line;
  SimState card;
  bool textMode;
  std::string expected;  // every byte the modem answers (echo off)
  // What the line leaves behind.
  SimState cardAfter;
  bool textModeAfter;
  bool echoAfter = false;
  bool textEntryAfter = false;
  std::optional<std::string> storedCert = std::nullopt;  // a certificate name the store holds after
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

const std::string kOk = "\r\nOK\r\n";
const std::string kCsq = "\r\n+CSQ: 21,99\r\n";
const std::string kIdentity =
    "\r\nManufacturer: VESTRANO-SIM\r\nModel: SM3G\r\nRevision: 1.02.07\r\nIMEI: 356938035643809\r\n";

const LineCase kCases[] = {
    // Blanks and case outside quotes.
    {"BlanksAroundTheEqualsSign", "AT+CPIN = \"1234\"", SimState::NeedPin, false, kOk, SimState::Ready, false},
    {"BlanksBetweenEveryToken", "AT + CPIN = \"1234\"", SimState::NeedPin, false, kOk, SimState::Ready, false},
    {"LowerCase", "at+cpin=\"1234\"", SimState::NeedPin, false, kOk, SimState::Ready, false},
    {"MixedCaseAndTabs", "aT\t+CmGf\t=\t1", SimState::Ready, false, kOk, SimState::Ready, true},
    {"BlanksInsideQuotesAreKept", "AT+CPIN=\"12 34\"", SimState::NeedPin, false, "\r\n+CME ERROR: 16\r\n",
     SimState::NeedPin, false},
    {"CaseInsideQuotesIsKept", "at^sslmng = 1,1,0,\"CaCert.pem\",1,1,\"QUJD\"", SimState::Ready, false, kOk,
     SimState::Ready, false, false, false, "CaCert.pem"},
    // Several commands on one line: each in turn, one final OK.
    {"BasicThenExtended", "ATE1;+CPIN=\"1234\"", SimState::NeedPin, false, kOk, SimState::Ready, false, true},
    {"TwoExtended", "AT+CMGF=1;+CSQ", SimState::Ready, false, kCsq + kOk, SimState::Ready, true},
    {"TwoExtendedWithBlanks", "AT+CMGF = 1 ; +CSQ", SimState::Ready, false, kCsq + kOk, SimState::Ready, true},
    {"BasicCommandsWithoutSeparator", "ATE1I", SimState::Ready, false, kIdentity + kOk, SimState::Ready, false,
     true},
    {"InformationInOrder", "ATI;+CGMM;+CMGF?", SimState::Ready, true,
     kIdentity + "\r\nSM3G\r\n" + "\r\n+CMGF: 1\r\n" + kOk, SimState::Ready, true},
    // The first failure ends the line: what came before is said, what comes after does not run.
    {"ErrorStopsTheLine", "AT+CSQ;+FOO;+CMGF=1", SimState::Ready, false, kCsq + "\r\nERROR\r\n", SimState::Ready,
     false},
    {"CmeErrorStopsTheLine", "AT+CLCK=\"SC\",2;+CMGF=1", SimState::NeedPin, false, "\r\n+CME ERROR: 11\r\n",
     SimState::NeedPin, false},
    {"WrongPinStopsTheLine", "AT+CPIN=\"9999\";E1", SimState::NeedPin, false, "\r\n+CME ERROR: 16\r\n",
     SimState::NeedPin, false},
    // The SMS prompt ends its line.
    {"PromptAfterTheOtherCommands", "AT+CMGF=1;+CMGS=\"5550100\"", SimState::Ready, false, "\r\n> ",
     SimState::Ready, true, false, true},
    {"NothingAfterThePrompt", "AT+CMGS=\"5550100\";+CSQ", SimState::Ready, true, "\r\nERROR\r\n", SimState::Ready,
     true},
    // Lines the modem cannot read.
    {"NoAtPrefix", "+CSQ", SimState::Ready, false, "\r\nERROR\r\n", SimState::Ready, false},
    {"PrefixWithoutName", "AT+;+CSQ", SimState::Ready, false, "\r\nERROR\r\n", SimState::Ready, false},
    {"UnknownBasicCommand", "ATE2", SimState::Ready, false, "\r\nERROR\r\n", SimState::Ready, false},
};

class SimModemCommandLineTest : public ModemFixture, public ::testing::WithParamInterface<LineCase> {
 protected:
  // Every byte the modem sends back for one line (the collector would trim the front).
  std::string ask(const std::string& line) {
    forget();
    std::string answer;
    EXPECT_TRUE(link().sendATCmd(line, 0));
    while (link().rcvATCmd(answer, 2)) {}
    std::string bytes;
    for (const auto& t : traffic)
      if (t.received) bytes += t.data;
    return bytes;
  }
};

TEST_P(SimModemCommandLineTest, LineRunsAsTheModemReadsIt) {
  const LineCase& c = GetParam();
  connectWithModem();
  ASSERT_EQ(ask(c.textMode ? "AT+CMGF=1" : "AT+CMGF=0"), kOk);
  modem->card().setState(c.card);

  EXPECT_EQ(ask(c.line), c.expected);
  EXPECT_EQ(modem->card().state(), c.cardAfter);
  EXPECT_EQ(modem->textMode(), c.textModeAfter);
  EXPECT_EQ(modem->echo(), c.echoAfter);
  EXPECT_EQ(modem->inTextEntry(), c.textEntryAfter);
  if (c.storedCert) {
    EXPECT_EQ(modem->certStore().count(*c.storedCert), 1u);
  }
  // The PIN stays out of what people see, in every spelling.
  for (const std::string& line : traces) EXPECT_EQ(line.find("1234"), std::string::npos) << line;
  for (const Traffic& t : traffic) EXPECT_EQ(t.data.find("1234"), std::string::npos) << t.data;
}

INSTANTIATE_TEST_SUITE_P(Lines, SimModemCommandLineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

class SimModemChainedLineTest : public ModemFixture {};

// The library's own exchanges: a chained line is one command with one "OK" to wait for.
TEST_F(SimModemChainedLineTest, AnswersOneOkToTheEngine) {
  connectWithModem();
  EXPECT_TRUE(link().sendATCmd("AT+CMGF = 1 ; +CPIN = \"1234\"", 10));
  EXPECT_TRUE(modem->textMode());
  EXPECT_EQ(link().getSimStatus(), SIM_READY);
  EXPECT_FALSE(link().sendATCmd("AT+CSQ;+CXYZ", 3)) << "an error is no OK";
}

}  // namespace
