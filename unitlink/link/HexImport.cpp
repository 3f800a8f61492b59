#include "unitlink/link/HexImport.h"

#include <optional>
#include <string>

namespace unitlink {
namespace {

enum RecordType : int { RecData = 0, RecEndOfFile = 1, RecSegmentBase = 2, RecLinearBase = 4 };

constexpr std::size_t kMinRecordLength = 11;  // ":" count(2) address(4) type(2) checksum(2)
constexpr std::size_t kMaxLineLength = 600;   // 255 data bytes fit with room to spare

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Byte from the two characters at `at`; -1 when they are not hexadecimal or out of the line.
int hexByte(const std::string& line, std::size_t at) {
  if (at + 1 >= line.size()) return -1;
  int high = hexDigit(line[at]), low = hexDigit(line[at + 1]);
  return high < 0 || low < 0 ? -1 : high << 4 | low;
}

// One line without its end (LF or CR LF). False when it is longer than any record can be.
bool readLine(std::istream& in, std::string& line) {
  line.clear();
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    if (c == '\n') break;
    if (line.size() >= kMaxLineLength) return false;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

int bytesPerAddressOf(uint8_t type, const DeviceInfo& info) {
  switch (type) {
    case MemProgram: return info.bytesPerAddressFlash;
    case MemEeprom: return info.bytesPerAddressEeprom;
    case MemConfig: return info.bytesPerAddressConfig;
    default: return 0;
  }
}

class Importer {
 public:
  Importer(MemoryList& image, const DeviceInfo& info) : m_image(image), m_info(info) {}

  HexImport run(std::istream& in) {
    std::string line;
    while (in.good()) {
      bool complete = readLine(in, line);
      if (in.bad()) return finish(HexFileError);
      if (!complete) return finish(HexMalformed);
      if (auto done = record(line)) return finish(*done);
    }
    return finish(m_dataPresent ? HexOk : HexNoData);
  }

 private:
  // Result when the record ends the import, nothing when the import goes on.
  std::optional<HexResult> record(const std::string& line) {
    if (line.size() < kMinRecordLength || line[0] != ':') return HexMalformed;
    int count = hexByte(line, 1), addressHigh = hexByte(line, 3), addressLow = hexByte(line, 5),
        type = hexByte(line, 7);
    if (count < 0 || addressHigh < 0 || addressLow < 0 || type < 0) return HexMalformed;
    if (line.size() < 2 * std::size_t(count) + kMinRecordLength) return HexMalformed;

    unsigned sum = 0;
    for (int i = 0; i < count + 4; ++i) {
      int b = hexByte(line, 1 + 2 * std::size_t(i));
      if (b < 0) return HexMalformed;
      sum += unsigned(b);
    }
    int checksum = hexByte(line, 1 + 2 * std::size_t(count + 4));
    if (checksum < 0 || checksum != int((0x100 - (sum & 0xFF)) & 0xFF)) return HexMalformed;

    uint32_t address = uint32_t(addressHigh) << 8 | uint32_t(addressLow);
    switch (type) {
      case RecData:
        for (int i = 0; i < count; ++i) place(m_base + address + uint32_t(i), hexByte(line, 9 + 2 * std::size_t(i)));
        return std::nullopt;
      case RecEndOfFile:
        return m_dataPresent ? HexOk : HexNoData;
      case RecSegmentBase:
      case RecLinearBase: {
        int high = hexByte(line, 9), low = hexByte(line, 11);
        if (high < 0 || low < 0) return HexMalformed;
        uint32_t value = uint32_t(high) << 8 | uint32_t(low);
        m_base = type == RecSegmentBase ? value << 4 : value << 16;
        return std::nullopt;
      }
      default:
        return std::nullopt;  // start addresses and other records carry nothing to write
    }
  }

  // The first region block whose kind takes the byte decides its device address.
  void place(uint32_t hexAddress, int value) {
    for (const auto& region : m_image.regions) {
      int perAddress = bytesPerAddressOf(region.type, m_info);
      if (perAddress <= 0) continue;
      uint32_t deviceAddress = hexAddress / uint32_t(perAddress);
      if (deviceAddress < region.start || deviceAddress >= region.end) continue;
      MemoryBlock& block = m_image.blockFor(deviceAddress);
      block.data.at(deviceAddress - block.start) = static_cast<unsigned char>(value);
      if (region.type == MemConfig) m_configWords = true;
      m_dataPresent = true;
      return;
    }
  }

  HexImport finish(HexResult result) const { return HexImport{result, m_configWords}; }

  MemoryList& m_image;
  const DeviceInfo& m_info;
  uint32_t m_base = 0;
  bool m_dataPresent = false;
  bool m_configWords = false;
};

}  // namespace

HexImport importHex(std::istream& in, MemoryList& image, const DeviceInfo& info) {
  return Importer(image, info).run(in);
}

}  // namespace unitlink
