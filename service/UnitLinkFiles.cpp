// Configuration files: .bin images (2048 bytes written; 2048 or 1024 read) and .txt files through
// the text codec. Both sectors travel without the check trailer. Nothing here takes the device
// library's lock: the codec is called directly, so a file never waits behind a device job.
#include <sys/stat.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "unitlink/codecs/AtomicFile.h"
#include "unitlink/codecs/TextConfig.h"
#include "models/ConfigImage.h"
#include "models/ValueGate.h"
#include "service/TextConv.h"
#include "service/UnitLink.h"

namespace vestrano {

namespace {

// The sector size as a Qt size, so QByteArray sizes are built and compared without casts.
constexpr qsizetype kSector = flash::kSectorSize;

// Deleter for the unique_ptr in readBinFile: the file is closed on every return, early ones
// included.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The C library's text for an errno value, converted from the local 8-bit encoding.
QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A 1024-byte file carries the first half of each sector; a 2048-byte file both sectors whole.
// Its entries and records are checked before anything is used: random bytes are no configuration.
bool readBinFile(const std::string& path, QByteArray& props, QByteArray& tps, QString& failure) {
  // Opened in binary mode; props and tps must already hold at least chunk bytes, as readSectors
  // and databaseImageRefusal size them to 1024.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  // A file that opens but cannot be examined is reported the same way as one that cannot be
  // opened.
  if (!file || fstat(fileno(file.get()), &info) != 0) {
    failure =
        QCoreApplication::translate("vestrano::UnitLink", "cannot open it: %1").arg(systemReason(errno));
    return false;
  }
  // The size sets the amount per sector: 2048 bytes give chunk 1024, and 1024 bytes give chunk
  // 512. Any other size, or anything that is not a regular file, leaves chunk at 0 and is refused.
  qsizetype chunk = 0;
  if (S_ISREG(info.st_mode) && info.st_size == 2 * kSector)
    chunk = kSector;
  else if (S_ISREG(info.st_mode) && info.st_size == kSector)
    chunk = kSector / 2;
  if (chunk == 0) {
    failure = QCoreApplication::translate("vestrano::UnitLink",
                                          "not a configuration (a .bin file has 2048 or 1024 bytes)");
    return false;
  }
  // The general part comes first in the file, then the transponder part; with chunk 512 the second
  // half of each sector keeps the 0xFF the caller filled in.
  if (std::fread(props.data(), 1, std::size_t(chunk), file.get()) != std::size_t(chunk) ||
      std::fread(tps.data(), 1, std::size_t(chunk), file.get()) != std::size_t(chunk)) {
    // A short read without a stream error, such as a file that shrank after fstat, is told as EIO.
    failure = QCoreApplication::translate("vestrano::UnitLink", "cannot read it: %1")
                  .arg(systemReason(std::ferror(file.get()) ? errno : EIO));
    return false;
  }
  // Only the chunk bytes read are checked, and the transponder part only when the general part
  // passed, so at most one refusal is told.
  failure = generalSectorRefusal(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(props.constData()),
                                                          std::size_t(chunk)));
  if (failure.isEmpty())
    failure = transponderSectorRefusal(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(tps.constData()), std::size_t(chunk)),
        std::size_t(chunk));
  // The refusal's own text follows the word "offset", and the file is refused as a whole.
  if (!failure.isEmpty()) {
    failure = QCoreApplication::translate("vestrano::UnitLink", "not a usable configuration: offset %1")
                  .arg(failure);
    return false;
  }
  return true;
}

// The one rule for text configurations: a file in which no line is a known setting carries
// nothing usable and is refused, so that it cannot replace a configuration with blanks.
bool readTxtFile(const std::string& path, QByteArray& props, QByteArray& tps, Database& db) {
  // Both sectors share one zeroed block of 2048 bytes that the codec fills; unlike with a .bin,
  // bytes it leaves untouched stay 0.
  QByteArray block(2 * kSector, char(0));
  ConfigReadReport report;
  // Cleared so that a failure reports the codec's own error and not one left by earlier code; with
  // none set, EIO is told.
  errno = 0;
  if (unitlink::codecs::readConfigFile(path, reinterpret_cast<unsigned char*>(block.data()), &report) != 0) {
    db.failure = QCoreApplication::translate("vestrano::UnitLink", "cannot open it: %1")
                     .arg(systemReason(errno != 0 ? errno : EIO));
    return false;
  }
  QStringList notes;
  // One note per ignored line, as "line N: reason", stored in db only when the file is accepted.
  for (const ConfigReadReport::Line& line : report.ignoredLines)
    notes << QStringLiteral("line %1: %2").arg(line.number).arg(QString::fromLatin1(line.reason));
  // With no recognised line nothing reaches props, tps or the line counts in db, which readSectors
  // has already cleared.
  if (report.recognised == 0) {
    db.failure =
        QCoreApplication::translate("vestrano::UnitLink", "no line of it is a known configuration setting");
    return false;
  }
  db.ignoredLines = report.ignored;
  db.ignoredLineNotes = notes;
  // The first 1024 bytes are the general sector and the rest are the transponders.
  props = block.left(kSector);
  tps = block.mid(kSector);
  return true;
}

