// Text conversions, the fixed tables of the wrapper and the worker, and the keyword services.
#include <gtest/gtest.h>

#include "service/TextConv.h"
#include "service/UnitLink.h"
#include "service/WorkerTypes.h"

using namespace vestrano;

// Each character is converted on its own: a null or empty text gives an empty string, ASCII passes
// through unchanged, and every character outside ASCII becomes one "?". So "café" stays four
// characters as "caf?".
TEST(TextConv, IntoTheLibraryEverythingOutsideAsciiIsAQuestionMark) {
  EXPECT_EQ(toStdString(QString()), "");
  EXPECT_EQ(toStdString(QStringLiteral("")), "");
  EXPECT_EQ(toStdString(QStringLiteral("AT+CPIN?")), "AT+CPIN?");
  EXPECT_EQ(toStdString(QStringLiteral("caf\u00e9")), "caf?");
  EXPECT_EQ(toStdString(QString::fromUtf8("x\xF0\x9F\x98\x80y")), "x?y");  // one character, one "?"
  // manToStdString overwrites its target rather than appending, so converting a null text leaves
  // "stale" empty.
  std::string target = "stale";
  manToStdString(QString(), target);
  EXPECT_EQ(target, "");
}

// Both decoders take an explicit byte count. fromAscii turns bytes above 0x7F into "?".
// fromCodePage keeps the embedded zero byte because the count, not a terminator, ends the text.
// toFileName yields the name in the file system's bytes, here UTF-8.
TEST(TextConv, OutOfTheLibrary) {
  EXPECT_EQ(fromAscii("OK\x80\xFF", 4), "OK??");
  EXPECT_EQ(fromCodePage("a\xE9\0b", 4), QString::fromUtf8("a\xC3\xA9") + QChar(0) + "b");  // exact count
  EXPECT_EQ(toFileName(QStringLiteral("/tmp/\u00e9.bin")), "/tmp/\xC3\xA9.bin");
}

TEST(UnitLinkTables, SimStatusTexts) {
  // Values 0 through 6 each have a text of their own. 7 and -1 lie outside that range and fall
  // back to "Unknown", the same text as 0.
  const std::pair<int, const char*> table[] = {
      {0, "Unknown"},  {1, "Not inserted"}, {2, "Ready"},   {3, "Need PIN"}, {4, "Need PUK"},
      {5, "Need PIN2"}, {6, "Need PUK2"},   {7, "Unknown"}, {-1, "Unknown"},
  };
  for (const auto& [value, text] : table) EXPECT_EQ(UnitLink::getSimStatusString(SimStatus(value)), text) << value;
}

TEST(UnitLinkTables, ErrorTexts) {
  // ERR_NONE has an empty message, and each failure code has a fixed sentence.
  EXPECT_EQ(errorMessage(ERR_NONE), "");
  EXPECT_EQ(errorMessage(ERR_WRONG_PARAMS), "Wrong keys or parameters.");
  EXPECT_EQ(errorMessage(ERR_WRITE_FAILED), "Write to device failed.");
}

TEST(WorkerTables, StateText) {
  // toString gives the bare state name for CONNECTED. For SIM_STATUS and FW_VERSION it appends ":
  // " and the text, even when the text is empty.
  State s;
  s.state = State::CONNECTED;
  EXPECT_EQ(s.toString(), "CONNECTED");
  s.state = State::SIM_STATUS;
  s.strData = "Ready";
  EXPECT_EQ(s.toString(), "SIM_STATUS: Ready");
  s.state = State::FW_VERSION;
  s.strData = "";
  EXPECT_EQ(s.toString(), "FW_VERSION: ");
  // The numeric values of both enums are pinned here as well as the names, so reordering either
  // enum fails this check.
  EXPECT_STREQ(msgTypeName(SSL_STORE_CERT), "SSL_STORE_CERT");
  EXPECT_EQ(int(SSL_STORE_CERT), 11);
  EXPECT_EQ(int(State::PROGRESS), 7);
}

TEST(UnitLinkKeys, UnknownKeyCheckBounds) {
  // getInstance returns a reference to one shared object, so every test in the program works on
  // the same link.
  UnitLink& link = UnitLink::getInstance();
  EXPECT_TRUE(link.checkForUnknownKey(QString()).isNull());
  EXPECT_TRUE(link.checkForUnknownKey("%").isNull());
  // A text longer than 1000 characters is not examined at all. A lone "%" names no key and also
  // gives a null result.
  EXPECT_TRUE(link.checkForUnknownKey(QString(1001, 'x') + "%zz").isNull());  // not examined
  // An unknown key is returned without its leading "%".
  EXPECT_EQ(link.checkForUnknownKey("%nosuchkey"), "nosuchkey");
  // 989 letters, a space and the 10-character "%nosuchkey" make exactly 1000 characters, so the
  // text is examined. One more letter makes 1001, and the text is skipped even though the "%" sits
  // at index 991.
  EXPECT_EQ(link.checkForUnknownKey(QString(989, 'a') + " %nosuchkey"), "nosuchkey");  // 1000: examined
  EXPECT_TRUE(link.checkForUnknownKey(QString(990, 'a') + " %nosuchkey").isNull());  // 1001: not
}

TEST(UnitLinkKeys, KeyListSplitsTransponderKeysFromTheRest) {
  UnitLink& link = UnitLink::getInstance();
  std::vector<KeywordInfo> catalogue;
  // The library's own catalogue is the reference: the two filtered lists together must hold
  // exactly its entries.
  CUnitLink::getInstance().getKeysList(catalogue);
  ASSERT_FALSE(catalogue.empty());

  const QList<KeyRow> tpRows = link.fillKeyList(true);
  const QList<KeyRow> otherRows = link.fillKeyList(false);
  EXPECT_EQ(std::size_t(tpRows.size() + otherRows.size()), catalogue.size());
  qsizetype tpIndex = 0, otherIndex = 0;
  for (const KeywordInfo& info : catalogue) {  // catalogue order kept in both lists
    // Transponder keys are the ids 16–31 and 48–55, both ranges inclusive. The boundary ids
    // checked at the end confirm each edge.
    const bool tp = (info.keyId >= 16 && info.keyId <= 31) || (info.keyId >= 48 && info.keyId <= 55);
    const KeyRow& row = tp ? tpRows.at(tpIndex++) : otherRows.at(otherIndex++);
    // Each row carries the keyword with a leading "%" and both texts decoded as Latin-1.
    EXPECT_EQ(row.keyword, QStringLiteral("%") + QString::fromLatin1(info.keyword));
    EXPECT_EQ(row.description, QString::fromLatin1(info.description));
  }
  // A known key is not reported.
  ASSERT_FALSE(tpRows.isEmpty());
  // A known keyword followed by other text gives a null result.
  EXPECT_TRUE(link.checkForUnknownKey(tpRows.first().keyword + " x").isNull());
  for (const int id : {15, 32, 47, 56}) EXPECT_FALSE(UnitLink::isTransponderKey(id)) << id;
  for (const int id : {16, 31, 48, 55}) EXPECT_TRUE(UnitLink::isTransponderKey(id)) << id;
}
