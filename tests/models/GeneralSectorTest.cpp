// General sector <-> GenericProperties. Text entries go through the library's template codec.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include <QSignalSpy>

#include "unitlink/Platform.h"
#include "models/ConfigImage.h"
#include "models/GenericProperties.h"
#include "models/PropertyTable.h"
#include "models/Transponder.h"

using namespace vestrano;

namespace {

using Sector = std::array<uint8_t, kSectorSize>;

// Fills every byte with 0xFF, the erased state; export tests start from it so any byte the model
// did not write can still be seen as 0xFF afterwards.
Sector erasedSector() {
  Sector s;
  s.fill(0xFF);
  return s;
}

class GeneralSectorTest : public ::testing::Test {
 protected:
  // A no-op trace sink swallows library traces during each test; TearDown passes nullptr so no
  // sink outlives the fixture.
  void SetUp() override {
    unitlink::setTraceSink([](const char*) {});
  }
  void TearDown() override { unitlink::setTraceSink(nullptr); }

  // The boolean result of exportData is handed back only when a pointer is given, so callers that
  // only need the bytes can ignore a failed export.
  static Sector exported(GenericProperties& model, bool* ok = nullptr) {
    Sector s = erasedSector();
    const bool result = model.exportData(s.data(), static_cast<int>(s.size()));
    if (ok != nullptr) *ok = result;
    return s;
  }
  // Each entry is key, length, value, so end moves by 2 plus the length byte; the walk stops at a
  // 0xFF key or at kPayloadSize. Example: "0B 01 80" moves end from 0 to 3.
  static std::vector<uint8_t> entries(const Sector& s) {
    std::size_t end = 0;
    while (end < kPayloadSize && s[end] != 0xFF) end += 2 + s[end + 1];
    return {s.begin(), s.begin() + static_cast<std::ptrdiff_t>(end)};
  }
};

TEST_F(GeneralSectorTest, NewModelExports54Bytes) {
  GenericProperties model;
  bool ok = false;
  const Sector s = exported(model, &ok);
  EXPECT_TRUE(ok);
  // 0x0B 0x01 0x80 is the one-byte timezone -128, and 0x52 with six zero bytes is tp_lof as three
  // 16-bit zeros; null texts write no entry.
  const std::vector<uint8_t> expected{0x0B, 0x01, 0x80, 0x63, 0x02, 0x00, 0x00, 0x12, 0x02, 0x00, 0x00,
                                      0x13, 0x02, 0x00, 0x00, 0x21, 0x02, 0x00, 0x00, 0x24, 0x02, 0x00,
                                      0x00, 0x25, 0x02, 0x00, 0x00, 0x31, 0x01, 0x00, 0x41, 0x01, 0x00,
                                      0x44, 0x01, 0x00, 0x51, 0x02, 0x00, 0x00, 0x52, 0x06, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x55, 0x01, 0x00, 0x56, 0x01, 0x00};
  ASSERT_EQ(expected.size(), 54u);
  EXPECT_EQ(entries(s), expected);
  // Everything after the 54 entry bytes, trailer included, must still be erased; the failing index
  // is printed.
  for (std::size_t i = 54; i < s.size(); ++i) ASSERT_EQ(s[i], 0xFF) << i;
}

TEST_F(GeneralSectorTest, ErasedSectorImportsDefaults) {
  // Non-default values are set first so the import visibly resets them.
  GenericProperties model;
  model.set_unique_id(QStringLiteral("X"));
  model.set_interval(60);
  model.set_report_All(true);
  model.tp_freq_tune = true;
  model.th_cmp_param = 2;
  model.set_tp_lof({5150, 0, 0});
  const Sector s = erasedSector();
  EXPECT_TRUE(model.importData(s.data(), static_cast<int>(s.size())));
  // No text entry exists in an erased sector, so each text property must come back null, not
  // merely empty.
  for (const PropertyInfo& p : propertyTable())
    if (p.type == PropertyType::Text) {
      EXPECT_TRUE(p.get(model).toString().isNull()) << p.name;
    }
  // Erased import gives -1 and a disabled time base, unlike the 0 and enabled of a new object;
  // tp_lof has no entry and keeps its old value, while scalars fall back to defaults.
  EXPECT_EQ(model.timezone(), -128);
  EXPECT_EQ(model.mon_tbase_min(), -1);
  EXPECT_FALSE(model.mon_tbase_enabled());
  EXPECT_EQ(model.interval(), 0);
  EXPECT_EQ(model.remote_port(), 0);
  EXPECT_EQ(model.th_cmp_param, 0);
  EXPECT_FALSE(model.report_All());
  EXPECT_FALSE(model.tp_freq_tune);
  EXPECT_EQ(model.tp_lof(), (QList<quint16>{5150, 0, 0}));  // left unchanged
}

TEST_F(GeneralSectorTest, SignedIntegers) {
  GenericProperties model;
  model.set_mon_tbase_min(-1);
  model.set_timezone(-8);
  const Sector s = exported(model);
  uint8_t length = 0;
  // get_key returns a pointer to the value bytes and writes their length, or nullptr when the key
  // is absent; -1 in two bytes is FF FF and -8 in one byte is 0xF8.
  const uint8_t* tbase = get_key(0x24, s, &length);
  ASSERT_NE(tbase, nullptr);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(tbase[0], 0xFF);
  EXPECT_EQ(tbase[1], 0xFF);
  EXPECT_EQ(*get_key(0x0B, s), 0xF8);

  GenericProperties back;
  back.importData(s.data(), static_cast<int>(s.size()));
  EXPECT_EQ(back.mon_tbase_min(), -1);
  EXPECT_EQ(back.timezone(), -8);
}

TEST_F(GeneralSectorTest, IntegerEntryLengths) {
  // | 21 04 78 56 34 12 | 31 03 01 02 03 | 25 00 | 24 00 | FF
  Sector s = erasedSector();
  const std::array<uint8_t, 15> bytes{0x21, 0x04, 0x78, 0x56, 0x34, 0x12, 0x31, 0x03,
                                      0x01, 0x02, 0x03, 0x25, 0x00, 0x24, 0x00};
  std::copy(bytes.begin(), bytes.end(), s.begin());
  // Four value bytes are read least significant first: 78 56 34 12 gives 0x12345678.
  EXPECT_EQ(GenericProperties::importInteger(0x21, s.data(), 1024), 0x12345678);
  EXPECT_EQ(GenericProperties::importInteger(0x31, s.data(), 1024), 0);   // odd length
  EXPECT_EQ(GenericProperties::importInteger(0x25, s.data(), 1024), 0);   // empty
  // A zero-length value yields that key's default: 0 for 0x25 but -1 for 0x24, and absent key 0x0B
  // gives -128.
  EXPECT_EQ(GenericProperties::importInteger(0x24, s.data(), 1024), -1);  // empty: default
  EXPECT_EQ(GenericProperties::importInteger(0x0B, s.data(), 1024), -128);
  std::array<uint16_t, 3> lofs{1, 2, 3};
  // An absent array key returns false and leaves the output array as it was.
  EXPECT_FALSE(GenericProperties::importUIntArray(0x52, s.data(), 1024, lofs));
  EXPECT_EQ(lofs, (std::array<uint16_t, 3>{1, 2, 3}));
}

TEST_F(GeneralSectorTest, UidIsStoredWithItsNul) {
  GenericProperties model;
  model.set_unique_id(QStringLiteral("AB12"));
  const Sector s = exported(model);
  // Key 0x01, length 5: the four characters plus a terminating NUL.
  const std::vector<uint8_t> uid{0x01, 0x05, 0x41, 0x42, 0x31, 0x32, 0x00};
  EXPECT_TRUE(std::equal(uid.begin(), uid.end(), s.begin()));
  GenericProperties back;
  back.importData(s.data(), 1024);
  EXPECT_EQ(back.unique_id(), QStringLiteral("AB12"));

  // Both a null and an empty id write no entry at all.
  for (const QString& empty : {QString(), QString(QLatin1String(""))}) {
    GenericProperties none;
    none.set_unique_id(empty);
    EXPECT_EQ(get_key(0x01, exported(none)), nullptr);
  }
}

// One template with an unknown placeholder makes the whole export report false, yet only that
// entry, key 0x22, is dropped; the city and default entries are still written.
TEST_F(GeneralSectorTest, UnknownPlaceholderFailsButOtherEntriesAreWritten) {
  GenericProperties model;
  model.set_keep_alive_message(QStringLiteral("alive %nosuchkey"));
  model.set_city_name(QStringLiteral("Paris"));
  bool ok = true;
  const Sector s = exported(model, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(get_key(0x22, s), nullptr);
  EXPECT_NE(get_key(0x05, s), nullptr);
  EXPECT_NE(get_key(0x56, s), nullptr);
}

TEST_F(GeneralSectorTest, NonAsciiCharactersBecomeQuestionMarks) {
  GenericProperties model;
  // The u-umlaut is one QChar, so it becomes one '?', and the length 7 includes the NUL.
  model.set_city_name(QString::fromUtf8("Z\xC3\xBCrich"));
  const Sector s = exported(model);
  uint8_t length = 0;
  const uint8_t* city = get_key(0x05, s, &length);
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(city), length), std::string("Z?rich\0", 7));
}

