// The ring walk and the entry decoding, on rings made by the simulated unit's ring builder.
#include <gtest/gtest.h>

#include <cstring>

#include "LogRingFixture.h"
#include "service/log/LogFormat.h"

using namespace logtest;
namespace ev = vestrano::eventlog;

namespace {

// One SIGNAL_LOSS per page, stamped with the page's sequence number, so the record order shows
// the page order.
std::vector<LogEvent> pagesMarkedBySequence(int count, uint8_t firstSequence) {
  std::vector<LogEvent> events;
  for (int i = 0; i < count; ++i) {
    events.push_back(LogEvent::newPage());
    // The mask keeps each stamp in 0..127, so a page numbered 88 + 50 = 138 is stamped 10, and the
    // tests below apply the same mask to their expected values.
    events.push_back(LogEvent::signalLoss(uint16_t((firstSequence + i) & 0x7F)));
  }
  return events;
}

}  // namespace

// The walk must begin at position 3, where sequence 2 sits, rather than at position 0, so that the
// wrapped pages 5, 6 and 7 come out last.
TEST(LogRing, ReadsFromTheOldestPageAcrossTheWrap) {
  // Six-page ring written 2,3,4 at positions 3..5, then 5,6,7 at positions 0..2.
  const auto decoded = decode(pagesMarkedBySequence(6, 2), {.pages = 6, .firstPage = 3, .firstSequence = 2});
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(offsets(decoded.records), (std::vector<int>{2, 3, 4, 5, 6, 7}));
}

TEST(LogRing, FullRingThatWrappedOverItsOldestPages) {
  // 51 pages into 48: positions 0..2 hold the three newest pages.
  const auto decoded = decode(pagesMarkedBySequence(51, 88));
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.records.size(), 48);
  EXPECT_EQ(decoded.records.first().TimeOffset, (88 + 3) & 0x7F);
  EXPECT_EQ(decoded.records.last().TimeOffset, (88 + 50) & 0x7F);
  // Each stamp is one more than the previous one modulo 128. The run 91..127 then 0..10 shows that
  // the walk keeps ring order across the 7-bit wrap instead of sorting by stamp.
  for (qsizetype i = 1; i < decoded.records.size(); ++i)
    EXPECT_EQ(decoded.records[i].TimeOffset, (decoded.records[i - 1].TimeOffset + 1) & 0x7F) << i;
}

TEST(LogRing, StopsAtTheFirstErasedPage) {
  // Only three pages are written and the rest stay erased, so the walk ends at the first erased
  // page after sequence 7.
  const auto decoded = decode(pagesMarkedBySequence(3, 5), {.firstSequence = 5});
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(offsets(decoded.records), (std::vector<int>{5, 6, 7}));

  // Here the erased pages also lie before position 20. The oldest page must be found mid-ring, and
  // the walk still stops at the erased page after position 22.
  const auto later = decode(pagesMarkedBySequence(3, 5), {.firstPage = 20, .firstSequence = 5});
  ASSERT_TRUE(later.ok);
  EXPECT_EQ(offsets(later.records), (std::vector<int>{5, 6, 7}));
}

TEST(LogRing, ErasedRingIsAFailure) {
  // An all-0xFF ring has no page to start from, so decoding reports failure and yields no records.
  const auto decoded = decode(std::vector<uint8_t>(ev::kLogSize, 0xFF));
  EXPECT_FALSE(decoded.ok);
  EXPECT_TRUE(decoded.records.isEmpty());
  // findOldestPage reports the absence of any written page as -1.
  EXPECT_EQ(ev::findOldestPage(std::vector<uint8_t>(ev::kLogSize, 0xFF)), -1);
}

TEST(LogRing, PageWithNoEntriesMakesNoRecords) {
  // Pages that hold only a header still count as a successful read, and the trace reports zero
  // items.
  const auto decoded = decode({LogEvent::newPage(), LogEvent::newPage()});
  ASSERT_TRUE(decoded.ok);
  EXPECT_TRUE(decoded.records.isEmpty());
  EXPECT_NE(decoded.out.find("readLog find 0 items\n"), std::string::npos);
}

