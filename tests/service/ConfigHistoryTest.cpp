// The configuration history: every configuration write through the wrapper keeps what the unit
// held, once per ConfigWrite, in the user's data folder; damaged entries are skipped with a
// reason; a unit keeps its newest 50.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "CoreSimFixture.h"
#include "models/ConfigImage.h"
#include "service/ConfigHistory.h"

using namespace vestrano;

namespace {

QByteArray sectorOf(const std::vector<unsigned char>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Points XDG_DATA_HOME at a temporary folder so the history lands there instead of the user's
// data.
class ConfigHistoryTest : public CoreSimFixture {
 protected:
  void SetUp() override {
    CoreSimFixture::SetUp();
    ASSERT_TRUE(m_data.isValid());
    m_previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
  }
  void TearDown() override {
    qputenv("XDG_DATA_HOME", m_previous);
    CoreSimFixture::TearDown();
  }
  QString serial() { return link.readSerialNumber().trimmed(); }

  QTemporaryDir m_data;
  QByteArray m_previous;
};

// Both sectors are read before the write, so the entry must hold what the unit had, not what was
// written.
TEST_F(ConfigHistoryTest, AWriteKeepsWhatTheUnitHeldOnceNamedAfterItsWriter) {
  ASSERT_TRUE(link.connect(false));
  const QByteArray general = sectorOf(flash(layout::kGeneralCopy1));
  const QByteArray transponders = sectorOf(flash(layout::kTranspondersCopy1));

  GenericProperties props;
  ASSERT_TRUE(link.importProperties(props));
  props.set_city_name("Lyon");
  {
    // One ConfigWrite spans both exports; finish() closes it and kept() reports whether it was
    // stored.
    ConfigWrite write(QStringLiteral("test write"));
    UnitLinkErrors err = ERR_NONE;
    ASSERT_TRUE(link.exportProperties(props, err));
    TransponderList list = unusedTransponders();
    ASSERT_TRUE(link.importTransponders(list));
    list[2].setFrequency(1617);
    list[2].setSymbolRate(22000);
    ASSERT_TRUE(link.exportTransponders(list));
    write.finish();
    EXPECT_TRUE(write.kept());
    EXPECT_TRUE(write.notes().isEmpty()) << write.notes().join('\n').toStdString();
  }

  const HistoryListing listing = ConfigHistory::list(serial());
  ASSERT_EQ(listing.entries.size(), 1) << "two sector pairs, one write";
  const HistoryEntry& entry = listing.entries[0];
  EXPECT_EQ(entry.general, general);
  EXPECT_EQ(entry.transponders, transponders);
  EXPECT_EQ(entry.writer, "test write");
  // The summary names the changed setting and the transponder by its 1-based number, 3 for index
  // 2.
  EXPECT_EQ(entry.summary, "city_name; transponder 3");
  EXPECT_EQ(entry.serial, serial());

  // Owner only: the general sector holds the SIM PIN.
  const QString file = ConfigHistory::unitFolder(serial()) + "/" + entry.id + ".json";
  EXPECT_EQ(std::filesystem::status(QFile::encodeName(file).toStdString()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A write without a ConfigWrite keeps its own entry; so does a database image.
  UnitLinkErrors err = ERR_NONE;
  // Outside any ConfigWrite, this export adds a second entry on its own.
  props.set_city_name("Nice");
  ASSERT_TRUE(link.exportProperties(props, err));
  EXPECT_EQ(ConfigHistory::list(serial()).entries.size(), 2);
}

TEST_F(ConfigHistoryTest, DamagedEntriesAreSkippedWithTheirReason) {
  HistoryEntry good;
  good.serial = "VST2607A00000001";
  good.writer = "w";
  good.general = QByteArray(1024, char(0x11));
  good.transponders = QByteArray(1024, char(0x22));
  ASSERT_TRUE(ConfigHistory::store(good).isEmpty());

  const QString folder = ConfigHistory::unitFolder(good.serial);
  struct Damage {
    const char* name;
    QByteArray content;
    const char* reason;
  };
  HistoryEntry shortSector = good;
  // One byte short of 1024 makes a sector that reads as damaged, not as an unreadable file.
  shortSector.general.chop(1);
  const Damage cases[] = {
      {"20000101-000000-000-00.json", "{ cut", "not a history entry"},
      {"20000101-000000-000-01.json", "", "not a history entry"},
      {"20000101-000000-000-02.json", "[1,2]", "not a history entry"},
      {"20000101-000000-000-03.json", ConfigHistory::encode(shortSector), "damaged"},
      {"20000101-000000-000-04.json", ConfigHistory::encode(good).replace("\"version\": 1", "\"version\": 9"),
       "another version"},
  };
  for (const Damage& d : cases) {
    QFile f(folder + "/" + d.name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d.content);
  }
  const HistoryListing listing = ConfigHistory::list(good.serial);
  ASSERT_EQ(listing.entries.size(), 1);
  EXPECT_EQ(listing.entries[0].general, good.general);
  // One problem per damaged file, each naming the file and its reason and ending in skipped, while
  // the good entry is still listed.
  ASSERT_EQ(listing.problems.size(), qsizetype(std::size(cases)));
  for (const Damage& d : cases) {
    const bool named = std::any_of(listing.problems.cbegin(), listing.problems.cend(), [&](const QString& p) {
      return p.contains(QLatin1StringView(d.name)) && p.contains(QLatin1StringView(d.reason)) && p.endsWith("skipped");
    });
    EXPECT_TRUE(named) << d.name << ": " << listing.problems.join('\n').toStdString();
  }
}

TEST_F(ConfigHistoryTest, AUnitKeepsItsNewestFiftyAndSaysSo) {
  HistoryEntry e;
  e.serial = "VST2607A00000002";
  e.general = e.transponders = QByteArray(1024, char(0xFF));
  // A day back with one second between stores gives each entry a distinct time in the past.
  const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
  QStringList notes;
  for (int i = 0; i < ConfigHistory::kKeptPerUnit + 3; ++i) {
    HistoryEntry next = e;
    next.when = start.addSecs(i);
    next.writer = QString::number(i);
    ASSERT_TRUE(ConfigHistory::store(next, &notes).isEmpty());
  }
  const HistoryListing listing = ConfigHistory::list(e.serial);
  ASSERT_EQ(listing.entries.size(), ConfigHistory::kKeptPerUnit);
  // 53 stores keep writers 52 down to 3 with the newest first, and each of the 3 stores past the
  // limit adds a note.
  EXPECT_EQ(listing.entries.first().writer, QString::number(ConfigHistory::kKeptPerUnit + 2)) << "newest first";
  EXPECT_EQ(listing.entries.last().writer, "3");
  ASSERT_EQ(notes.size(), 3);
  EXPECT_TRUE(notes[0].contains("newest 50")) << notes[0].toStdString();
}

// Empty, dotted, slashed, non-ASCII or spaced serials all share the no-serial folder; a plain
// serial names its own.
TEST_F(ConfigHistoryTest, SerialNumbersThatAreNoPlainNameGoToNoSerial) {
  for (const char* serial : {"", "../../etc", "a/b", "\xC3\xBF\xC3\xBF", "VST 2607", "."})
    EXPECT_EQ(ConfigHistory::folderName(QString::fromUtf8(serial)), "no-serial") << serial;
  EXPECT_EQ(ConfigHistory::folderName("VST2607A00000001"), "VST2607A00000001");
  EXPECT_TRUE(ConfigHistory::unitFolder("x").startsWith(m_data.path())) << "follows XDG_DATA_HOME";
}

}  // namespace
