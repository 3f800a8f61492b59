// The value gate against the stored forms: every value it lets in reads back equal from the
// unit's image (.bin) and from a text file (.txt); every value it refuses leaves the model as it
// was. Driven through the ways in the models offer (setPropertyText for config set and the
// property grid, the transponder table model for the grid and tp set).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <string>
#include <vector>

#include "models/ConfigImage.h"
#include "models/GenericProperties.h"
#include "models/PropertyTable.h"
#include "models/Transponder.h"
#include "models/TranspondersModel.h"
#include "models/ValueGate.h"
#include "unitlink/CUnitLink.h"
#include "unitlink/Platform.h"

using namespace vestrano;

namespace {

// Two sectors as the unit's image holds them, general first and transponders second, starting as
// all 0xFF bytes.
struct Image {
  std::array<uint8_t, 2 * kSectorSize> bytes;
  Image() { bytes.fill(0xFF); }
  std::span<uint8_t> general() { return {bytes.data(), kSectorSize}; }
  std::span<uint8_t> transponders() { return {bytes.data() + kSectorSize, kSectorSize}; }
};

class ValueGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Discards the library's trace output for the test's run; TearDown removes the sink again.
    unitlink::setTraceSink([](const char*) {});
    ASSERT_TRUE(m_dir.isValid());
  }
  void TearDown() override { unitlink::setTraceSink(nullptr); }

  // exportData reports false when the settings do not fit the sector, as
  // TheSectorsRoomIsCountedInBytes shows.
  static Image encode(GenericProperties& props, const QList<Transponder>& list) {
    Image image;
    EXPECT_TRUE(props.exportData(image.general().data(), int(kSectorSize)));
    exportTranspondersSector(std::span<const Transponder>(list.constData(), std::size_t(list.size())),
                             image.transponders());
    return image;
  }

  // Through a .txt file written and read by the library's text codec.
  Image throughText(Image image) {
    // Inside the temporary folder, so each run writes a fresh file that goes when the fixture
    // does.
    const std::string path = m_dir.filePath(QStringLiteral("site.txt")).toStdString();
    EXPECT_TRUE(CUnitLink::getInstance().saveTxtFile(path, image.bytes.data()));
    Image back;
    // parseConfig returns 0 on success; the image read back starts as 0xFF like any other.
    EXPECT_EQ(CUnitLink::getInstance().parseConfig(path, back.bytes.data()), 0);
    return back;
  }

  static void decode(Image& image, GenericProperties& props, QList<Transponder>& list) {
    props.importData(image.general().data(), int(kSectorSize));
    importTranspondersSector(std::span<Transponder>(list.data(), std::size_t(list.size())), image.transponders());
  }

  // kTransponderCount entries, each numbered by its place, like a table with nothing in use.
  static QList<Transponder> unusedList() {
    QList<Transponder> list;
    for (int i = 0; i < int(kTransponderCount); ++i) list.append(Transponder(i));
    return list;
  }

  QTemporaryDir m_dir;
};