TEST(LogRing, DecodesOnlyItsWorkingCopy) {
  // The raw bytes 0x00, 0x03 are an entry whose first byte is malformed, so decoding will rewrite
  // the buffer.
  std::vector<uint8_t> ring = sim::buildLogRing({LogEvent::raw({0x00, 0x03})});
  QList<LogMsg> records;
  ASSERT_TRUE(ev::decodeLogRing(ring, &records, ev::LogTrace::silent()));
  // decodeLogRing edits the vector it is given. The malformed first byte of the entry at offset 4
  // becomes 0xF0, and callers that need the original bytes must pass a copy.
  EXPECT_EQ(ring[4], 0xF0);     // repaired in the copy
  // The page header byte is overwritten with 0xFF once its page has been decoded.
  EXPECT_EQ(ring[0], 0xFF);     // page consumed
  std::vector<uint8_t> again = sim::buildLogRing({LogEvent::raw({0x00, 0x03})});
  // A null record list is accepted. The ring is still walked and the call returns true.
  EXPECT_TRUE(ev::decodeLogRing(again, nullptr, ev::LogTrace::silent()));  // no list: decodes all the same
}

// The high nibble of an entry selects its type. Kinds 0x7, 0x8, 0xA and 0xD decode as UNKNOWN,
// though their stamps are still read.
TEST(LogEntries, TypesAndStamps) {
  const auto decoded = decode({
      LogEvent::newPage(2),
      LogEvent::usbConnected(0x11),        // 0x0 kind 1
      LogEvent::others(4, 0x12),           // 0x0 other kind
      LogEvent::stamped(0x1, 0x123),
      LogEvent::signalLoss(0xABC),
      LogEvent::signalBack(0xABD),
      LogEvent::stamped(0x7, 0x001),
      LogEvent::stamped(0x8, 0x002),
      LogEvent::stamped(0xA, 0x003),       // GSM_CREG
      LogEvent::stamped(0xD, 0x004),       // SMS_UNEX
      LogEvent::tpsNum(2),
      LogEvent::issue(0x0AF, 0x1023),
  });
  ASSERT_TRUE(decoded.ok);
  using T = LogMsg;
  EXPECT_EQ(types(decoded.records),
            (std::vector<LogMsg::TYPE>{T::USB_CONNECTED, T::UNKNOWN, T::UNKNOWN, T::SIGNAL_LOSS, T::SIGNAL_BACK,
                                       T::UNKNOWN, T::UNKNOWN, T::UNKNOWN, T::UNKNOWN, T::TPs_NUM, T::ISSUE_IND}));
  // The TPs_NUM record shows offset 0 because its count byte takes the place of a stamp.
  EXPECT_EQ(offsets(decoded.records), (std::vector<int>{0x11, 0x12, 0x123, 0xABC, 0xABD, 1, 2, 3, 4, 0, 0x0AF}));
  EXPECT_EQ(decoded.records.last().desc(), "I2C error (#23)");
}

// A page header count of 63 is treated as unknown, as the tests below also rely on.
TEST(LogEntries, UnknownTransponderCountSkipsTheMasks) {
  const auto decoded = decode({
      LogEvent::newPage(63),
      LogEvent::masked(0x6, 0x010, 0xFFFFFFFF, 0x0000FFFF, 0x12345678),
      LogEvent::signalLoss(0x011),
  });
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.records.size(), 2);
  EXPECT_EQ(decoded.records[0].Type, LogMsg::MONITORING);
  EXPECT_FALSE(decoded.records[0].hasTpList());
  EXPECT_EQ(decoded.records[1].Type, LogMsg::SIGNAL_LOSS);
  EXPECT_EQ(decoded.records[1].TimeOffset, 0x011);
  // With the count unknown, the three 32-bit masks are still stepped over and printed to the
  // trace. As a result the following SIGNAL_LOSS is read at its right place with stamp 0x011.
  EXPECT_NE(decoded.out.find("  TP LOCK FFFFFFFF\n  TP MER  0000FFFF\n  TP SPOW 12345678\n"), std::string::npos);
}