// A configuration with a PIN set makes a .bin written from it owner-only.
bool holdsPin(const GenericProperties& props) { return !props.PIN().isEmpty(); }

bool readSectors(const std::string& path, QByteArray& props, QByteArray& tps, Database& db) {
  // Each call starts from erased-looking sectors and an empty report, so nothing of an earlier
  // file lingers in db when this one fails.
  props = QByteArray(kSector, char(0xFF));
  tps = QByteArray(kSector, char(0xFF));
  db.failure.clear();
  db.ignoredLines = 0;
  db.ignoredLineNotes.clear();
  // The kind comes from the path's last dot; a name ending in neither .bin nor .txt is refused
  // without being opened.
  switch (UnitLink::checkPathExtension(path)) {
    case UnitLink::FileKind::Bin:
      return readBinFile(path, props, tps, db.failure);
    case UnitLink::FileKind::Txt:
      return readTxtFile(path, props, tps, db);
    case UnitLink::FileKind::None:
      break;
  }
  db.failure =
      QCoreApplication::translate("vestrano::UnitLink", "a configuration file is named .bin or .txt");
  return false;
}

// The encoded block (both sectors without trailers) into the file, replaced atomically.
bool writeBlock(const std::string& path, QByteArray block, Database& db) {
  // db.holdsPin is read here, so encodeDb must already have run on the same db.
  bool written = false;
  switch (UnitLink::checkPathExtension(path)) {
    case UnitLink::FileKind::Bin:
      // Replaces the file in one step; when a PIN is held, a new file is made readable by its
      // owner only.
      written = unitlink::codecs::writeFileAtomically(
          path, std::string_view(block.constData(), std::size_t(block.size())),
          db.holdsPin ? unitlink::codecs::NewFileAccess::OwnerOnly : unitlink::codecs::NewFileAccess::Default);
      break;
    case UnitLink::FileKind::Txt:
      // The codec replaces the file atomically itself (and keeps a PIN private).
      errno = 0;
      // errno was cleared above, so a codec failure that sets none is told as EIO below.
      written = unitlink::codecs::writeConfigFile(path, reinterpret_cast<const unsigned char*>(block.constData()));
      break;
    case UnitLink::FileKind::None:
      db.failure =
          QCoreApplication::translate("vestrano::UnitLink", "the file name ends neither in .bin nor in .txt");
      return false;
  }
  // A failure that left errno at 0 is told as EIO, and lastError is set only here, not for a
  // refused name.
  if (!written) {
    // A file that could not be written is reported: silence would let the user believe the
    // configuration was saved.
    const int error = errno != 0 ? errno : EIO;
    db.lastError = ERR_WRITE_FAILED;
    db.failure = systemReason(error);
  }
  return written;
}

}  // namespace

// Only the text after the last dot counts, and case matters: "cfg.bin" is Bin, "a.txt.bin" is Bin,
// while "cfg.BIN" and "cfg" are None.
UnitLink::FileKind UnitLink::checkExtension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return FileKind::None;
  const QStringView ext = QStringView(fileName).mid(dot);
  if (ext == QLatin1String(".bin")) return FileKind::Bin;
  if (ext == QLatin1String(".txt")) return FileKind::Txt;
  return FileKind::None;
}

// The same test on the path's bytes; a dot in a directory name counts when the file name has none,
// so "dir.d/cfg" is None.
UnitLink::FileKind UnitLink::checkPathExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return FileKind::None;
  const std::string ext = path.substr(dot);
  if (ext == ".bin") return FileKind::Bin;
  if (ext == ".txt") return FileKind::Txt;
  return FileKind::None;
}

// The name is tested before conversion so that a refusal gets its message; toFileName then gives
// the bytes for the path form.
bool UnitLink::importDb(const QString& fileName, Database& db) {
  if (checkExtension(fileName) == FileKind::None) {
    db.failure =
        QCoreApplication::translate("vestrano::UnitLink", "a configuration file is named .bin or .txt");
    return false;
  }
  return importDbFromPath(toFileName(fileName), db);
}

// On success the models in db are replaced; on any failure db.failure says why and the models stay
// as they were.
bool UnitLink::importDbFromPath(const std::string& path, Database& db) {
  QByteArray props;
  QByteArray tps;
  if (!readSectors(path, props, tps, db)) return false;
  // Checked on a scratch copy first: a refused file leaves the caller's models as they were.
  Database checked;
  importDbSectors(props, tps, checked);
  db.failure = valuesRefusal(checked);
  if (!db.failure.isEmpty()) return false;
  // Decoded a second time, now into the caller's models, and only after the scratch copy passed
  // the value gate.
  importDbSectors(props, tps, db);
  return true;
}

