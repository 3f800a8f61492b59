// Configuration files: .bin and .txt round trips, the accepted and rejected sizes, the exact
// extension rule, names outside ASCII, saves that fail without harming the old file and say why,
// text files with nothing known refused, files holding the SIM PIN private.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "models/ConfigImage.h"
#include "service/UnitLink.h"

using namespace vestrano;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file differs from any
// non-empty expected content.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT inside this void helper returns only from the helper, not from the calling test.
void writeAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(data), data.size());
}

// Thirty-two transponders with only the first one set, matching the sizes the round trips check.
Database sampleDb() {
  auto props = std::make_shared<GenericProperties>();
  props->set_city_name("Lyon");
  props->set_remote_port(8443);
  TransponderList tps;
  for (int i = 0; i < 32; ++i) tps.append(Transponder(i));
  tps[0].setNickName("ASTR");
  tps[0].setFrequency(1203);
  tps[0].setSymbolRate(27500);
  return Database(props, tps);
}

class UnitLinkFiles : public ::testing::Test {
 protected:
  // Every file lives in the fixture's temporary directory, which is removed with the fixture.
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  QTemporaryDir dir;
  UnitLink& link = UnitLink::getInstance();
};

}  // namespace

// The comparison is case-sensitive. For "dir.bin/file" the text after the last dot is "bin/file",
// so it counts as no known kind.
TEST_F(UnitLinkFiles, ExtensionIsTheExactTextAfterTheLastDot) {
  struct Case {
    const char* name;
    UnitLink::FileKind kind;
  };
  const Case cases[] = {
      {"a.bin", UnitLink::FileKind::Bin}, {"a.txt", UnitLink::FileKind::Txt},
      {"a.BIN", UnitLink::FileKind::None}, {"a.Txt", UnitLink::FileKind::None},
      {"a.bin.txt", UnitLink::FileKind::Txt}, {"a.txt.bak", UnitLink::FileKind::None},
      {"bin", UnitLink::FileKind::None}, {"dir.bin/file", UnitLink::FileKind::None},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitLink::checkExtension(c.name), c.kind) << c.name;
}

TEST_F(UnitLinkFiles, BinRoundTripIs2048BytesWithoutTrailer) {
  Database out = sampleDb();
  ASSERT_TRUE(link.exportDb(path("cfg.bin"), out));
  EXPECT_EQ(out.lastError, ERR_NONE);
  const QByteArray file = readAll(path("cfg.bin"));
  // The file is the general sector followed by the transponder sector, 1024 bytes each.
  ASSERT_EQ(file.size(), 2048);
  QByteArray general;
  ASSERT_TRUE(UnitLink::encodeProperties(*out.genProps, general));
  EXPECT_EQ(file.left(1024), general);  // bytes 1020..1023 stay as the export left them
  EXPECT_EQ(file.mid(1024), UnitLink::encodeTransponders(*out.tpList));

  Database in;
  ASSERT_TRUE(link.importDb(path("cfg.bin"), in));
  // Importing into an empty Database creates both the properties and the transponder list.
  ASSERT_TRUE(in.genProps);
  EXPECT_EQ(in.genProps->city_name(), "Lyon");
  EXPECT_EQ(in.genProps->remote_port(), 8443);
  ASSERT_TRUE(in.tpList);
  ASSERT_EQ(in.tpList->size(), 32);
  EXPECT_EQ((*in.tpList)[0].NickName(), "ASTR");
  EXPECT_EQ((*in.tpList)[0].Frequency(), 1203);
}

TEST_F(UnitLinkFiles, ImportUpdatesTheGivenPropertiesInPlace) {
  Database out = sampleDb();
  ASSERT_TRUE(link.exportDb(path("cfg.bin"), out));
  auto mine = std::make_shared<GenericProperties>();
  // This Database holds only the properties pointer. The import writes into that object rather
  // than replacing it, as the pointer check shows.
  Database in(mine);
  ASSERT_TRUE(link.importDb(path("cfg.bin"), in));
  EXPECT_EQ(in.genProps.get(), mine.get());
  EXPECT_EQ(mine->city_name(), "Lyon");
}