TEST_F(GeneralSectorTest, OversizedExportIsRefusedWithinTheSector) {
  GenericProperties model;
  // A value over 255 bytes cannot be described by the length byte.
  model.set_sim_apn(QString(300, QLatin1Char('a')));
  bool ok = true;
  Sector s = exported(model, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(get_key(0x61, s), nullptr);

  // Entries that together would run into the trailer: the ones that do not fit are refused.
  // (Set through the setters: the value gate would refuse texts this long at any way in.)
  GenericProperties full;
  // Each 200-character text needs 2 + 201 = 203 bytes, so six need 1218, more than a 1024-byte
  // sector can hold.
  const QString text(200, QLatin1Char('x'));
  for (const char* name : {"unique_id", "street_number", "street_name", "zip_code", "city_name", "country_name"})
    findProperty(QLatin1String(name))->set(full, text);
  ok = true;
  s = exported(full, &ok);
  EXPECT_FALSE(ok);
  for (std::size_t i = 1020; i < 1024; ++i) EXPECT_EQ(s[i], 0xFF);
  // What was written still reads back.
  GenericProperties back;
  // The unique id entry is among those written, so it reads back whole from a failed export.
  back.importData(s.data(), 1024);
  EXPECT_EQ(back.unique_id(), text);
}

// Import goes through the setters, so signals match the setter rules: city_name changes silently
// while the other three notify.
TEST_F(GeneralSectorTest, ImportNotifiesThroughTheSetters) {
  GenericProperties source;
  source.set_message_power_up(QStringLiteral("Up %uid"));
  source.set_interval(15);
  source.set_mon_tbase_min(30);
  source.set_city_name(QStringLiteral("Paris"));
  const Sector s = exported(source);

  GenericProperties model;
  QSignalSpy changed(&model, &GenericProperties::PropertyChanged);
  model.importData(s.data(), 1024);
  QStringList names;
  // The first signal argument is the property name.
  for (const auto& args : changed) names << args.at(0).toString();
  EXPECT_TRUE(names.contains(QStringLiteral("message_power_up")));
  EXPECT_TRUE(names.contains(QStringLiteral("interval")));
  EXPECT_TRUE(names.contains(QStringLiteral("mon_tbase_min")));
  EXPECT_FALSE(names.contains(QStringLiteral("city_name")));
}

// A fully populated configuration through both sectors gives back every field.
TEST_F(GeneralSectorTest, FullImageRoundTrip) {
  GenericProperties model;
  int n = 0;
  // Every table entry is filled by type; the text template mixes a counter, "%%", %uid, a width
  // form and escapes so the codec round-trips all of them.
  for (const PropertyInfo& p : propertyTable()) {
    ++n;
    switch (p.type) {
      case PropertyType::Text:
        p.set(model, QStringLiteral("t%1 %%%uid%5.1tpmer\\x0A\\x1F").arg(n));
        break;
      case PropertyType::Bool:
        // mon_tbase_enabled stays at its default so the toggle does not rewrite mon_tbase_min.
        if (QLatin1String(p.name) != QLatin1String("mon_tbase_enabled")) p.set(model, true);
        break;
      case PropertyType::UInt16Array:
        p.set(model, QVariant::fromValue(QList<quint16>{9751, 10601, 11701}));
        break;
      default:
        p.set(model, n);
        break;
    }
  }
  // These replace the counter values with ones the range rules accept: -96 is the lowest timezone,
  // 1439 the highest time base minute, 2 the highest th_cmp_param.
  model.set_timezone(-96);
  model.set_mon_tbase_min(1439);
  model.th_cmp_param = 2;

  // The LOFs are shared static Transponder state, set from the model before transponders are built
  // and reset at the end so later tests start from zeros.
  Transponder::setLOfs(std::span<const quint16>(model.tp_lof().constData(), model.tp_lof().size()));
  std::array<Transponder, kTransponderCount> list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i] = Transponder(static_cast<int>(i));
    list[i].setNickName(QStringLiteral("N%1").arg(i));
    list[i].setFrequency(1000 + static_cast<int>(i));
    list[i].setRealFrequency(11000 + 30 * static_cast<int>(i));
    list[i].setDiseqType(i % 2 ? DsqType::Unicable_II : DsqType::DiSEqC_1_1);
    list[i].setUB(static_cast<uint8_t>(i + 1));
    list[i].setSatPos(static_cast<SAT_POS>(i % 4));
  }

  // Two sectors in one image: general settings in the first, transponders in the subspan after it.
  std::vector<uint8_t> image(2 * kSectorSize, 0xFF);
  ASSERT_TRUE(model.exportData(image.data(), kSectorSize));
  exportTranspondersSector(list, std::span(image).subspan(kSectorSize));

  GenericProperties back;
  back.importData(image.data(), kSectorSize);
  Transponder::setLOfs(std::span<const quint16>(back.tp_lof().constData(), back.tp_lof().size()));
  std::array<Transponder, kTransponderCount> tps;
  importTranspondersSector(tps, std::span<const uint8_t>(image).subspan(kSectorSize));

  // Comparing the text forms covers every table entry, including the two plain fields.
  for (const PropertyInfo& p : propertyTable()) {
    QString a, b;
    ASSERT_TRUE(getPropertyText(model, QLatin1String(p.name), a));
    ASSERT_TRUE(getPropertyText(back, QLatin1String(p.name), b));
    EXPECT_EQ(b, a) << p.name;
  }
  for (std::size_t i = 0; i < tps.size(); ++i) {
    EXPECT_EQ(tps[i].NickName(), list[i].NickName());
    EXPECT_EQ(tps[i].Frequency(), list[i].Frequency());
    EXPECT_EQ(tps[i].RealFrequency(), list[i].RealFrequency());
    EXPECT_EQ(tps[i].DiseqType(), list[i].DiseqType());
    EXPECT_EQ(tps[i].UB(), list[i].UB());
    EXPECT_EQ(tps[i].SatPos(), list[i].SatPos());
    EXPECT_EQ(tps[i].diseqBytes(), list[i].diseqBytes());
  }
  Transponder::setLOfs(std::array<uint16_t, 3>{0, 0, 0});
}