// Fields x values below, at and above each bound, and characters at the formats' edges.
TEST_F(ValueGateTest, EveryTakenPropertyReadsBackEqualFromBinAndTxt) {
  // 127 characters is the longest text accepted; 128 is refused.
  const QString max127(127, QLatin1Char('c'));
  const QString over128(128, QLatin1Char('c'));
  const struct {
    const char* name;
    QString value;
    bool taken;
  } cases[] = {
      {"timezone", "-97", false},        {"timezone", "-96", true},      {"timezone", "96", true},
      {"timezone", "97", false},         {"timezone", "-128", true},     {"timezone", "200", false},
      {"interval", "-1", false},         {"interval", "0", true},        {"interval", "1440", true},
      {"interval", "1441", false},       {"mon_tbase_min", "-2", false}, {"mon_tbase_min", "-1", true},
      {"mon_tbase_min", "1439", true},   {"mon_tbase_min", "1440", false}, {"remote_port", "65535", true},
      {"remote_port", "65536", false},   {"remote_port", "-1", false},   {"failtp_loops", "255", true},
      {"failtp_loops", "256", false},    {"number_of_failures", "256", false}, {"tp_lof", "9750,10600,11700", true},
      {"tp_lof", "9750,10600,65536", false},
      {"city_name", max127, true},       {"city_name", over128, false},
      {"city_name", QStringLiteral("Main; Street"), true},
      {"city_name", QStringLiteral("A,B"), true},
      {"city_name", QStringLiteral("A\"B"), false},
      {"city_name", QStringLiteral("A\\x22B"), false},
      {"city_name", QStringLiteral("\u00c4\u00d6\u00dc\u00df"), false},
      {"city_name", QStringLiteral("\u20ac"), false},
      {"city_name", QStringLiteral("A\\x00B"), false},
      {"keep_alive_message", QStringLiteral("%uid up\\x0D\\x0A"), true},
      {"keep_alive_message", QStringLiteral("%nosuch"), false},
      {"keep_alive_message", QStringLiteral("100%%"), true},
      {"phone", QStringLiteral("+15550100;+15550101"), true},
      {"phone", QStringLiteral("+15550100\\x0D\\x0AAT+CMGD=1"), false},
      {"PIN", QStringLiteral("1234"), true},     {"PIN", QStringLiteral("12345678"), true},
      {"PIN", QStringLiteral("123"), false},     {"PIN", QStringLiteral("123456789"), false},
      {"PIN", QStringLiteral("12\\x0D\\x0A"), false},
      {"sim_apn", QStringLiteral("internet,user,pass"), true},
      {"sim_apn", QStringLiteral("internet\\x0D\\x0AATD"), false},
      {"sim_apn", QStringLiteral("%uid"), false},
      {"remote_path", QStringLiteral("/report?a=1"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value.toStdString());
    GenericProperties props;
    QString before;
    ASSERT_TRUE(getPropertyText(props, QLatin1String(c.name), before));
    const bool taken = setPropertyText(props, QLatin1String(c.name), c.value);
    // On a mismatch the refusal text shows why the gate decided as it did.
    ASSERT_EQ(taken, c.taken) << propertyTextRefusal(*findProperty(QLatin1String(c.name)), c.value).toStdString();
    QString now;
    getPropertyText(props, QLatin1String(c.name), now);
    // A refused value must leave the text as it was and give a non-empty reason.
    if (!taken) {
      EXPECT_EQ(now, before);
      EXPECT_FALSE(propertyTextRefusal(*findProperty(QLatin1String(c.name)), c.value).isEmpty());
      continue;
    }
    EXPECT_TRUE(propertiesRefusals(props).isEmpty());
    // The text file is written from the encoded binary image, so the txt path checks both codecs
    // in turn.
    Image bin = encode(props, unusedList());
    Image txt = throughText(bin);
    for (Image* image : {&bin, &txt}) {
      GenericProperties back;
      QList<Transponder> list = unusedList();
      decode(*image, back, list);
      QString read;
      getPropertyText(back, QLatin1String(c.name), read);
      EXPECT_EQ(read, now) << (image == &bin ? "bin" : "txt");
    }
  }
}

// The settings together must fit the sector: texts each within their limit can still be too many.
TEST_F(ValueGateTest, TheSectorsRoomIsCountedInBytes) {
  // Eight texts of 127 characters, each accepted alone, together exceed what the general sector
  // can hold.
  GenericProperties props;
  EXPECT_TRUE(sectorRoomRefusal(props).isEmpty());
  for (const char* name : {"unique_id", "street_number", "street_name", "zip_code", "city_name", "country_name",
                           "gps_lat", "gps_long"})
    ASSERT_TRUE(setPropertyText(props, QLatin1String(name), QString(127, QLatin1Char('x'))));
  const QString refusal = sectorRoomRefusal(props);
  ASSERT_FALSE(refusal.isEmpty());
  EXPECT_TRUE(refusal.contains(QLatin1String("too many"))) << refusal.toStdString();
  Image image;
  // The encoder refuses the same settings the gate counted as too many.
  EXPECT_FALSE(props.exportData(image.general().data(), int(kSectorSize)));  // the encoder agrees
}

// Cells typed into the grid's model: refused with the model untouched, or stored and read back
// equal from both file forms.
TEST_F(ValueGateTest, EveryTakenTransponderCellReadsBackEqualFromBinAndTxt) {
  using C = TranspondersModel::Column;
  const struct {
    int column;
    QString value;
    bool taken;
  } cases[] = {
      {C::NICKNAME_INDEX, "ABCD", true},    {C::NICKNAME_INDEX, "ABCDE", false},  {C::NICKNAME_INDEX, "A B", true},
      {C::NICKNAME_INDEX, "A;B", true},     {C::NICKNAME_INDEX, "A,B", false},    {C::NICKNAME_INDEX, "A\"B", false},
      {C::NICKNAME_INDEX, "\u00c4", false}, {C::NICKNAME_INDEX, "\u20ac", false}, {C::NICKNAME_INDEX, "A\tB", false},
      {C::TRANSPONDER_INDEX, "-5", false},  {C::TRANSPONDER_INDEX, "65534", true}, {C::TRANSPONDER_INDEX, "65535", false},
      {C::TRANSPONDER_INDEX, "99999", false}, {C::FREQUENCY_INDEX, "20000", true}, {C::FREQUENCY_INDEX, "20001", false},
      {C::FREQUENCY_INDEX, "-1", false},    {C::SYMBOLRATE_INDEX, "65534", true}, {C::SYMBOLRATE_INDEX, "65535", false},
      {C::MINMER_INDEX, "25.5", true},      {C::MINMER_INDEX, "25.6", false},     {C::MINLEVEL_INDEX, "127.5", true},
      {C::MINLEVEL_INDEX, "128", false},    {C::SATPOS_INDEX, "SAT_B", false},  // no switching type
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TranspondersModel::columnName(c.column).toStdString() + "=" + c.value.toStdString());
    QList<Transponder> list = unusedList();
    // Entry 0 gets a name and frequencies so each cell edit lands on an entry in use.
    Transponder& tp = list[0];
    tp.setNickName(QStringLiteral("NEWS"));
    tp.setRealFrequency(11953);
    tp.setFrequency(1353);
    tp.setSymbolRate(27500);
    TranspondersModel model;
    // The model works on the list through a pointer; list is declared before model, so it outlives
    // it.
    model.setTransponders(&list);
    const QModelIndex cell = model.index(0, c.column);
    const QVariant before = cell.data(TranspondersModel::ValueRole);
    // setData returns whether the gate took the value, and a refused cell must keep its old value.
    ASSERT_EQ(model.setData(cell, c.value, Qt::EditRole), c.taken);
    const QVariant now = cell.data(TranspondersModel::ValueRole);
    if (!c.taken) {
      EXPECT_EQ(now, before);
      continue;
    }
    ASSERT_TRUE(transponderRefusal(list[0]).isEmpty());
    GenericProperties props;
    // Only entry 0 differs from the unused list, so only that row carries the tested value.
    Image bin = encode(props, list);
    Image txt = throughText(bin);
    for (Image* image : {&bin, &txt}) {
      GenericProperties backProps;
      QList<Transponder> back = unusedList();
      decode(*image, backProps, back);
      TranspondersModel read;
      read.setTransponders(&back);
      EXPECT_EQ(read.index(0, c.column).data(TranspondersModel::ValueRole), now) << (image == &bin ? "bin" : "txt");
    }
  }
}

