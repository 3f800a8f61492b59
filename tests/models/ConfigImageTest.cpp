/*
 * Checks the config image helpers. First, the CRC-8 and the four-byte trailer it writes at the end
 * of a 1024-byte sector. Second, the entry list of key, length and value bytes, which add_key
 * appends and get_key walks, bounded by the 1020-byte payload and ended by a 0xFF key. Third, the
 * 18-byte transponder records that convertTransponder writes and that importTranspondersSector and
 * exportTranspondersSector move between a Transponder list and a sector. TraceCapture catches the
 * trace output of the code under test. Every transponder test first sets the shared static LO
 * offsets to zeros.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "unitlink/Platform.h"
#include "models/ConfigImage.h"
#include "models/Transponder.h"

using namespace vestrano;

namespace {

using Sector = std::array<uint8_t, kSectorSize>;

// 0xFF is the erased value, and a 0xFF key byte ends the entry list.
Sector erasedSector() {
  Sector s;
  s.fill(0xFF);
  return s;
}

// Collects trace lines for the duration of a test.
class TraceCapture {
 public:
  // This replaces the process-wide trace sink and the destructor sets it back to null, so only one
  // capture can be active at a time.
  TraceCapture() {
    unitlink::setTraceSink([this](const char* text) { m_text += text; });
  }
  ~TraceCapture() { unitlink::setTraceSink(nullptr); }
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
};

TEST(Crc8, CheckValuesAndTrailer) {
  const char* check = "123456789";
  // "123456789" is the usual CRC check input, and 0x37 is the value this CRC-8 must give for it.
  EXPECT_EQ(ComputeCRC8(reinterpret_cast<const uint8_t*>(check), 9), 0x37);
  Sector s = erasedSector();
  EXPECT_EQ(ComputeCRC8(s.data(), 0), 0x00);
  // An erased 1020-byte payload gives a CRC of 0x00, while one more 0xFF byte gives 0xC4.
  EXPECT_EQ(ComputeCRC8(s.data(), 1020), 0x00);
  EXPECT_EQ(ComputeCRC8(s.data(), 1021), 0xC4);

  // Bytes 1020 and 1021 get the fixed values checked below; byte 1022 holds the CRC of the payload
  // and byte 1023 its complement.
  AddSectorCrc(s);
  EXPECT_EQ(s[1020], 0x4F);
  EXPECT_EQ(s[1021], 0x4B);
  EXPECT_EQ(s[1022], 0x00);
  EXPECT_EQ(s[1023], 0xFF);

  s[0] = 0x01;
  AddSectorCrc(s);
  EXPECT_EQ(s[1022], ComputeCRC8(s.data(), 1020));
  EXPECT_EQ(static_cast<uint8_t>(s[1022] ^ s[1023]), 0xFF);

  // A buffer shorter than a full sector is left unchanged.
  std::vector<uint8_t> shorter(1023, 0xFF);
  AddSectorCrc(shorter);
  EXPECT_EQ(shorter, std::vector<uint8_t>(1023, 0xFF));
}

TEST(EntryList, AppendAndFind) {
  Sector s = erasedSector();
  // add_key returns a pointer to the value bytes for the caller to fill, and writes a new 0xFF
  // terminator after the entry.
  uint8_t* first = add_key(0x21, s, 2);
  ASSERT_NE(first, nullptr);
  first[0] = 0x34;
  first[1] = 0x12;
  // The value byte of this entry is left unwritten, and it reads 0x00 in the head below.
  ASSERT_NE(add_key(0x0B, s, 1), nullptr);
  const std::array<uint8_t, 8> head{0x21, 0x02, 0x34, 0x12, 0x0B, 0x01, 0x00, 0xFF};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), s.begin()));

  uint8_t length = 0;
  // get_key returns a pointer to the value bytes and, when asked, the value's length.
  const uint8_t* found = get_key(0x21, s, &length);
  ASSERT_EQ(found, s.data() + 2);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(get_key(0x0B, s), s.data() + 6);
  EXPECT_EQ(get_key(0x22, s), nullptr);
  // An erased sector has its terminator at byte 0, so it holds no entries.
  EXPECT_EQ(get_key(0x21, erasedSector()), nullptr);
}

TEST(EntryList, DuplicateKeyIsReportedAndAppended) {
  TraceCapture trace;
  Sector s = erasedSector();
  // A duplicate key is traced as an error but still appended, and get_key returns the first match.
  add_key(0x05, s, 1)[0] = 'A';
  add_key(0x05, s, 1)[0] = 'B';
  EXPECT_EQ(trace.text(), "ERROR : key already exists !\n");
  EXPECT_EQ(*get_key(0x05, s), 'A');  // the older entry wins
}

TEST(EntryList, WalkIsBoundedByThePayload) {
  // No terminator anywhere: entries of 2 + 253 bytes fill the sector past byte 1019.
  Sector s;
  s.fill(0x00);
  // This loop also writes an entry header at 1020 inside the trailer, which the walk must stop
  // short of.
  for (std::size_t pos = 0; pos + 2 <= s.size(); pos += 255) {
    s[pos] = 0x10;
    s[pos + 1] = 253;
  }
  s[765] = 0x20;  // fourth entry 765..1019 ends exactly at the payload's end
  EXPECT_EQ(get_key(0x20, s), s.data() + 767);
  EXPECT_EQ(get_key(0x30, s), nullptr);
  EXPECT_EQ(add_key(0x30, s, 0), nullptr);

  // An entry whose value would run into the trailer ends the list.
  Sector t = erasedSector();
  // The entries start at 0, 257, 514 and 771; the last one would need 257 bytes but only 249
  // remain in the payload.
  t[0] = 0x40;
  t[1] = 0xFF;  // 2 + 255 bytes ... fine
  t[257] = 0x41;
  t[258] = 0xFF;
  t[514] = 0x42;
  t[515] = 0xFF;
  t[771] = 0x43;
  t[772] = 0xFF;  // would end at 1027
  EXPECT_NE(get_key(0x42, t), nullptr);
  EXPECT_EQ(get_key(0x43, t), nullptr);

  // A short buffer is read only as far as it goes.
  std::array<uint8_t, 3> tiny{0x01, 0x05, 0x41};
  // The entry claims 5 value bytes but the buffer holds only 1.
  EXPECT_EQ(get_key(0x01, tiny), nullptr);
}

TEST(EntryList, AppendNeverReachesTheTrailer) {
  Sector s = erasedSector();
  // 3 entries of 2 + 255 bytes: terminator at 771; room for 2 + n + 1 <= 1020 - 771.
  for (int i = 0; i < 3; ++i) ASSERT_NE(add_key(0x10 + i, s, 255), nullptr);
  // 2 + 247 + 1 = 250 is more than the 249 bytes left, so nothing is written and the terminator
  // stays at 771.
  EXPECT_EQ(add_key(0x20, s, 247), nullptr);
  EXPECT_EQ(s[771], 0xFF);
  // 2 + 246 + 1 = 249 fills the payload exactly.
  ASSERT_NE(add_key(0x20, s, 246), nullptr);
  EXPECT_EQ(s[1019], 0xFF);  // the new terminator
  // Not even an empty entry fits, since its two header bytes and a terminator need 3 bytes.
  EXPECT_EQ(add_key(0x21, s, 0), nullptr);
  for (std::size_t i = 1020; i < 1024; ++i) EXPECT_EQ(s[i], 0xFF);
}

class TransponderSectorTest : public ::testing::Test {
 protected:
  // The LO offsets are static, so each test starts from the same zeros.
  void SetUp() override { Transponder::setLOfs(std::array<uint16_t, 3>{0, 0, 0}); }
};

// No setFrequency was called, so the record comes out all zeros despite the other fields; filling
// with 0xAA first shows that every byte gets written.
TEST_F(TransponderSectorTest, UnusedTransponderIsAllZeros) {
  Transponder tp(3);
  tp.setNickName(QStringLiteral("ABCD"));
  tp.setRealFrequency(11953);
  tp.setSymbolRate(27500);
  tp.setVoltage(true);
  tp_t rec;
  std::memset(&rec, 0xAA, sizeof rec);
  convertTransponder(&tp, &rec);
  const std::array<uint8_t, 18> zeros{};
  EXPECT_EQ(std::memcmp(&rec, zeros.data(), 18), 0);
  std::memset(&rec, 0xAA, sizeof rec);
  convertTransponder(nullptr, &rec);
  EXPECT_EQ(std::memcmp(&rec, zeros.data(), 18), 0);
}

// Pins the byte-for-byte record of one fully set transponder, so any change to
// convertTransponder's layout shows up here.
TEST_F(TransponderSectorTest, RecordLayout) {
  Transponder tp(0);
  tp.setNickName(QStringLiteral("AB"));
  tp.setFrequency(1353);
  tp.setRealFrequency(11953);
  tp.setPolarization(POLARIZATION::HORIZONTAL);
  tp.setSymbolRate(27500);
  tp.setStandard(DVB_STD::DVB_S2);
  tp.setVoltage(true);
  tp.setDiseqType(DsqType::DiSEqC_1_0);
  tp.setMinMER(12.3f);
  tp.setMinLevel(40.5f);
  tp_t rec;
  convertTransponder(&tp, &rec);
  const std::array<uint8_t, 18> expected{0x41, 0x42, 0x00, 0x00, 0x49, 0x05, 0xB1, 0x2E, 0x6C,
                                         0x6B, 123,  81,   0x8F, 0xE0, 0x10, 0x38, 0xF3, 0x00};
  EXPECT_EQ(std::memcmp(&rec, expected.data(), 18), 0);
}

// Erased records import as empty entries with zero frequencies, while Index() still follows each
// entry's position in the list.
TEST_F(TransponderSectorTest, ErasedRecordReadsAsUnusedEntry) {
  Sector s = erasedSector();
  std::array<Transponder, kTransponderCount> list;
  importTranspondersSector(list, s);
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].Index(), static_cast<int>(i));
    EXPECT_TRUE(list[i].NickName().isEmpty());
    EXPECT_EQ(list[i].Frequency(), 0);
    EXPECT_EQ(list[i].RealFrequency(), 0);
    EXPECT_TRUE(list[i].diseqBytes().empty());
  }
}

// Name bytes stop at the first zero; a leading zero or a leading 0x80 gives no name, and 0xE9
// reads as U+00E9.
TEST_F(TransponderSectorTest, Names) {
  struct Case {
    std::array<uint8_t, 4> bytes;
    QString name;
  };
  const Case cases[] = {
      {{0x41, 0x42, 0x43, 0x44}, QStringLiteral("ABCD")},
      {{0x41, 0x42, 0x00, 0x00}, QStringLiteral("AB")},
      {{0x00, 0x42, 0x00, 0x00}, QString()},
      {{0x80, 0x42, 0x43, 0x44}, QString()},
      {{0x41, 0xE9, 0x00, 0x00}, QString::fromUtf8("A\xC3\xA9")},
  };
  for (const Case& c : cases) {
    Sector s{};
    std::copy(c.bytes.begin(), c.bytes.end(), s.begin());
    s[4] = 0xE8;  // L-band 1000
    s[5] = 0x03;
    std::array<Transponder, 1> list;
    importTranspondersSector(list, s);
    EXPECT_EQ(list[0].NickName(), c.name);
  }
  Transponder tp;
  tp.setFrequency(1000);
  // On write, names are cut or zero-padded to 4 bytes, so "ABCDE" is stored as "ABCD".
  for (const auto& [name, bytes] : {std::pair{QStringLiteral("ABCD"), std::array<uint8_t, 4>{0x41, 0x42, 0x43, 0x44}},
                                    std::pair{QStringLiteral("AB"), std::array<uint8_t, 4>{0x41, 0x42, 0, 0}},
                                    std::pair{QStringLiteral("ABCDE"), std::array<uint8_t, 4>{0x41, 0x42, 0x43, 0x44}}}) {
    tp.setNickName(name);
    tp_t rec;
    convertTransponder(&tp, &rec);
    EXPECT_EQ(std::memcmp(rec.name, bytes.data(), 4), 0) << name.toStdString();
  }
}

TEST_F(TransponderSectorTest, CommandCountAboveFiveReadsFiveBytes) {
  // The top three bits of byte 12 hold the command byte count; both 6 and 7 read as 5, which are
  // bytes 13 to 17.
  for (uint8_t countBits : {6, 7}) {
    Sector s{};
    // L-band 1400, transponder 11953, Unicable I frame with user band index 2, horizontal
    const std::array<uint8_t, 18> rec{0x41, 0, 0, 0, 0x78, 0x05, 0xB1, 0x2E, 0x6C, 0x6B, 0, 0,
                                      static_cast<uint8_t>(countBits << 5 | 0x12), 0xE0, 0x00, 0x5A, 0x4D, 0x52};
    std::copy(rec.begin(), rec.end(), s.begin());
    std::array<Transponder, 1> list;
    importTranspondersSector(list, s);
    EXPECT_EQ(list[0].DiseqType(), DsqType::Unicable_I) << int(countBits);
    // The stored index 2 reads back as user band 3.
    EXPECT_EQ(list[0].UB(), 3);
    EXPECT_EQ(list[0].diseqBytes(), (std::vector<uint8_t>{0xE0, 0x00, 0x5A, 0x4D, 0x52}));
  }
}

TEST_F(TransponderSectorTest, UnrecognisedFrameIsDropped) {
  Sector s{};
  // A five-byte frame that import does not recognise is discarded, while the frequencies in the
  // same record still load.
  const std::array<uint8_t, 18> rec{0x41, 0, 0, 0, 0xE8, 0x03, 0xB1, 0x2E, 0, 0, 0, 0,
                                    5 << 5 | 0x10, 0x71, 0x01, 0x02, 0x03, 0x04};
  std::copy(rec.begin(), rec.end(), s.begin());
  std::array<Transponder, 1> list;
  importTranspondersSector(list, s);
  EXPECT_EQ(list[0].DiseqType(), DsqType::NoDsq);
  EXPECT_TRUE(list[0].diseqBytes().empty());
  EXPECT_EQ(list[0].Frequency(), 1000);
  EXPECT_EQ(list[0].RealFrequency(), 11953);
}

TEST_F(TransponderSectorTest, SectorRoundTripKeepsEveryField) {
  std::array<Transponder, kTransponderCount> list;
  for (std::size_t i = 0; i < list.size(); ++i) list[i] = Transponder(static_cast<int>(i));
  const DsqType types[] = {DsqType::NoDsq, DsqType::DiSEqC_1_0, DsqType::DiSEqC_1_1, DsqType::Unicable_I,
                           DsqType::Unicable_II};
  // The fields cycle on different moduli (2, 3, 4, 5 and 8), so that many combinations meet within
  // 30 entries.
  for (std::size_t i = 0; i < 30; ++i) {  // the last two stay unused
    Transponder& tp = list[i];
    tp.setNickName(QString::fromLatin1("T%1").arg(i));
    tp.setRealFrequency(10700 + 60 * static_cast<int>(i));
    tp.setFrequency(950 + 40 * static_cast<int>(i));
    tp.setPolarization(i % 2 ? POLARIZATION::HORIZONTAL : POLARIZATION::VERTICAL);
    tp.setSymbolRate(static_cast<uint16_t>(22000 + i));
    tp.setStandard(i % 3 ? DVB_STD::DVB_S2 : DVB_STD::DVB_S1);
    tp.setVoltage(i % 4 != 0);
    tp.setDiseqType(types[i % 5]);
    tp.setSatPos(static_cast<SAT_POS>(i % 4));
    tp.setUB(static_cast<uint8_t>(1 + i % 8));
    tp.setMinMER(0.1f * static_cast<float>(i));
    tp.setMinLevel(0.5f * static_cast<float>(i + 40));
  }
  Sector s = erasedSector();
  exportTranspondersSector(list, s);
  // 32 records of 18 bytes end at 576, so export must leave everything after that erased.
  for (std::size_t i = 576; i < s.size(); ++i) ASSERT_EQ(s[i], 0xFF) << i;

  std::array<Transponder, kTransponderCount> back;
  importTranspondersSector(back, s);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Transponder& a = list[i];
    const Transponder& b = back[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(b.Index(), static_cast<int>(i));
    EXPECT_EQ(b.NickName(), a.NickName());
    EXPECT_EQ(b.Frequency(), a.Frequency());
    EXPECT_EQ(b.RealFrequency(), a.RealFrequency());
    EXPECT_EQ(b.Polarization(), a.Polarization());
    EXPECT_EQ(b.Band(), a.Band());
    EXPECT_EQ(b.SymbolRate(), a.SymbolRate());
    EXPECT_EQ(b.Standard(), a.Standard());
    EXPECT_EQ(b.voltage(), a.voltage());
    EXPECT_EQ(b.DiseqType(), a.DiseqType());
    // DiSEqC 1.0 and the single-cable frames carry the position; NoDsq carries nothing.
    if (a.DiseqType() != DsqType::NoDsq) {
      EXPECT_EQ(b.SatPos(), a.SatPos());
    }
    EXPECT_EQ(b.UB(), a.UB());
    EXPECT_EQ(b.unicable(), a.unicable());
    EXPECT_EQ(b.diseqBytes(), a.diseqBytes());
    // The raw stored values are compared, not the floats set above.
    EXPECT_EQ(b.minMerRaw(), a.minMerRaw());
    EXPECT_EQ(b.minLevelRaw(), a.minLevelRaw());
  }
}

}  // namespace
