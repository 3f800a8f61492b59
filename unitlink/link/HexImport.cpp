#include "unitlink/link/HexImport.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace unitlink {
namespace {

enum RecordType : int { RecData = 0, RecEndOfFile = 1, RecSegmentBase = 2, RecLinearBase = 4 };

constexpr std::size_t kMinRecordLength = 11;  // ":" count(2) address(4) type(2) checksum(2)
constexpr std::size_t kMaxLineLength = 600;   // 255 data bytes fit with room to spare
// HEX files place ID locations, configuration words and EEPROM data from 2 MB on; with no region
// for them they are dropped. Program data below that but past the flash does not fit the unit.
constexpr uint32_t kProgramSpaceEnd = 0x200000;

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

enum class LineRead { Line, TooLong, EndOfFile };

// One line without its end (LF or CR LF).
LineRead readLine(std::istream& in, std::string& line) {
  line.clear();
  bool any = false;
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    any = true;
    if (c == '\n') break;
    if (line.size() >= kMaxLineLength) return LineRead::TooLong;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return LineRead::EndOfFile;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return LineRead::Line;
}

int bytesPerAddressOf(uint8_t type, const DeviceInfo& info) {
  switch (type) {
    case MemProgram:
      return info.bytesPerAddressFlash;
    case MemEeprom:
      return info.bytesPerAddressEeprom;
    case MemConfig:
      return info.bytesPerAddressConfig;
    default:
      return 0;
  }
}

// Consecutive region blocks of one kind, merged: the first span that takes an address is the
// one that holds the first block taking it, so lookups stay as the block list decides.
struct Span {
  uint8_t type;
  uint32_t start, end;  // device addresses, end exclusive
  uint32_t perAddress;  // HEX bytes per device address
};

std::vector<Span> spansOf(const std::vector<MemoryBlock>& regions, const DeviceInfo& info) {
  std::vector<Span> spans;
  for (const auto& block : regions) {
    int perAddress = bytesPerAddressOf(block.type, info);
    if (perAddress <= 0) continue;
    if (!spans.empty() && spans.back().type == block.type && spans.back().end == block.start)
      spans.back().end = block.end;
    else
      spans.push_back({block.type, block.start, block.end, uint32_t(perAddress)});
  }
  return spans;
}

uint32_t programEnd(const std::vector<MemoryBlock>& regions) {
  uint32_t end = 0;
  for (const auto& block : regions)
    if (block.type == MemProgram) end = std::max(end, block.end);
  return end;
}

class Importer {
 public:
  Importer(MemoryList& image, const DeviceInfo& info)
      : m_image(image),
        m_info(info),
        m_spans(spansOf(image.regions, info)),
        m_flashEnd(programEnd(image.regions)) {}

  HexImport run(std::istream& in) {
    std::string line;
    for (;;) {
      LineRead read = readLine(in, line);
      if (in.bad()) return fail(HexFileError, HexProblem::ReadError, m_line);
      if (read == LineRead::EndOfFile) return fail(HexMalformed, HexProblem::NoEndRecord, m_line);
      ++m_line;
      if (read == LineRead::TooLong) return fail(HexMalformed, HexProblem::LineTooLong, m_line);
      if (auto done = record(line)) return *done;
    }
  }