// The transponder count and the running stamp are reset at each page header. The second page's
// short stamp 0x05 therefore stays 0x05 and its masked entry gets no list.
TEST(LogEntries, CountAndStampDoNotCarryOverToTheNextPage) {
  const auto decoded = decode({
      LogEvent::newPage(63),
      LogEvent::reset(0x02),                                  // count 2 on this page
      LogEvent::signalLoss(0x2F0),
      LogEvent::newPage(63),
      LogEvent::smsProcessed(3, 0x05),                        // stamp restarts from 0
      LogEvent::masked(0x4, 0x020, 1, 2, 3),                  // count unknown again
      LogEvent::signalBack(0x021),
  });
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.records.size(), 5);
  EXPECT_EQ(decoded.records[2].TimeOffset, 0x05);
  EXPECT_FALSE(decoded.records[3].hasTpList());
  EXPECT_EQ(decoded.records[4].Type, LogMsg::SIGNAL_BACK);
}

// The count source changes entry by entry: the page header, then RESET bytes, then TPs_NUM. The
// expected list sizes follow whichever source was set last, and the value is 0 whenever the count
// is unknown or the entry carries no pairs.
TEST(LogEntries, CountFromHeaderResetAndTpsNum) {
  const std::vector<sim::LogMeasurement> two{{10, 20}, {30, 40}};
  const auto decoded = decode({
      LogEvent::newPage(2),
      LogEvent::monitoring(1, two),                           // header count 2
      LogEvent::reset(0x41),                                  // count 1
      LogEvent::monitoring(2, {{50, 60}}),
      LogEvent::reset(0x00),                                  // count unknown
      LogEvent::masked(0x6, 3, 0, 0, 0),
      LogEvent::tpsNum(3),
      LogEvent::tpRecover(4, {{1, 2}, {3, 4}, {5, 6}}),
      LogEvent::tpsNum(-1),                                   // unknown
      LogEvent::masked(0x5, 5, 0, 0, 0),
      LogEvent::tpsNum(0),                                    // known, no pairs
      LogEvent::tpProblem(6, {}),
      LogEvent::signalLoss(7),
  });
  ASSERT_TRUE(decoded.ok);
  std::vector<qsizetype> counts;
  for (const auto& record : decoded.records) counts.push_back(record.m_mer.size());
  // tpsNum(0) is a known count with no pairs, so tpProblem reads nothing and the final SIGNAL_LOSS
  // keeps stamp 7.
  EXPECT_EQ(counts, (std::vector<qsizetype>{2, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(decoded.records.last().TimeOffset, 7);
}

TEST(LogEntries, MeasurementsRunFromTheLastTransponder) {
  // With a header count of 3, the six bytes hold three pairs, and the last pair in the bytes
  // belongs to index 0.
  const auto decoded = decode({LogEvent::newPage(3), LogEvent::raw({0x60, 0x10, 100, 90, 80, 70, 60, 50})});
  ASSERT_TRUE(decoded.ok);
  const LogMsg& record = decoded.records.at(0);
  ASSERT_EQ(record.m_mer.size(), 3);
  // MER is the byte divided by 10 and power is the byte divided by 2. For example, the pair (60,
  // 50) gives 6.0 and 25.0 at index 0, and the pair (100, 90) gives 10.0 and 45.0 at index 2.
  EXPECT_FLOAT_EQ(record.m_mer[0], 6.0f);
  EXPECT_FLOAT_EQ(record.m_pwr[0], 25.0f);
  EXPECT_FLOAT_EQ(record.m_mer[1], 8.0f);
  EXPECT_FLOAT_EQ(record.m_pwr[1], 35.0f);
  EXPECT_FLOAT_EQ(record.m_mer[2], 10.0f);
  EXPECT_FLOAT_EQ(record.m_pwr[2], 45.0f);
}

TEST(LogEntries, MoreThan32TranspondersKeepThe32FirstPairsAndSkipAll) {
  std::vector<sim::LogMeasurement> forty;
  for (int i = 0; i < 40; ++i) forty.push_back({uint8_t(i), uint8_t(2 * i)});
  // tpsNum(40) sets a count above the 32 slots a record can hold.
  const auto decoded = decode({LogEvent::newPage(), LogEvent::tpsNum(40), LogEvent::monitoring(9, forty),
                               LogEvent::signalBack(10)});
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.records.size(), 3);
  const LogMsg& record = decoded.records[1];
  ASSERT_EQ(record.m_mer.size(), 32);
  // The first 32 pairs stored are those of transponders 39..8; pair i goes to index 31 - i.
  EXPECT_FLOAT_EQ(record.m_mer[31], 3.9f);
  EXPECT_FLOAT_EQ(record.m_mer[0], 0.8f);
  // The SIGNAL_BACK stamp of 10 proves that all 40 pairs were skipped, not just the 32 that were
  // stored.
  EXPECT_EQ(decoded.records[2].TimeOffset, 10);
}

TEST(LogEntries, NetworkTimeExample) {
  // The same four bytes are built again by networkTime(0x10, 5, 10, 10, 30) below. The expected
  // year is 2019 even though no year is passed in.
  const auto decoded = decode({LogEvent::raw({0xB5, 0x10, 0x52, 0x9E})});
  ASSERT_TRUE(decoded.ok);
  const LogMsg& record = decoded.records.at(0);
  EXPECT_EQ(record.Type, LogMsg::NW_TIME);
  EXPECT_EQ(record.TimeOffset, 0x10);
  EXPECT_EQ(record.dateTime.date(), QDate(2019, 5, 10));
  EXPECT_EQ(record.dateTime.time(), QTime(10, 30));
  // The list item shows the stamp in decimal, so 0x10 appears as "16".
  EXPECT_EQ(record.toListItem(), (QStringList{"NW_TIME", "05.10 / 10:30", "16"}));
  EXPECT_EQ(LogEvent::networkTime(0x10, 5, 10, 10, 30).bytes, (std::vector<uint8_t>{0xB5, 0x10, 0x52, 0x9E}));
  EXPECT_NE(decoded.out.find("  NWTIME 05/10 - 10:30\n"), std::string::npos);
}

TEST(LogEntries, ImpossibleNetworkTimeGivesAnUndatedRecordAndDecodingGoesOn) {
  struct Case {
    unsigned month, day, hour, minute;
  };
  // Each case is an invalid date or time: month 0 or 13, February 29 in 2019, April 31, day 0,
  // hour 24 or 31, and minute 60.
  for (const Case c : {Case{0, 1, 0, 0}, Case{13, 1, 0, 0}, Case{2, 29, 0, 0}, Case{4, 31, 0, 0}, Case{1, 0, 0, 0},
                       Case{1, 1, 24, 0}, Case{1, 1, 31, 0}, Case{1, 1, 0, 60}}) {
    const auto decoded = decode({LogEvent::networkTime(1, c.month, c.day, c.hour, c.minute), LogEvent::signalLoss(2)});
    ASSERT_TRUE(decoded.ok);
    ASSERT_EQ(decoded.records.size(), 2) << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    EXPECT_EQ(decoded.records[0].Type, LogMsg::NW_TIME);
    // A bad date leaves the record in place but undated, and decoding carries on to the next
    // entry.
    EXPECT_FALSE(decoded.records[0].isDated());
    EXPECT_EQ(decoded.records[1].Type, LogMsg::SIGNAL_LOSS);
  }
  const auto lastMinute = decode({LogEvent::networkTime(1, 12, 31, 23, 59)});
  // 23:59 on December 31 is the last valid value, and it is read in UTC.
  EXPECT_EQ(lastMinute.records.at(0).dateTime, QDateTime(QDate(2019, 12, 31), QTime(23, 59), Qt::UTC));
}

TEST(LogEntries, ShortStampExtension) {
  struct Case {
    uint16_t before;  // stamp of the previous entry (0: none)
    uint8_t low;
    int expected;
  };
  // A short stamp replaces the low byte of the running stamp, and 0x100 is added when the result
  // would go backwards. For example, 0x2F0 with 0x05 gives 0x205, which is below 0x2F0, so the
  // result is 0x305. With 0xF0 the result equals 0x2F0, which is kept, and 0xFF0 with 0x01 carries
  // to 0x1001.
  const Case cases[] = {{0x2F0, 0x05, 0x305}, {0x2F0, 0xF5, 0x2F5}, {0x2F0, 0xF0, 0x2F0}, {0, 0x05, 0x05},
                        {0xFF0, 0x01, 0x1001}};
  for (const Case c : cases) {
    std::vector<LogEvent> events;
    if (c.before) events.push_back(LogEvent::signalLoss(c.before));
    // Three entry kinds with short stamps use the same low byte. After the first extension each
    // later one matches the running stamp exactly, so the first and last results must agree.
    events.push_back(LogEvent::smsProcessed(1, c.low));
    events.push_back(LogEvent::usbConnected(c.low));
    events.push_back(LogEvent::networkTime(c.low, 1, 1, 0, 0));
    const auto decoded = decode(events);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.records.last().TimeOffset, c.expected) << std::hex << c.before << " " << int(c.low);
    EXPECT_EQ(decoded.records[decoded.records.size() - 3].TimeOffset, c.expected);
  }
}

TEST(LogEntries, TpsNumCountBecomesTheRunningStamp) {
  // The count byte of a TPs_NUM entry takes the place of its stamp; a short stamp after it is
  // extended from the count (the record itself shows offset 0).
  const auto decoded = decode({LogEvent::reset(0x03), LogEvent::tpsNum(3), LogEvent::usbConnected(0x01)});
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(offsets(decoded.records), (std::vector<int>{0, 0, 0x101}));
}

TEST(LogEntries, ResetRestartsTheRunningStamp) {
  // Without the reset, the low byte 0x05 would extend from 0x2F0 to 0x305. The reset restarts the
  // running stamp at 0 instead.
  const auto decoded = decode({LogEvent::signalLoss(0x2F0), LogEvent::reset(0x01), LogEvent::smsProcessed(2, 0x05)});
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.records.last().TimeOffset, 0x05);
  EXPECT_EQ(decoded.records[1].TimeOffset, 0);
}