// Raw .bin sectors: random bytes are refused at the first bad offset; a real image passes.
TEST_F(ValueGateTest, RawSectorsAreCheckedEntryByEntry) {
  GenericProperties props;
  setPropertyText(props, QStringLiteral("city_name"), QStringLiteral("Lyon"));
  QList<Transponder> list = unusedList();
  list[2].setNickName(QStringLiteral("NEWS"));
  list[2].setRealFrequency(11953);
  list[2].setFrequency(1353);
  Image image = encode(props, list);
  // A real image passes both checks before any byte is altered.
  EXPECT_TRUE(generalSectorRefusal(image.general()).isEmpty());
  EXPECT_TRUE(transponderSectorRefusal(image.transponders(), kSectorSize).isEmpty());

  Image unknownKey = image;
  // Byte 0 is the first entry's key; the refusal gives the offset and key in hex.
  unknownKey.bytes[0] = 0x7E;
  EXPECT_TRUE(generalSectorRefusal(unknownKey.general()).startsWith(QLatin1String("0x000: unknown key 0x7e")));

  Image wideTimezone = image;
  // The timezone entry follows the texts; find it by walking.
  std::size_t pos = 0;
  while (wideTimezone.bytes[pos] != 0x0B) pos += 2 + wideTimezone.bytes[pos + 1];
  wideTimezone.bytes[pos + 1] = 2;
  EXPECT_TRUE(generalSectorRefusal(wideTimezone.general()).contains(QLatin1String("timezone has 2 value bytes")));

  Image badRecord = image;
  // Start of the third record (index 2) in the whole image; the refusal numbers it 3.
  const std::size_t rec = kSectorSize + 2 * kRecordSize;
  badRecord.bytes[rec + 1] = ',';
  EXPECT_EQ(transponderSectorRefusal(badRecord.transponders(), kSectorSize),
            QStringLiteral("0x425: transponder 3: the name holds the byte 0x2c"));
  badRecord = image;
  // The L-band field is stored low byte first at record offset 4, and 30000 is above its 20000
  // cap.
  badRecord.bytes[rec + 4] = 0x30;  // L-band 0x7530 = 30000
  badRecord.bytes[rec + 5] = 0x75;
  EXPECT_TRUE(transponderSectorRefusal(badRecord.transponders(), kSectorSize).contains(QLatin1String("above 20000")));
}

// A refused name is shown as typed, even when it looks like a placeholder of the message.
TEST_F(ValueGateTest, ARefusedNameIsEchoedAsTyped) {
  // A name of 6 characters against the limit of 4; the percent sequences must appear literally,
  // not as substituted placeholders.
  EXPECT_EQ(transponderNameRefusal(QStringLiteral("ab%3cd")),
            QStringLiteral("at most 4 characters (\"ab%3cd\" has 6)"));
  EXPECT_EQ(transponderNameRefusal(QStringLiteral("%1%2%3")),
            QStringLiteral("at most 4 characters (\"%1%2%3\" has 6)"));
}

}  // namespace