TEST_F(UnitLinkFiles, Bin1024GivesHalfSectorsPaddedWithFF) {
  Database out = sampleDb();
  QByteArray general;
  ASSERT_TRUE(UnitLink::encodeProperties(*out.genProps, general));
  const QByteArray tps = UnitLink::encodeTransponders(*out.tpList);
  // A 1024-byte file is read as two 512-byte halves, the first half of each sector.
  writeAll(path("half.bin"), general.left(512) + tps.left(512));

  Database in;
  ASSERT_TRUE(link.importDb(path("half.bin"), in));
  EXPECT_EQ(in.genProps->city_name(), "Lyon");
  EXPECT_EQ((*in.tpList)[0].Frequency(), 1203);
  // Records past byte 512 read from 0xFF: the same as a full file whose second halves are 0xFF.
  writeAll(path("full.bin"), general.left(512) + QByteArray(512, char(0xFF)) + tps.left(512) +
                                 QByteArray(512, char(0xFF)));
  Database full;
  ASSERT_TRUE(link.importDb(path("full.bin"), full));
  // Comparing every entry shows that the short file reads the same as the full file padded with
  // 0xFF.
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ((*in.tpList)[i].Frequency(), (*full.tpList)[i].Frequency()) << i;
    EXPECT_EQ((*in.tpList)[i].SymbolRate(), (*full.tpList)[i].SymbolRate()) << i;
  }
}

TEST_F(UnitLinkFiles, OtherSizesAndExtensionsAreRejectedAndLeaveTheDatabaseAlone) {
  // Only 1024 and 2048 bytes are accepted; one byte either side fails. A rejected import leaves
  // both pointers null.
  for (const int size : {0, 512, 1023, 1025, 2047, 2049, 4096}) {
    const QString name = path(QStringLiteral("size%1.bin").arg(size));
    writeAll(name, QByteArray(size, char(0xFF)));
    Database db;
    EXPECT_FALSE(link.importDb(name, db)) << size;
    EXPECT_FALSE(db.genProps) << size;
    EXPECT_FALSE(db.tpList) << size;
  }
  // The extension test is case-sensitive, so ".BIN" is rejected even at a valid size.
  writeAll(path("upper.BIN"), QByteArray(2048, char(0xFF)));
  Database db;
  EXPECT_FALSE(link.importDb(path("upper.BIN"), db));
  EXPECT_FALSE(link.importDb(path("missing.bin"), db));
  EXPECT_FALSE(db.genProps);
}