TEST(LogEntries, RepairsOfTwoMalformedFirstBytes) {
  // Both first bytes are malformed. The decoder rewrites one into a RESET and the other into a
  // network-time entry, and it logs each repair with its offset on the error stream.
  const auto decoded = decode({LogEvent::raw({0x00, 0xC5}), LogEvent::raw({0x0A, 0x20, 0x52, 0x9E})});
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.records.size(), 2);
  EXPECT_EQ(decoded.records[0].Type, LogMsg::RESET);
  EXPECT_EQ(decoded.records[0].desc(), "#TPs:5 | DB1 & DB2 has been recovered");
  EXPECT_EQ(decoded.records[1].Type, LogMsg::NW_TIME);
  EXPECT_EQ(decoded.records[1].dateTime.date(), QDate(2019, 10, 10));
  EXPECT_NE(decoded.out.find("&&&& FIXING RESET &&&&\n"), std::string::npos);
  EXPECT_NE(decoded.out.find("&&&& FIXING NWTIME &&&&\n"), std::string::npos);
  EXPECT_EQ(decoded.err, "FIXING RESET @ 0x00004\nFIXING NWTIME @ 0x00006\n");
}

TEST(LogEntries, EntryAfterAGapIsDecoded) {
  // The 4-byte header and 2-byte SIGNAL_LOSS are followed by three empty 2-byte slots, which
  // places SIGNAL_BACK at 0x0C. That is the offset reported on the error stream, and the long
  // trailing gap adds no record and no error line.
  const auto decoded = decode({LogEvent::newPage(), LogEvent::signalLoss(1), LogEvent::gap(3), LogEvent::signalBack(2),
                               LogEvent::gap(2000)});
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(types(decoded.records), (std::vector<LogMsg::TYPE>{LogMsg::SIGNAL_LOSS, LogMsg::SIGNAL_BACK}));
  EXPECT_EQ(decoded.err, "VALID ENTRY FOUND @ 0x0000C?!\n");
}

