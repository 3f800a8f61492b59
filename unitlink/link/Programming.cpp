// Firmware and image programming: each source becomes the write list of the image memory,
// then one erase/program/verify/sign sequence writes it.
#include <Poco/FileStream.h>
#include <Poco/Mutex.h>

#include <ios>

#include "CUnitLink.h"
#include "unitlink/link/Guard.h"
#include "unitlink/link/HexImport.h"
#include "unitlink/link/ImageBuilder.h"
#include "unitlink/link/UnitDevice.h"
#include "unitlink/link/WriteSequence.h"

using namespace unitlink;

namespace {

// Whole file, or false when it cannot be opened or read completely. `accept` sees the size
// before anything is read.
template <class Accept>
bool readWholeFile(const std::string& path, Accept&& accept, std::vector<unsigned char>& out) {
  try {
    Poco::FileInputStream in(path, std::ios::in | std::ios::binary);
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || !accept(std::size_t(size))) return false;
    in.seekg(0, std::ios::beg);
    out.resize(std::size_t(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    return in.gcount() == size;
  } catch (const Poco::Exception&) {
    return false;
  }
}

bool runSequence(UnitDevice& device) {
  device.lastResult = LinkOk;
  runWriteSequence(device);
  return device.lastResult == LinkOk;
}

}  // namespace

// The address must start a 1024-byte block: each slice is written from the start of its block.
// An empty vector has nothing to write and leaves the unit alone.
bool CUnitLink::writeBinary(const std::vector<unsigned char>& data, unsigned address) {
  return guarded(*lock, false, [&] {
    if (data.empty() || address % kBlockSize != 0) return false;
    if (uint64_t(address) + data.size() > 0x100000000ull) return false;
    device->imageMemory.clear();
    placeBytes(device->imageMemory, data, address);
    return runSequence(*device);
  });
}

HexImportReport CUnitLink::lastHexImport() {
  return guarded(*lock, HexImportReport{HexFileError, 0, "unavailable"}, [&] {
    const HexImport& last = device->lastImport;
    return HexImportReport{int(last.result), last.line, describeHexImport(last)};
  });
}

bool CUnitLink::loadBinaryDB(const std::string& path) {
  return guarded(*lock, false, [&] {
    std::vector<unsigned char> file;
    auto databaseSize = [](std::size_t size) { return size == kShortDatabaseSize || size == kDatabaseSize; };
    if (!readWholeFile(path, databaseSize, file)) return false;
    if (!placeDatabase(device->imageMemory, file)) return false;
    return runSequence(*device);
  });
}

bool CUnitLink::loadFile(const std::string& path) {
  return guarded(*lock, false, [&] {
    MemoryList& image = device->imageMemory;
    image.clear();
    image.regions = device->templateMemory.regions;

    HexImport& imported = device->lastImport;
    try {
      Poco::FileInputStream in(path, std::ios::in | std::ios::binary);
      imported = importHex(in, image, device->info);
    } catch (const Poco::Exception&) {
      imported = HexImport{HexFileError};
      imported.problem = HexProblem::ReadError;
    }
    if (imported.result != HexOk) return false;

    bool templateHasConfig = false;
    for (const auto& block : device->templateMemory.regions) templateHasConfig |= block.type == MemConfig;
    if (device->writeConfig && !imported.configWords && templateHasConfig) {
      device->link.sendConfigLock();
      device->writeConfig = false;
    }
    return runSequence(*device);
  });
}