TEST_F(UnitLinkFiles, UpperCaseExtensionExportWritesNothingAndReportsNothing) {
  Database db = sampleDb();
  EXPECT_FALSE(link.exportDb(path("cfg.BIN"), db));
  // An unknown extension is refused before anything is written, so lastError stays ERR_NONE rather
  // than becoming a write error.
  EXPECT_EQ(db.lastError, ERR_NONE);
  EXPECT_FALSE(QFile::exists(path("cfg.BIN")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(UnitLinkFiles, RefusedImageIsErrorOneAndKeepsTheOldFile) {
  // The old content must survive the refused export untouched.
  writeAll(path("old.bin"), QByteArray(2048, 'x'));
  Database db = sampleDb();
  db.genProps->set_keep_alive_message("%nosuchkey");
  EXPECT_FALSE(link.exportDb(path("old.bin"), db));
  EXPECT_EQ(db.lastError, ERR_WRONG_PARAMS);
  EXPECT_EQ(readAll(path("old.bin")), QByteArray(2048, 'x'));
}

TEST_F(UnitLinkFiles, SaveThatCannotBeWrittenIsErrorTwo) {
  for (const char* name : {"taken.bin", "taken.txt"}) {
    // A directory cannot be opened as a file for writing. exportDb reports this as
    // ERR_WRITE_FAILED for both formats.
    QDir(dir.path()).mkdir(name);  // a folder where the file should go
    Database db = sampleDb();
    EXPECT_FALSE(link.exportDb(path(name), db)) << name;
    EXPECT_EQ(db.lastError, ERR_WRITE_FAILED) << name;
    EXPECT_TRUE(QFileInfo(path(name)).isDir()) << name;
  }
}

// A full disk or a file-size limit (as `ulimit -f` with SIGXFSZ ignored) fails the write.
TEST_F(UnitLinkFiles, SaveCutShortKeepsTheOldFileAndGivesTheSystemsReason) {
  for (const char* name : {"old.bin", "old.txt"}) {
    writeAll(path(name), "OLD\n");
    Database db = sampleDb();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // 512 bytes is below the 2048-byte binary image, so the write runs past the limit.
    limit.rlim_cur = 512;
    // SIGXFSZ is ignored because by default it ends the process. Ignored, the write fails with
    // EFBIG, whose system text is "File too large".
    auto* handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool saved = link.exportDb(path(name), db);
    // The limit and the signal handler are restored straight after the export, before any
    // assertion, so a failed check cannot leave the process limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(saved) << name;
    EXPECT_EQ(db.lastError, ERR_WRITE_FAILED) << name;
    EXPECT_EQ(db.failure, QStringLiteral("File too large")) << name;
    // The old content surviving shows that a failed save does not truncate the existing file.
    EXPECT_EQ(readAll(path(name)), "OLD\n") << name;
  }
  // Hidden is included so that a dot-named leftover would also be counted. Only the two old files
  // may remain.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";
}

// A text file in which no line is a known setting carries nothing: refused, the configuration
// that was there stays (the window passes its current properties).
TEST_F(UnitLinkFiles, TextWithNothingKnownIsRefusedAndChangesNothing) {
  const QByteArray noise = [] {
    QByteArray bytes;
    // 131 is odd, so i*131+7 mod 256 covers all 256 byte values every 256 steps. For example, i=0
    // gives 7 and i=1 gives 138.
    for (int i = 0; i < 4096; ++i) bytes.append(char((i * 131 + 7) % 256));
    return bytes;
  }();
  for (const QByteArray& content :
       {QByteArray(), QByteArray("hello world\n"), QByteArray("[MAIN]\n; only\n"), noise}) {
    writeAll(path("bad.txt"), content);
    Database db = sampleDb();
    EXPECT_FALSE(link.importDb(path("bad.txt"), db)) << content.left(20).toStdString();
    EXPECT_EQ(db.failure, QStringLiteral("no line of it is a known configuration setting"));
    // The sample values survive, so a refused text import leaves the passed database as it was.
    EXPECT_EQ(db.genProps->city_name(), "Lyon");
    EXPECT_EQ((*db.tpList)[0].Frequency(), 1203);
  }
  // Some known lines: read as the format says, the others counted.
  writeAll(path("some.txt"), "[MAIN]\ncity=\"Nice\"\nhello world\nsname=\"open\n");
  Database db = sampleDb();
  ASSERT_TRUE(link.importDb(path("some.txt"), db));
  EXPECT_EQ(db.genProps->city_name(), "Nice");
  EXPECT_EQ(db.ignoredLines, 2);
  EXPECT_EQ(db.ignoredLineNotes,
            (QStringList{"line 3: no known keyword in this section", "line 4: unbalanced quote"}));
}

TEST_F(UnitLinkFiles, NewFilesHoldingThePinAreOwnerOnly) {
  // ReadUser and WriteUser describe the current user rather than the file's mode bits, so they are
  // masked out before comparing with owner-only.
  const auto owner = QFile::ReadOwner | QFile::WriteOwner;
  for (const char* name : {"pin.bin", "pin.txt"}) {
    Database db = sampleDb();
    db.genProps->set_PIN("1234");
    ASSERT_TRUE(link.exportDb(path(name), db)) << name;
    EXPECT_EQ(QFile::permissions(path(name)) & ~(QFile::ReadUser | QFile::WriteUser), owner) << name;
    // An existing file keeps what its owner gave it.
    QFile::setPermissions(path(name), owner | QFile::ReadGroup);
    ASSERT_TRUE(link.exportDb(path(name), db)) << name;
    EXPECT_TRUE(QFile::permissions(path(name)) & QFile::ReadGroup) << name;
  }
  Database db = sampleDb();
  ASSERT_TRUE(link.exportDb(path("nopin.bin"), db));
  // Without a PIN the file gets ordinary permissions, here including read for others.
  EXPECT_TRUE(QFile::permissions(path("nopin.bin")) & QFile::ReadOther);
}

TEST_F(UnitLinkFiles, TxtRoundTripThroughTheLibraryCodec) {
  Database out = sampleDb();
  ASSERT_TRUE(link.exportDb(path("cfg.txt"), out));
  // The text export leaves exactly one file and no temporary.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"cfg.txt"});
  Database in;
  ASSERT_TRUE(link.importDb(path("cfg.txt"), in));
  EXPECT_EQ(in.genProps->city_name(), "Lyon");
  EXPECT_EQ(in.genProps->remote_port(), 8443);
  EXPECT_EQ((*in.tpList)[0].Frequency(), 1203);
}

// Names reach the library in the file system's encoding, not as "?".
TEST_F(UnitLinkFiles, NamesOutsideAsciiOpen) {
  // One Latin-script name with an umlaut and one Greek name, one for each format.
  for (const QString& name : {QStringLiteral("Konfigurätion.txt"), QStringLiteral("Ελλάδα.bin")}) {
    Database out = sampleDb();
    ASSERT_TRUE(link.exportDb(path(name), out)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
    Database in;
    ASSERT_TRUE(link.importDb(path(name), in)) << name.toStdString();
    EXPECT_EQ(in.genProps->city_name(), "Lyon");
  }
}