TEST(LogEntries, PayloadPastThePageEndIsNotRead) {
  // Last slot of the page: a MONITORING entry for 5 transponders whose pairs would cross the end.
  LogRingBuilder builder;
  // The 4-byte header and 509 empty slots fill bytes up to 1021, which leaves only bytes 1022 and
  // 1023 of the 1024-byte page.
  builder.add({LogEvent::newPage(5), LogEvent::gap(509)});
  auto& ring = builder.bytes();
  ring[1022] = 0x60;
  ring[1023] = 0x07;
  const auto decoded = decode(ring);
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.records.size(), 1);
  EXPECT_EQ(decoded.records[0].Type, LogMsg::MONITORING);
  // Five pairs would need ten more bytes past the page end, so the record is kept with no list.
  EXPECT_FALSE(decoded.records[0].hasTpList());

  for (uint8_t b0 : {0xB1, 0xE0, 0x40}) {  // network time, issue, masks cut by the page end
    LogRingBuilder cut;
    cut.add({LogEvent::newPage(63), LogEvent::gap(509)});
    cut.bytes()[1022] = b0;
    cut.bytes()[1023] = 0x01;
    // A 4-byte entry cut off by the page end still yields a record, but without a date or
    // description.
    const auto result = decode(cut.bytes());
    ASSERT_EQ(result.records.size(), 1);
    EXPECT_FALSE(result.records[0].isDated());
    EXPECT_TRUE(result.records[0].desc().isEmpty());
  }
}