// Any bytes, in buffers of any size, are read without leaving the buffer (checked under ASan).
TEST_F(GeneralSectorTest, ArbitraryBytesStayInsideTheBuffer) {
  // A fixed seed keeps the runs repeatable; every third round uses a full sector, the others a
  // random size from 0 to kSectorSize.
  std::mt19937 random(20261213);
  for (int round = 0; round < 300; ++round) {
    const std::size_t size = round % 3 == 0 ? kSectorSize : random() % (kSectorSize + 1);
    std::vector<uint8_t> bytes(size);
    // About one byte in four is 0xFF so entries end early; every fifth round writes keys 1..0x64
    // at even positions so no 0xFF key stops the walk and only the buffer end does.
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % 4 == 0 ? 0xFF : random());
    if (round % 5 == 0)
      for (std::size_t i = 0; i + 1 < size; i += 2) bytes[i] = static_cast<uint8_t>(1 + random() % 0x64);  // no terminator
    GenericProperties model;
    // Import must report success on any input.
    EXPECT_TRUE(model.importData(bytes.data(), static_cast<int>(bytes.size())));
    std::array<Transponder, kTransponderCount> list;
    importTranspondersSector(list, bytes);
    // Whatever was read exports within the payload.
    Sector out = erasedSector();
    model.exportData(out.data(), static_cast<int>(out.size()));
    // Bytes from kPayloadSize to the end of the sector must still be 0xFF after export.
    for (std::size_t i = kPayloadSize; i < kSectorSize; ++i) ASSERT_EQ(out[i], 0xFF);
    exportTranspondersSector(list, out);
  }
  Transponder::setLOfs(std::array<uint16_t, 3>{0, 0, 0});
}

}  // namespace
