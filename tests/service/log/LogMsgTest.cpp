// The record itself: descriptions, measurements, dating and the list row.
#include <gtest/gtest.h>

#include <QLocale>

#include "service/log/LogMsg.h"

using vestrano::LogMsg;

namespace {

// Builds a record through the one-argument constructor, which takes an entry's type byte;
// USB_CONNECTED is passed as byte 0x01, the byte that carries that name, and every other kind as
// its enum value. TimeOffset is set afterwards because the constructor leaves it 0.
LogMsg record(LogMsg::TYPE type, int offset) {
  LogMsg msg(uint8_t(type == LogMsg::USB_CONNECTED ? 0x01 : type));
  msg.TimeOffset = offset;
  return msg;
}

// Packs a 4-byte NW_TIME entry: the low nibble of 0xB3 is the month (3, as in at()), byte 2 is
// day<<3 | hour>>2 and byte 3 is (hour&3)<<6 | minute. For example, day 5 at 09:00 gives byte 2 =
// 0x2A and byte 3 = 0x40.
LogMsg networkTime(int offset, int day, int hour, int minute) {
  LogMsg msg;
  const uint8_t entry[4] = {0xB3, uint8_t(offset), uint8_t((day << 3) | (hour >> 2)), uint8_t(((hour & 3) << 6) | minute)};
  msg.init(entry[0], uint16_t(offset));
  msg.setTime(entry);
  return msg;
}

// March 2019 in UTC, so that an expected value compares equal to a decoded date including its time
// spec.
QDateTime at(int day, int hour, int minute) { return QDateTime(QDate(2019, 3, day), QTime(hour, minute), Qt::UTC); }

}  // namespace

// For a RESET entry, bit 7 of the data flags DB2 recovery, bit 6 flags DB1 recovery, and the low 6
// bits give the transponder count. A zero byte gives no description.
TEST(LogMsgRecord, ResetDescriptions) {
  struct Case {
    uint8_t data;
    const char* desc;  // null: none
  };
  const Case cases[] = {
      {0xC5, "#TPs:5 | DB1 & DB2 has been recovered"},
      {0x85, "#TPs:5 | DB2 has been recovered"},
      {0x40, "#TPs:0 | DB1 has been recovered"},
      {0xC0, "#TPs:0 | DB1 & DB2 has been recovered"},
      {0x05, "#TPs:5"},
      {0x3F, "#TPs:63"},
      {0x00, nullptr},
  };
  for (const Case c : cases) {
    LogMsg msg;
    // For RESET, init's second argument is the entry's data and not an offset, so TimeOffset stays
    // 0.
    msg.init(0xF0, c.data);
    EXPECT_EQ(msg.Type, LogMsg::RESET);
    EXPECT_EQ(msg.TimeOffset, 0);
    if (c.desc) {
      EXPECT_EQ(msg.m_desc, QString::fromLatin1(c.desc)) << int(c.data);
    } else {
      // A reset without a description renders "" and its row drops the fourth column, leaving
      // name, date and offset.
      EXPECT_TRUE(msg.m_desc.isNull());
      EXPECT_EQ(msg.desc(), "");
      EXPECT_EQ(msg.toListItem().size(), 3);
    }
  }
}

// In this table, bit 12 selects the I2C text and otherwise bit 15 selects the SMS text, both
// showing the low byte in hex. A code with neither bit set shows the whole code in hex without
// leading zeros; 0x9FAB has both bits and reads as I2C.
TEST(LogMsgRecord, IssueTexts) {
  struct Case {
    uint16_t code;
    const char* text;
  };
  const Case cases[] = {
      {0x1023, "I2C error (#23)"},         {0x8007, "Sending SMS failed (#7)"}, {0x0123, "Unknown error (#123)"},
      {0x9FAB, "I2C error (#AB)"},         {0x8100, "Sending SMS failed (#0)"}, {0x0000, "Unknown error (#0)"},
      {0x6EFF, "Unknown error (#6EFF)"},
  };
  for (const Case c : cases) {
    LogMsg msg;
    msg.init(0xE0, 5);
    msg.setErrData(c.code);
    EXPECT_EQ(msg.desc(), QString::fromLatin1(c.text)) << std::hex << c.code;
  }
}

