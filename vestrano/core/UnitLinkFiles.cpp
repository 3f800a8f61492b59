// Configuration files: .bin images (2048 bytes written; 2048 or 1024 read) and .txt files through
// the library's text codec. Both sectors travel without the check trailer.
#include <QFile>

#include <span>

#include "vestrano/config/ConfigImage.h"
#include "vestrano/core/AtomicFile.h"
#include "vestrano/core/UnitLink.h"

namespace vestrano {

namespace {

constexpr qsizetype kSector = flash::kSectorSize;

// A 1024-byte file carries the first half of each sector; a 2048-byte file both sectors whole.
bool readBinFile(const QString& fileName, QByteArray& props, QByteArray& tps) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 length = file.size();
  qsizetype chunk = 0;
  if (length == 2 * kSector) chunk = kSector;
  else if (length == kSector) chunk = kSector / 2;
  else return false;
  return file.read(props.data(), chunk) == chunk && file.read(tps.data(), chunk) == chunk;
}

}  // namespace

UnitLink::FileKind UnitLink::checkExtension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return FileKind::None;
  const QStringView ext = QStringView(fileName).mid(dot);
  if (ext == QLatin1String(".bin")) return FileKind::Bin;
  if (ext == QLatin1String(".txt")) return FileKind::Txt;
  return FileKind::None;
}

bool UnitLink::importDb(const QString& fileName, Database& db) {
  QByteArray props(kSector, char(0xFF));
  QByteArray tps(kSector, char(0xFF));
  bool result = false;
  switch (checkExtension(fileName)) {
    case FileKind::Bin:
      result = readBinFile(fileName, props, tps);
      break;
    case FileKind::Txt: {
      QByteArray block(2 * kSector, char(0));
      if (lib().parseConfig(toFileName(fileName), reinterpret_cast<unsigned char*>(block.data())) == 0) {
        props = block.left(kSector);
        tps = block.mid(kSector);
        result = true;
      }
      break;
    }
    case FileKind::None:
      break;
  }
  if (!result) return false;

  if (!db.genProps) db.genProps = std::make_shared<GenericProperties>();
  db.genProps->importData(reinterpret_cast<const uint8_t*>(props.constData()), int(kSector));
  TransponderList list;
  list.reserve(qsizetype(kTransponderCount));
  for (int i = 0; i < int(kTransponderCount); ++i) list.append(Transponder(i));
  // The transponders convert with the oscillators of the properties they came with.
  const QList<quint16> lofs = db.genProps->tp_lof();
  Transponder::setLOfs(std::span<const uint16_t>(lofs.constData(), std::size_t(lofs.size())));
  importTranspondersSector(std::span<Transponder>(list.data(), std::size_t(list.size())),
                           std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(tps.constData()),
                                                    std::size_t(tps.size())));
  db.tpList = std::move(list);
  return true;
}

bool UnitLink::exportDb(const QString& fileName, Database& db) {
  const FileKind kind = checkExtension(fileName);
  QByteArray props;
  if (!db.genProps || !encodeProperties(*db.genProps, props)) {
    db.lastError = ERR_WRONG_PARAMS;
    return false;
  }
  const QByteArray tps = encodeTransponders(db.tpList.value_or(TransponderList()));
  const QByteArray block = props + tps;

  bool written = false;
  switch (kind) {
    case FileKind::Bin:
      written = saveFileAtomically(fileName, block);
      if (!written) db.lastError = ERR_WRITE_FAILED;
      return written;
    case FileKind::Txt: {
      const bool replaced = saveFileAtomically(fileName, [&](const QString& tempPath) {
        QByteArray image = block;
        return lib().saveTxtFile(toFileName(tempPath), reinterpret_cast<unsigned char*>(image.data()));
      });
      // A text file that could not be written is reported like a .bin that could not: silence
      // would let the user believe the configuration was saved.
      if (!replaced) db.lastError = ERR_WRITE_FAILED;
      return replaced;
    }
    case FileKind::None:
      break;
  }
  return false;
}

}  // namespace vestrano
