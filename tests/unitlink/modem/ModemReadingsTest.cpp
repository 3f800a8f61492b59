// What the library reads out of the modem's answers beyond yes or no (PIN checking, tries left),
// what one text message may hold, and the masking of secrets in every spelling a modem takes.
#include "ModemFixture.h"
#include "unitlink/modem/SecretMask.h"
#include "unitlink/modem/SimReadings.h"
#include "unitlink/modem/SmsText.h"

namespace {

using namespace unitlink::modem;
using sim::SimState;

// ---- masking ----

TEST(SecretMask, EverySpellingOfACodeIsMasked) {
  // Each pair is a command as typed and as it must look after masking: every character inside a
  // PIN, PUK or new-PIN field becomes one star, whatever the spacing, letter case, chaining after
  // another command or `^` prefix. The lock query with mode 2, answers and queries pass unchanged.
  // The field "12 4;" holds five characters, so it becomes five stars.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"AT+CPIN=\"1234\"", "AT+CPIN=\"****\""},
      {"AT+CPIN = \"1234\"", "AT+CPIN = \"****\""},
      {"at+cpin=\"1234\"", "at+cpin=\"****\""},
      {"AT + CPIN=1234", "AT + CPIN=****"},
      {"ATE1;+CPIN=\"1234\"", "ATE1;+CPIN=\"****\""},
      {"AT+CMEE=1;+CPIN=\"12345678\",\"4321\";+CPIN?", "AT+CMEE=1;+CPIN=\"********\",\"****\";+CPIN?"},
      {"AT+CPWD=\"SC\",\"1234\",\"5678\"", "AT+CPWD=\"SC\",\"****\",\"****\""},
      {"AT+CPWD = \"SC\" , \"1234\" , \"5678\"", "AT+CPWD = \"SC\" , \"****\" , \"****\""},
      {"AT+CLCK=\"SC\",0,\"1234\"", "AT+CLCK=\"SC\",0,\"****\""},
      {"AT+CLCK=\"SC\",2", "AT+CLCK=\"SC\",2"},
      {"AT^CPIN=\"1234\"", "AT^CPIN=\"****\""},
      {"AT+CPIN=\"12 4;\"", "AT+CPIN=\"*****\""},
      {"\r\n+CPIN: READY\r\n\r\nOK\r\n", "\r\n+CPIN: READY\r\n\r\nOK\r\n"},
      {"AT+CPIN?", "AT+CPIN?"},
      {"AT+CSQ", "AT+CSQ"},
  };
  for (const auto& [typed, shown] : cases) {
    EXPECT_EQ(maskSecrets(typed), shown) << typed;
    // carriesSecret must agree with maskSecrets: it is true exactly for the cases whose masked
    // form differs from the typed one.
    EXPECT_EQ(carriesSecret(typed), typed != shown) << typed;
  }
}

// A SecretMask keeps what it has seen between apply calls, so a command cut across chunks is still
// recognised. The masking stops at the line end, so the "1234" after CR LF is left alone.
TEST(SecretMask, ACommandSplitAcrossChunksIsMaskedAndEndsAtTheLineEnd) {
  SecretMask mask;
  EXPECT_EQ(mask.apply("ATE1;+CP"), "ATE1;+CP");
  // "IN" completes the "+CP" from the chunk before, so the digits after the quote are already
  // starred although the command name was never whole in one chunk.
  EXPECT_EQ(mask.apply("IN =\"12"), "IN =\"**");
  EXPECT_EQ(mask.apply("34\"\r\n1234"), "**\"\r\n1234");
  mask.apply("AT+CPIN=\"1");
  // reset drops the half-seen "AT+CPIN=\"1", so the following "234" is not treated as part of a
  // code.
  mask.reset();
  EXPECT_EQ(mask.apply("234"), "234");
}

// ---- readings ----

TEST(SimReadings, PinCheckingIsTheStatusFieldNotAnyDigit) {
  // Only the status field right after "+CLCK:" decides. In "0,1" the later 1 must not make the
  // result true.
  EXPECT_EQ(pinCheckingFromAnswer("\r\n+CLCK: 1\r\n\r\nOK\r\n"), true);
  EXPECT_EQ(pinCheckingFromAnswer("\r\n+CLCK: 0\r\n\r\nOK\r\n"), false);
  EXPECT_EQ(pinCheckingFromAnswer("\r\n+CLCK: 0,1\r\n"), false);
  // An answer without a "+CLCK:" line gives no reading at all (nullopt), whether it is a CME
  // error, a plain ERROR or empty.
  EXPECT_EQ(pinCheckingFromAnswer("\r\n+CME ERROR: 11\r\n"), std::nullopt) << "the SIM wants its PIN first";
  EXPECT_EQ(pinCheckingFromAnswer("\r\nERROR\r\n"), std::nullopt);
  EXPECT_EQ(pinCheckingFromAnswer(""), std::nullopt);
}

