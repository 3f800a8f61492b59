// The configuration in the unit's flash: copy 1 (0xE000, 0xE400) is read; writes go to copy 1
// and, only when that succeeded, to copy 2 (0xE800, 0xEC00), each sector with its trailer.
#include <optional>
#include <span>

#include "models/ConfigImage.h"
#include "service/UnitLink.h"
#include "service/log/LogDevice.h"

namespace vestrano {

namespace {

// Views a QByteArray's storage as writable bytes for the codecs; the span points into the array,
// so it is valid only while the array is neither resized nor reassigned.
std::span<uint8_t> bytes(QByteArray& data) {
  return {reinterpret_cast<uint8_t*>(data.data()), std::size_t(data.size())};
}

}  // namespace

// Reads the 1024-byte sector at address; when the library fails, sector is left untouched and
// false is returned.
bool UnitLink::readSector(unsigned address, QByteArray& sector) {
  std::vector<unsigned char> buffer(flash::kSectorSize, 0xFF);
  if (!lib().readBinary(address, flash::kSectorSize, buffer)) return false;
  buffer.resize(flash::kSectorSize, 0xFF);  // the decoders always get a whole sector
  sector = QByteArray(reinterpret_cast<const char*>(buffer.data()), qsizetype(buffer.size()));
  return true;
}

// The sector comes by value because its trailer is added in place. Copy 2 is written only when
// copy 1 succeeded, and a failure of either marks the ConfigWrite failed. Only the first address
// is reported to it, so the history sees copy 1, trailer included. A locally made ConfigWrite ends
// with this call and completes its entry on return.
bool UnitLink::writeSectorPair(QByteArray sector, unsigned first, unsigned second) {
  // What the unit held is kept first (once per ConfigWrite; a write without one keeps its own).
  std::optional<ConfigWrite> own;
  ConfigWrite* write = ConfigWrite::active();
  if (!write) write = &own.emplace(QStringLiteral("configuration write"));
  write->keepBefore(*this);
  AddSectorCrc(bytes(sector));
  const std::vector<unsigned char> data(sector.cbegin(), sector.cend());
  const bool written = lib().writeBinary(data, first) && lib().writeBinary(data, second);
  if (written)
    write->written(first, sector);
  else
    write->failed();
  return written;
}

bool UnitLink::encodeProperties(GenericProperties& props, QByteArray& sector) {
  // Bytes the encoder leaves untouched stay 0xFF, as in erased flash.
  sector = QByteArray(flash::kSectorSize, char(0xFF));
  return props.exportData(bytes(sector).data(), int(sector.size()));
}

QByteArray UnitLink::encodeTransponders(const TransponderList& tpList) {
  QByteArray sector(flash::kSectorSize, char(0xFF));
  exportTranspondersSector(std::span<const Transponder>(tpList.constData(), std::size_t(tpList.size())),
                           bytes(sector));
  return sector;
}

bool UnitLink::importProperties(GenericProperties& props) {
  QByteArray sector;
  if (!readSector(flash::kGeneral1, sector)) return false;
  return props.importData(bytes(sector).data(), int(sector.size()));
}

bool UnitLink::exportProperties(GenericProperties& props, UnitLinkErrors& err) {
  QByteArray sector;
  if (!encodeProperties(props, sector)) {
    err = ERR_WRONG_PARAMS;  // nothing written
    return false;
  }
  const bool written = writeSectorPair(sector, flash::kGeneral1, flash::kGeneral2);
  err = written ? ERR_NONE : ERR_WRITE_FAILED;
  return written;
}

bool UnitLink::importTransponders(TransponderList& tpList) {
  QByteArray sector;
  if (!readSector(flash::kTransponders1, sector)) return false;
  // Only as many transponders as tpList already holds are decoded, since its size sets the span.
  importTranspondersSector(std::span<Transponder>(tpList.data(), std::size_t(tpList.size())), bytes(sector));
  return true;
}

bool UnitLink::exportTransponders(const TransponderList& tpList) {
  return writeSectorPair(encodeTransponders(tpList), flash::kTransponders1, flash::kTransponders2);
}

// ---- event log ----

bool UnitLink::readLog(QList<LogMsg>* logMsgList) {
  // The guard lives until the return, so it spans the whole library call.
  AutoProgress progress(lib(), makeStdFun(progressDelegate));
  return eventlog::readUnitLog(lib(), logMsgList);
}

bool UnitLink::clearLog() {
  AutoProgress progress(lib(), makeStdFun(progressDelegate));
  return eventlog::clearUnitLog(lib());
}

}  // namespace vestrano