 private:
  // The import's outcome when the record ends it, nothing when the import goes on.
  std::optional<HexImport> record(const std::string& line) {
    if (line.empty()) return fail(HexMalformed, HexProblem::BlankLine, m_line);
    if (line[0] != ':') return fail(HexMalformed, HexProblem::NoRecordMark, m_line);
    if (line.size() < kMinRecordLength) return fail(HexMalformed, HexProblem::ShortLine, m_line);
    int count = hexByte(line, 1), addressHigh = hexByte(line, 3), addressLow = hexByte(line, 5),
        type = hexByte(line, 7);
    if (count < 0 || addressHigh < 0 || addressLow < 0 || type < 0)
      return fail(HexMalformed, HexProblem::NotHexadecimal, m_line);
    if (line.size() < 2 * std::size_t(count) + kMinRecordLength)
      return fail(HexMalformed, HexProblem::ShorterThanCount, m_line);

    unsigned sum = 0;
    for (int i = 0; i < count + 4; ++i) {
      int b = hexByte(line, 1 + 2 * std::size_t(i));
      if (b < 0) return fail(HexMalformed, HexProblem::NotHexadecimal, m_line);
      sum += unsigned(b);
    }
    int checksum = hexByte(line, 1 + 2 * std::size_t(count + 4));
    if (checksum < 0) return fail(HexMalformed, HexProblem::NotHexadecimal, m_line);
    int expected = int((0x100 - (sum & 0xFF)) & 0xFF);
    if (checksum != expected) {
      HexImport bad = fail(HexMalformed, HexProblem::BadChecksum, m_line);
      bad.checksum = checksum;
      bad.expectedChecksum = expected;
      return bad;
    }

    uint32_t address = uint32_t(addressHigh) << 8 | uint32_t(addressLow);
    switch (type) {
      case RecData:
        for (int i = 0; i < count; ++i)
          place(m_base + address + uint32_t(i), hexByte(line, 9 + 2 * std::size_t(i)));
        return std::nullopt;
      case RecEndOfFile:
        return finish();
      case RecSegmentBase:
      case RecLinearBase: {
        int high = hexByte(line, 9), low = hexByte(line, 11);
        if (high < 0 || low < 0) return fail(HexMalformed, HexProblem::NotHexadecimal, m_line);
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
    m_anyData = true;
    for (const Span& span : m_spans) {
      uint32_t deviceAddress = hexAddress / span.perAddress;
      if (deviceAddress < span.start || deviceAddress >= span.end) continue;
      block(deviceAddress).data[deviceAddress % kBlockSize] = static_cast<unsigned char>(value);
      if (span.type == MemConfig) m_configWords = true;
      m_dataPresent = true;
      return;
    }
    if (!m_dropped) m_dropped = Dropped{m_line, hexAddress};
    if (!m_pastEnd && m_flashEnd != 0 && hexAddress < kProgramSpaceEnd &&
        hexAddress / uint32_t(std::max(1, m_info.bytesPerAddressFlash)) >= m_flashEnd)
      m_pastEnd = Dropped{m_line, hexAddress};
  }

  // Write-list block of an address: the block of the previous byte, most of the time.
  MemoryBlock& block(uint32_t deviceAddress) {
    std::vector<MemoryBlock>& list = m_image.writeList;
    if (m_lastBlock < list.size()) {
      MemoryBlock& last = list[m_lastBlock];
      if (last.start <= deviceAddress && deviceAddress - last.start < kBlockSize) return last;
    }
    MemoryBlock& found = m_image.blockFor(deviceAddress);
    m_lastBlock = std::size_t(&found - list.data());
    return found;
  }

  HexImport finish() const {
    if (!m_dataPresent) {
      HexImport none = fail(HexNoData, m_anyData ? HexProblem::OutsideRegions : HexProblem::NoData,
                            m_dropped ? m_dropped->line : 0);
      if (m_dropped) none.address = m_dropped->address;
      return none;
    }
    if (m_pastEnd) {
      HexImport past = fail(HexMalformed, HexProblem::PastFlashEnd, m_pastEnd->line);
      past.address = m_pastEnd->address;
      past.flashEnd = m_flashEnd;
      return past;
    }
    HexImport ok;
    ok.result = HexOk;
    ok.configWords = m_configWords;
    return ok;
  }

  HexImport fail(HexResult result, HexProblem problem, unsigned line) const {
    HexImport failed;
    failed.result = result;
    failed.configWords = m_configWords;
    failed.problem = problem;
    failed.line = line;
    return failed;
  }

  struct Dropped {
    unsigned line;
    uint32_t address;
  };

  MemoryList& m_image;
  const DeviceInfo& m_info;
  const std::vector<Span> m_spans;
  const uint32_t m_flashEnd;
  uint32_t m_base = 0;
  unsigned m_line = 0;
  std::size_t m_lastBlock = SIZE_MAX;
  bool m_anyData = false;
  bool m_dataPresent = false;
  bool m_configWords = false;
  std::optional<Dropped> m_dropped;  // the first byte no region took
  std::optional<Dropped> m_pastEnd;  // the first byte past the end of the flash
};

std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace

HexImport importHex(std::istream& in, MemoryList& image, const DeviceInfo& info) {
  return Importer(image, info).run(in);
}

std::string describeHexImport(const HexImport& import) {
  std::string what;
  switch (import.problem) {
    case HexProblem::None:
      return "";
    case HexProblem::ReadError:
      what = "cannot open or read the file";
      break;
    case HexProblem::NoData:
      what = "no data records";
      break;
    case HexProblem::OutsideRegions:
      what = "no data inside the unit's memory regions (first data at " + hex(import.address, 6) + ")";
      break;
    case HexProblem::BlankLine:
      what = "blank line";
      break;
    case HexProblem::ShortLine:
      what = "line shorter than a record (11 characters)";
      break;
    case HexProblem::NoRecordMark:
      what = "the line does not start with ':'";
      break;
    case HexProblem::NotHexadecimal:
      what = "not a hexadecimal digit";
      break;
    case HexProblem::LineTooLong:
      what = "line longer than any record";
      break;
    case HexProblem::ShorterThanCount:
      what = "the line is shorter than its byte count says";
      break;
    case HexProblem::BadChecksum:
      what = "bad checksum " + hex(uint32_t(import.checksum), 2) + " (the record needs " +
             hex(uint32_t(import.expectedChecksum), 2) + ")";
      break;
    case HexProblem::NoEndRecord:
      what = "the file ends without an end-of-file record (:00000001FF)";
      break;
    case HexProblem::PastFlashEnd:
      what = "data at " + hex(import.address, 6) + " lies past the end of the flash (" +
             hex(import.flashEnd - 1, 6) + ")";
      break;
  }
  if (import.line == 0) return what;
  return "line " + std::to_string(import.line) + ": " + what;
}

}  // namespace unitlink