// For most bytes the high nibble picks the name (0x4A, 0x9F, 0xB1). In the 0x0_ row only 0x01 is
// named, and 0xA0 is unknown.
TEST(LogMsgRecord, TypeNamesAndTheOneArgumentConstructor) {
  EXPECT_EQ(LogMsg(0x01).name(), "USB_CONNECTED");
  EXPECT_EQ(LogMsg(0x02).name(), "UNKNOWN");
  EXPECT_EQ(LogMsg(0x4A).name(), "TP_PROBLEM");
  EXPECT_EQ(LogMsg(0x9F).name(), "TPs_NUM");
  EXPECT_EQ(LogMsg(0xA0).name(), "UNKNOWN");
  EXPECT_EQ(LogMsg(0xB1).name(), "NW_TIME");
  EXPECT_EQ(LogMsg(0xF0).name(), "RESET");
  EXPECT_EQ(LogMsg(0x6F).TimeOffset, 0);
  EXPECT_FALSE(LogMsg(0x20).isDated());
}

// Stored values are MER byte/10 and power byte/2. A count of zero or below stores nothing, and
// counts above 32 are cut to 32, so count 40 reads only the first 64 of the 80 bytes.
TEST(LogMsgRecord, StoredMeasurements) {
  uint8_t pairs[80];
  for (int i = 0; i < 80; ++i) pairs[i] = uint8_t(i);
  struct Case {
    int32_t count;
    qsizetype stored;
  };
  for (const Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 1}, Case{32, 32}, Case{40, 32}}) {
    LogMsg msg(0x60);
    msg.setMerPwr(pairs, c.count);
    EXPECT_EQ(msg.m_mer.size(), c.stored);
    EXPECT_EQ(msg.m_pwr.size(), c.stored);
    EXPECT_EQ(msg.hasTpList(), c.stored > 0);
    if (c.stored) {
      // The buffer holds the last transponder first, so the last stored pair comes from bytes 0
      // and 1 (0/10 and 1/2). The first stored pair comes from byte 2*(stored-1); for 32 that is
      // 62, giving 6.2.
      EXPECT_FLOAT_EQ(msg.m_mer.last(), 0.0f);
      EXPECT_FLOAT_EQ(msg.m_pwr.last(), 0.5f);
      EXPECT_FLOAT_EQ(msg.m_mer.first(), float(2 * (c.stored - 1)) / 10.0f);
    }
  }
}

TEST(LogMsgDating, ResetBeforeTheOnlyNetworkTime) {
  // a, R, n1: R is dated from n1, a keeps the zero date.
  QList<LogMsg> list{record(LogMsg::SIGNAL_LOSS, 100), record(LogMsg::RESET, 0), networkTime(30, 10, 12, 0)};
  LogMsg::updateListTime(list);
  EXPECT_FALSE(list[0].isDated());
  // This column text is what an undated record shows.
  EXPECT_EQ(list[0].toListItem().at(1), "01.01 / 00:00");
  // Offsets count minutes: 12:00 minus (30 - 0) gives 11:30.
  EXPECT_EQ(list[1].dateTime, at(10, 11, 30));
  EXPECT_EQ(list[2].dateTime, at(10, 12, 0));
}

TEST(LogMsgDating, EachRecordFromItsNearestAnchor) {
  // R, a, n1, b, n2, c: R and a from n1, b and c from n2.
  QList<LogMsg> list{record(LogMsg::RESET, 0),      record(LogMsg::SIGNAL_LOSS, 10), networkTime(20, 5, 8, 0),
                     record(LogMsg::SIGNAL_BACK, 50), networkTime(60, 5, 9, 0),      record(LogMsg::MONITORING, 70)};
  LogMsg::updateListTime(list);
  // n1 is 08:00 at offset 20, so R at offset 0 becomes 07:40 and a at offset 10 becomes 07:50.
  EXPECT_EQ(list[0].dateTime, at(5, 7, 40));
  EXPECT_EQ(list[1].dateTime, at(5, 7, 50));
  EXPECT_EQ(list[3].dateTime, at(5, 8, 50));  // from n2 (60 - 50 = 10 minutes before 09:00), not n1
  // After n2 the walk goes forward: 09:00 plus (70 - 60) gives 09:10.
  EXPECT_EQ(list[5].dateTime, at(5, 9, 10));
}

