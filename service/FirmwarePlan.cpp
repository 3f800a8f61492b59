/*
 * Works out what a firmware HEX file would erase and write, without a unit. planFirmware builds a
 * blank image over the given regions and imports the file into it. It counts the non-0xFF bytes,
 * sorts the written block starts and merges adjacent blocks of the same kind into runs, flagging
 * configuration and event log. The version is taken from the file name. erasedBytes, losses and
 * lines read that finished plan.
 */
#include "service/FirmwarePlan.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <fstream>

#include "service/UnitLinkTypes.h"
#include "unitlink/link/HexImport.h"

namespace vestrano {

namespace {

constexpr uint32_t kConfigStart = flash::kGeneral1;
// Exclusive end just past the second transponder sector, so the range spans both configuration
// copies from the first general sector.
constexpr uint32_t kConfigEnd = flash::kTransponders2 + flash::kSectorSize;
constexpr uint32_t kLogStart = flash::kLogAddress;
constexpr uint32_t kLogEnd = flash::kLogAddress + flash::kLogSize;

QString hexAddress(uint32_t address) {
  // Five hex digits, zero-padded: 0x1000 gives "0x01000" and 0x1F000 gives "0x1F000".
  return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(5, QLatin1Char('0'));
}

QString sizeText(uint32_t bytes) {
  // 2048 gives "2 KB"; 1500 gives "1500 bytes".
  return bytes % 1024 == 0 ? QStringLiteral("%1 KB").arg(bytes / 1024) : QStringLiteral("%1 bytes").arg(bytes);
}

// Judged by the block's start address alone.
QString kindOf(uint32_t block) {
  if (block >= kConfigStart && block < kConfigEnd) return QStringLiteral("configuration");
  if (block >= kLogStart && block < kLogEnd) return QStringLiteral("event log");
  return QStringLiteral("program memory");
}

}  // namespace

// Program memory from 0x1000, 0x1F000 addresses long (end exclusive).
std::vector<UnitMemoryRegion> defaultUnitRegions() { return {{1, 0x1000, 0x20000}}; }

uint32_t FirmwarePlan::erasedBytes() const {
  uint32_t total = 0;
  // Ends are exclusive, so end - start is the run's byte count.
  for (const Run& run : runs) total += run.end - run.start;
  return total;
}

QStringList FirmwarePlan::losses() const {
  QStringList lost;
  if (touchesConfiguration)
    lost << QStringLiteral("the unit's configuration (%1-%2): its settings, transponders and report texts")
                .arg(hexAddress(kConfigStart), hexAddress(kConfigEnd - 1));
  if (touchesLog)
    lost << QStringLiteral("the unit's event log (%1-%2): the events not yet read")
                .arg(hexAddress(kLogStart), hexAddress(kLogEnd - 1));
  return lost;
}

QStringList FirmwarePlan::lines() const {
  QStringList out;
  // An unreadable file yields only its problem line.
  if (!readable) return {problem};
  for (const Run& run : runs)
    out << QStringLiteral("%1-%2  %3  %4")
               .arg(hexAddress(run.start), hexAddress(run.end - 1), sizeText(run.end - run.start).rightJustified(7),
                    run.what);
  out << QStringLiteral("In all %1 erased and written (%2 of it not blank).")
             .arg(sizeText(erasedBytes()), sizeText(dataBytes));
  out << (version.isEmpty() ? QStringLiteral("Firmware version: not stated in the file.")
                            : QStringLiteral("Firmware version: %1.").arg(version));
  for (const QString& loss : losses()) out << QStringLiteral("Warning: it overwrites %1.").arg(loss);
  return out;
}

FirmwarePlan planFirmware(const std::string& path, const std::vector<UnitMemoryRegion>& regions) {
  FirmwarePlan plan;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    plan.problem = QStringLiteral("cannot open the file");
    return plan;
  }
  unitlink::MemoryList image;
  // Blank blocks, one per kBlockSize step from start to end of each region, give the import a
  // place for every record inside the map.
  for (const UnitMemoryRegion& region : regions)
    for (uint32_t at = region.start; at < region.end; at += unitlink::kBlockSize)
      image.regions.push_back(unitlink::MemoryBlock::blank(uint8_t(region.type), at));
  const unitlink::HexImport import = unitlink::importHex(in, image, unitlink::DeviceInfo{});
  if (import.result != unitlink::HexOk) {
    plan.problem = QString::fromStdString(unitlink::describeHexImport(import));
    // Fallback for when the importer gives no text for its failure.
    if (plan.problem.isEmpty()) plan.problem = QStringLiteral("not a usable Intel HEX file");
    return plan;
  }
  plan.readable = true;
  std::vector<uint32_t> blocks;
  for (const unitlink::MemoryBlock& block : image.writeList) {
    blocks.push_back(block.start);
    // 0xFF is the erased value, so those bytes are counted as blank.
    for (unsigned char byte : block.data)
      if (byte != 0xFF) ++plan.dataBytes;
  }
  // Sorting lets adjacent blocks merge even when writeList is out of order.
  std::sort(blocks.begin(), blocks.end());
  for (uint32_t block : blocks) {
    const QString what = kindOf(block);
    plan.touchesConfiguration |= what == QLatin1StringView("configuration");
    plan.touchesLog |= what == QLatin1StringView("event log");
    // Extends the last run only when this block starts exactly at its end and is of the same kind.
    // Two program-memory blocks at 0x1000 and 0x1000 + kBlockSize thus become one run.
    if (!plan.runs.isEmpty() && plan.runs.last().end == block && plan.runs.last().what == what)
      plan.runs.last().end = block + unitlink::kBlockSize;
    else
      plan.runs.append({block, block + unitlink::kBlockSize, what});
  }
  // A HEX file carries no version record: the release's name is the only place it is stated.
  static const QRegularExpression versionInName(QStringLiteral("(?:^|[^0-9.])(\\d{1,3}\\.\\d{1,3})(?:[^0-9]|$)"));
  const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).completeBaseName();
  // For "fw-2.14.hex" the base name is "fw-2.14", and "2.14" matches because it stands between a
  // non-digit and the end.
  if (const auto match = versionInName.match(name); match.hasMatch())
    plan.version = match.captured(1) + QStringLiteral(" (from the file name)");
  return plan;
}

}  // namespace vestrano
