// .bin configuration files and the decoding of both sectors: the input becomes a file of 2048
// bytes (or stays as it is when it has one of the two accepted sizes) and is imported into the
// models, or refused with a reason. Files of any other size must be refused. A file taken must
// encode again (the value gate let in only what the unit can store), and exporting what was
// imported must reach a fixed point for the transponder sector and for every number of the
// general sector: the export is taken again and exporting it gives the same bytes.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "CUnitLink.h"
#include "FuzzSupport.h"
#include "unitlink/Platform.h"
#include "models/ConfigImage.h"
#include "service/Database.h"
#include "service/UnitLink.h"

namespace {

constexpr std::size_t kFileSize = 2048;
constexpr std::size_t kShortFileSize = 1024;

struct Harness {
  fuzz::ScratchDir scratch;
  std::string image = scratch.path("image.bin");
  std::string odd = scratch.path("odd.bin");
};

Harness& harness() {
  static Harness h;
  return h;
}

struct Exported {
  bool encoded = false;
  QByteArray props;
  QByteArray tps;
  // Records whose single-cable word is out of its range: they are written without a frame, so
  // they are not expected to read back the same.
  std::vector<bool> refusedFrame;
};

bool sameTransponders(const Exported& a, const Exported& b) {
  constexpr int kRecord = 18;
  for (int i = 0; i < 32; ++i)
    if (!a.refusedFrame[std::size_t(i)] && a.tps.mid(i * kRecord, kRecord) != b.tps.mid(i * kRecord, kRecord))
      return false;
  return a.tps.mid(32 * kRecord) == b.tps.mid(32 * kRecord);
}

// Keys of the general sector that hold numbers.
constexpr int kNumberKeys[] = {0x0B, 0x63, 0x12, 0x13, 0x21, 0x24, 0x25,
                               0x31, 0x41, 0x44, 0x51, 0x52, 0x55, 0x56};

QByteArray numberEntries(const QByteArray& sector) {
  const std::span<const uint8_t> entries(reinterpret_cast<const uint8_t*>(sector.constData()),
                                         std::size_t(sector.size()));
  QByteArray out;
  for (int key : kNumberKeys) {
    uint8_t length = 0;
    const uint8_t* value = vestrano::get_key(key, entries, &length);
    FUZZ_CHECK(value != nullptr);  // numbers are always written
    out.append(char(key)).append(char(length)).append(reinterpret_cast<const char*>(value), length);
  }
  return out;
}

// Empty when the file was refused (with a reason).
std::optional<Exported> importAndExport(const std::string& path) {
  vestrano::Database db;
  vestrano::UnitLink& unitLink = vestrano::UnitLink::getInstance();
  if (!unitLink.importDb(QString::fromStdString(path), db)) {
    FUZZ_CHECK(!db.failure.isEmpty());
    return std::nullopt;
  }
  FUZZ_CHECK(db.genProps && db.tpList && db.tpList->size() == 32);
  Exported out;
  out.encoded = vestrano::UnitLink::encodeProperties(*db.genProps, out.props);
  FUZZ_CHECK(out.encoded);
  out.tps = vestrano::UnitLink::encodeTransponders(*db.tpList);
  for (const vestrano::Transponder& tp : *db.tpList)
    out.refusedFrame.push_back(!tp.frameLimitError().isEmpty());
  FUZZ_CHECK(out.props.size() == 1024 && out.tps.size() == 1024);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unitlink::setTraceSink([](const char*) {});
  harness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Harness& h = harness();
  vestrano::UnitLink& unitLink = vestrano::UnitLink::getInstance();

  if (size != kFileSize && size != kShortFileSize) {
    fuzz::writeFile(h.odd, data, size);
    vestrano::Database db;
    FUZZ_CHECK(!unitLink.importDb(QString::fromStdString(h.odd), db));
    FUZZ_CHECK(!CUnitLink::getInstance().loadBinaryDB(h.odd));
  }

  std::vector<uint8_t> file(data, data + size);
  if (size != kFileSize && size != kShortFileSize) file.resize(kFileSize, 0xFF);
  fuzz::writeFile(h.image, file.data(), file.size());
  const std::optional<Exported> first = importAndExport(h.image);
  if (!first) return 0;

  const QByteArray again = first->props + first->tps;
  fuzz::writeFile(h.image, reinterpret_cast<const uint8_t*>(again.constData()), std::size_t(again.size()));
  const std::optional<Exported> second = importAndExport(h.image);
  FUZZ_CHECK(second.has_value());
  FUZZ_CHECK(sameTransponders(*first, *second));
  FUZZ_CHECK(numberEntries(second->props) == numberEntries(first->props));
  return 0;
}