// The anchor is 1 March 00:00 at offset 8. The reset before it is dated 8 minutes earlier and the
// walk back stops there, so the record at offset 5 stays undated. Going forward, the walk dates
// offset 9 and stops at the second reset.
TEST(LogMsgDating, ResetEndsTheForwardWalkAndTheBackwardWalkAfterIt) {
  QList<LogMsg> list{record(LogMsg::SIGNAL_LOSS, 5), record(LogMsg::RESET, 0), record(LogMsg::SIGNAL_BACK, 7),
                     networkTime(8, 1, 0, 0), record(LogMsg::MONITORING, 9), record(LogMsg::RESET, 0),
                     record(LogMsg::MONITORING, 3)};
  LogMsg::updateListTime(list);
  EXPECT_FALSE(list[0].isDated());
  EXPECT_EQ(list[1].dateTime, QDateTime(QDate(2019, 2, 28), QTime(23, 52), Qt::UTC));  // across a month end
  EXPECT_EQ(list[2].dateTime, QDateTime(QDate(2019, 2, 28), QTime(23, 59), Qt::UTC));
  EXPECT_EQ(list[4].dateTime, at(1, 0, 1));
  EXPECT_FALSE(list[5].isDated());
  EXPECT_FALSE(list[6].isDated());
}

// With no NW_TIME entry there is no anchor, and even the reset stays undated.
TEST(LogMsgDating, WithoutNetworkTimeNothingIsDated) {
  QList<LogMsg> list{record(LogMsg::RESET, 0), record(LogMsg::SIGNAL_LOSS, 1), record(LogMsg::TPs_NUM, 0)};
  LogMsg::updateListTime(list);
  for (const auto& msg : list) EXPECT_FALSE(msg.isDated());
}

// The month-13 entry is not dated and dates nothing after it, but it still ends the first anchor's
// forward walk. So offset 20 gets 06:00 + 10 = 06:10, while offset 50 stays undated.
TEST(LogMsgDating, UndatedNetworkTimeAnchorsNothingButStillBounds) {
  LogMsg impossible;
  const uint8_t entry[4] = {0xBD, 0x01, 0x08, 0x00};  // month 13
  impossible.init(entry[0], 40);
  impossible.setTime(entry);
  QList<LogMsg> list{networkTime(10, 2, 6, 0), record(LogMsg::SIGNAL_LOSS, 20), impossible,
                     record(LogMsg::SIGNAL_BACK, 50)};
  LogMsg::updateListTime(list);
  EXPECT_EQ(list[1].dateTime, at(2, 6, 10));
  EXPECT_FALSE(list[2].isDated());
  EXPECT_FALSE(list[3].isDated());
}

// The row has name, then "MM.dd / hh:mm", then the offset, then the description only for kinds
// that have one. TPs_NUM has only its name.
TEST(LogMsgRow, Columns) {
  LogMsg sigLoss = record(LogMsg::SIGNAL_LOSS, 1234);
  sigLoss.dateTime = QDateTime(QDate(2019, 11, 3), QTime(7, 5), Qt::UTC);
  EXPECT_EQ(sigLoss.toListItem(), (QStringList{"SIGNAL_LOSS", "11.03 / 07:05", "1234"}));

  LogMsg reset;
  reset.init(0xF0, 0x85);
  EXPECT_EQ(reset.toListItem(), (QStringList{"RESET", "01.01 / 00:00", "0", "#TPs:5 | DB2 has been recovered"}));

  LogMsg count;
  count.init(0x90, 4);
  EXPECT_EQ(count.toListItem(), QStringList{"TPs_NUM"});
}

// formatValue follows the default QLocale, drops a trailing ".0" and adds no group separator
// (12345,5). The saved default is put back at the end.
TEST(LogMsgRow, FloatFormat) {
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(LogMsg::formatValue(12.3f), "12.3");
  EXPECT_EQ(LogMsg::formatValue(25.0f), "25");
  EXPECT_EQ(LogMsg::formatValue(0.5f), "0.5");
  EXPECT_EQ(LogMsg::formatValue(0.0f), "0");
  EXPECT_EQ(LogMsg::formatValue(25.5f), "25.5");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(LogMsg::formatValue(12.3f), "12,3");
  EXPECT_EQ(LogMsg::formatValue(12345.5f), "12345,5");
  QLocale::setDefault(saved);
}