TEST(SimReadings, TriesLeftOfOneCode) {
  // Two "+CPINR" lines: the first number after the code name is the tries left, the second is the
  // maximum. So the PIN has 2 of 3 left and the PUK 10 of 10.
  const std::string both = "\r\n+CPINR: \"SIM PIN\",2,3\r\n+CPINR: \"SIM PUK\",10,10\r\n\r\nOK\r\n";
  EXPECT_EQ(triesLeftFromAnswer(both, "SIM PIN"), 2);
  EXPECT_EQ(triesLeftFromAnswer(both, "SIM PUK"), 10);
  // No line names "SIM PIN2", so there is no reading rather than the count from another line.
  EXPECT_EQ(triesLeftFromAnswer(both, "SIM PIN2"), std::nullopt);
  EXPECT_EQ(triesLeftFromAnswer("\r\nERROR\r\n", "SIM PIN"), std::nullopt);
  // A count that is not a number gives no reading.
  EXPECT_EQ(triesLeftFromAnswer("+CPINR: \"SIM PIN\",x,3", "SIM PIN"), std::nullopt);
}

class SimReadingsTest : public ModemFixture {
 protected:
  // Every test here starts connected to the simulated modem, with a card that wants its PIN and
  // has all 3 tries.
  void SetUp() override {
    ModemFixture::SetUp();
    connectWithModem();
  }
};

TEST_F(SimReadingsTest, TheSimulatedModemTellsTriesAndLock) {
  EXPECT_EQ(readTriesLeft(link(), "SIM PIN"), 3);
  EXPECT_EQ(readPinChecking(link()), std::nullopt) << "unknown while the SIM wants its PIN";
  // A wrong PIN spends one PIN try, 3 to 2, and leaves the PUK count at 10.
  EXPECT_FALSE(link().unlockSimSetNewPin("0000", ""));
  EXPECT_EQ(readTriesLeft(link(), "SIM PIN"), 2);
  EXPECT_EQ(readTriesLeft(link(), "SIM PUK"), 10);
  // The right PIN restores the PIN tries to 3 and readies the card, so the lock state becomes
  // readable.
  ASSERT_TRUE(link().unlockSimSetNewPin("1234", ""));
  EXPECT_EQ(readTriesLeft(link(), "SIM PIN"), 3);
  EXPECT_EQ(readPinChecking(link()), true);
  // Turning checking off needs the current PIN.
  ASSERT_TRUE(link().setPinChecking("1234", false));
  EXPECT_EQ(readPinChecking(link()), false);
}

// ---- SMS text ----

TEST(SmsText, WhatOneMessageHolds) {
  // An empty string means the text fits in one message.
  EXPECT_EQ(smsTextProblem("Dish aligned"), "");
  EXPECT_EQ(smsTextProblem("Line one\r\nline two: 100% {ok} [x] ~ ^ | \\"), "");
  EXPECT_EQ(smsTextProblem(std::string(160, 'a')), "");
  // 159 plain characters plus "[" count as 161, because the bracket counts two.
  EXPECT_EQ(smsTextProblem(std::string(159, 'a') + "["),
            "161 characters, one SMS holds 160 ([ ] { } \\ ^ ~ | count two)");
  // rfind(prefix, 0) == 0 tests that the message starts with that prefix.
  EXPECT_EQ(smsTextProblem(std::string(2000, 'a')).rfind("2000 characters, one SMS holds 160", 0), 0u);
  // Each brace counts two, so "{}" is 4.
  EXPECT_EQ(smsLength("{}"), 4u);

  // Positions count characters, not bytes: G, r, ü puts the two-byte ü at character 3. The message
  // names the first character that cannot be sent.
  const std::string german = smsTextProblem("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
  EXPECT_EQ(german.rfind("\"\xC3\xBC\" (U+00FC, character 3) cannot be sent", 0), 0u) << german;
  EXPECT_EQ(smsTextProblem("a`b").rfind("\"`\" (U+0060, character 2)", 0), 0u);
  // Control characters are named by their code point only, since they have no visible form.
  EXPECT_EQ(smsTextProblem("a\tb").rfind("U+0009 (character 2)", 0), 0u);
  EXPECT_EQ(smsTextProblem("ab\x1A").rfind("U+001A (character 3)", 0), 0u);
  // A lone 0xFF and a cut-off three-byte sequence are both reported as bytes that are not UTF-8,
  // at the character where they start.
  EXPECT_EQ(smsTextProblem("ab\xFF").rfind("a byte that is not UTF-8 text (character 3)", 0), 0u);
  EXPECT_EQ(smsTextProblem("\xE2\x82").rfind("a byte that is not UTF-8 text (character 1)", 0), 0u);
}

// These texts must be refused before anything reaches the unit: no report is recorded.
TEST_F(SimReadingsTest, TheLibraryRefusesATextNoMessageCarries) {
  ASSERT_TRUE(link().unlockSimSetNewPin("1234", ""));
  ASSERT_TRUE(link().sendATCmd("AT+CMGF=1", 4));
  forget();
  EXPECT_FALSE(link().sendSms("12345", std::string(161, 'a')));
  // Latin-1 bytes for ü and ß are not UTF-8, so this text is refused as well.
  EXPECT_FALSE(link().sendSms("12345", "Gr\xFC\xDF" "e"));
  EXPECT_TRUE(unit->reports().empty()) << "nothing sent";
  // Exactly 160 plain characters fit, and the modem's outbox gets exactly one message.
  EXPECT_TRUE(link().sendSms("12345", std::string(160, 'a')));
  ASSERT_EQ(modem->outbox().size(), 1u);
}

}  // namespace