// Always read as a .bin image through readBinFile, whatever the extension; a read refusal is
// returned as it stands, otherwise the value gate's summary.
QString UnitLink::databaseImageRefusal(const std::string& path) {
  QByteArray props(kSector, char(0xFF));
  QByteArray tps(kSector, char(0xFF));
  QString failure;
  if (!readBinFile(path, props, tps, failure)) return failure;
  Database checked;
  importDbSectors(props, tps, checked);
  return valuesRefusal(checked);
}

// Property refusals come first, then one per refused transponder; a Database without properties or
// without a transponder list adds nothing for them.
QStringList UnitLink::valuesRefusals(const Database& db) {
  QStringList refusals;
  if (db.genProps) refusals = propertiesRefusals(*db.genProps);
  if (db.tpList) {
    // Transponders are numbered from 1: the one with Index() 0 is told as "Transponder 1".
    for (const Transponder& tp : *db.tpList)
      if (const QString refusal = transponderRefusal(tp); !refusal.isEmpty())
        refusals << QCoreApplication::translate("vestrano::UnitLink", "Transponder %1, %2")
                        .arg(QString::number(tp.Index() + 1), refusal);
  }
  return refusals;
}

// Three refusals give "first (and 2 more)", one gives just its own text, and none gives a null
// string.
QString UnitLink::valuesRefusal(const Database& db) {
  const QStringList refusals = valuesRefusals(db);
  if (refusals.isEmpty()) return {};
  QString text = refusals.first();
  if (refusals.size() > 1)
    text = QCoreApplication::translate("vestrano::UnitLink", "%1 (and %2 more)")
               .arg(text, QString::number(refusals.size() - 1));
  return text;
}

// Reads the file and checks its layout only; applying the value gate is left to the caller.
bool UnitLink::readDbSectors(const QString& fileName, QByteArray& props, QByteArray& tps, Database& db) {
  return readSectors(toFileName(fileName), props, tps, db);
}

// Decodes into db, creating the properties when missing; props must hold at least 1024 bytes,
// since all of them are decoded.
void UnitLink::importDbSectors(const QByteArray& props, const QByteArray& tps, Database& db) {
  if (!db.genProps) db.genProps = std::make_shared<GenericProperties>();
  db.genProps->importData(reinterpret_cast<const uint8_t*>(props.constData()), int(kSector));
  // A fresh list from unusedTransponders, so entries the sector does not fill keep those values,
  // and db.tpList is replaced whole.
  TransponderList list = unusedTransponders();
  // The transponders convert with the oscillators of the properties they came with.
  const QList<quint16> lofs = db.genProps->tp_lof();
  // Set before the transponder sector is decoded so that the conversion uses these values; setLOfs
  // is a static of Transponder and is not tied to this list.
  Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
  importTranspondersSector(std::span<Transponder>(list.data(), std::size_t(list.size())),
                           std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(tps.constData()),
                                                    std::size_t(tps.size())));
  db.tpList = std::move(list);
}

bool UnitLink::exportDb(const QString& fileName, Database& db) {
  if (checkExtension(fileName) == FileKind::None) return false;  // the window says nothing
  return exportDbToPath(toFileName(fileName), db);
}

bool UnitLink::exportDbToPath(const std::string& path, Database& db) {
  QByteArray block;
  // The file is touched only when encoding succeeded.
  return encodeDb(db, block) && writeBlock(path, block, db);
}

// Produces 2048 bytes, the general sector then the transponder sector, without the trailer that
// writeSectorPair adds for the unit.
bool UnitLink::encodeDb(Database& db, QByteArray& block) {
  db.failure.clear();
  QByteArray props;
  // Missing properties and a failed encode are both reported as wrong parameters.
  if (!db.genProps || !encodeProperties(*db.genProps, props)) {
    db.lastError = ERR_WRONG_PARAMS;
    db.failure = errorMessage(ERR_WRONG_PARAMS);
    return false;
  }
  // Recorded for writeBlock, which chooses a new file's access from it.
  db.holdsPin = holdsPin(*db.genProps);
  // A missing transponder list is encoded as an empty one.
  block = props + encodeTransponders(db.tpList.value_or(TransponderList()));
  return true;
}

// The block comes from the caller, while db.holdsPin stays whatever the last encodeDb on this db
// set.
bool UnitLink::writeDbFile(const QString& fileName, const QByteArray& block, Database& db) {
  if (checkExtension(fileName) == FileKind::None) {
    db.failure =
        QCoreApplication::translate("vestrano::UnitLink", "the file name ends neither in .bin nor in .txt");
    return false;
  }
  return writeBlock(toFileName(fileName), block, db);
}

}  // namespace vestrano