TEST(LogEntries, NegativeTransponderCountCountsAsUnknown) {
  // A negative count is treated like an unknown count. The masks are skipped and the stamp of the
  // next entry is read correctly.
  const auto decoded = decode({LogEvent::tpsNum(-100), LogEvent::masked(0x6, 1, 0, 0, 0), LogEvent::signalLoss(2)});
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(types(decoded.records), (std::vector<LogMsg::TYPE>{LogMsg::TPs_NUM, LogMsg::MONITORING, LogMsg::SIGNAL_LOSS}));
  EXPECT_EQ(decoded.records.last().TimeOffset, 2);
}

TEST(LogTrace, LineFormats) {
  const auto decoded = decode({LogEvent::newPage(63, 0x1234), LogEvent::usbConnected(0x07), LogEvent::stamped(0x1, 0x3),
                               LogEvent::tpsNum(4), LogEvent::smsProcessed(14, 0x09), LogEvent::smsProcessed(5, 0x0A),
                               LogEvent::reset(0xC5)},
                              {.firstSequence = 9});
  ASSERT_TRUE(decoded.ok);
  // The header shows the hours field in decimal, so 0x1234 appears as 4660. Offsets are printed as
  // five hex digits, and reset(0xC5) shows its byte 0xC5 as stamp 197.
  EXPECT_EQ(decoded.out,
            "*** LOG 9 (hours 4660) ***\n"
            "LOG_ID 0 /@0x00004/ -     OTHERS TSTAMP    7 [minutes]\n"
            "  OTH 0x1- 1\n"
            "LOG_ID 1 /@0x00006/ -    UNKNOWN TSTAMP    3 [minutes]\n"
            "UKNOWN LOG ID\n"
            "LOG_ID 9 /@0x00008/ -    TPs_NUM TSTAMP    4 [minutes]\n"
            "  NUM TPs 4\n"
            "LOG_ID C /@0x0000A/ -   SMS_PROC TSTAMP    9 [minutes]\n"
            "  SMS 0xE- QUERY MONITORING\n"
            "LOG_ID C /@0x0000C/ -   SMS_PROC TSTAMP   10 [minutes]\n"
            "  SMS 0x5- UNKNOWN\n"
            "LOG_ID F /@0x0000E/ -   HW_RESET TSTAMP  197 [minutes]\n"
            "  #TPs 5 | DBs RCV 3\n"
            "readLog find 6 items\n");
}
