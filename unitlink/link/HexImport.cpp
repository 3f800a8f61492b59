#include "unitlink/link/HexImport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unitlink {
namespace {

enum RecordType : int { RecData = 0, RecEndOfFile = 1, RecSegmentBase = 2, RecLinearBase = 4 };

constexpr std::size_t kMinRecordLength = 11;  // ":" count(2) address(4) type(2) checksum(2)
constexpr std::size_t kMaxLineLength = 600;   // 255 data bytes fit with room to spare
// HEX files place ID locations, configuration words and EEPROM data from 2 MB on; with no region
// for them they are dropped. Program data below that but past the flash does not fit the unit.
constexpr uint32_t kProgramSpaceEnd = 0x200000;

// Value of each character as a hexadecimal digit; -1 for any other character.
struct HexDigits {
  int8_t value[256];
  constexpr HexDigits() : value() {
    for (int c = 0; c < 256; ++c) value[c] = -1;
    for (int c = '0'; c <= '9'; ++c) value[c] = int8_t(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) value[c] = int8_t(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) value[c] = int8_t(c - 'a' + 10);
  }
};
constexpr HexDigits kHexDigits;

// Byte from the two characters at `at`; -1 when they are not hexadecimal or out of the line.
int hexByte(std::string_view line, std::size_t at) {
  if (at + 1 >= line.size()) return -1;
  const int high = kHexDigits.value[static_cast<unsigned char>(line[at])];
  const int low = kHexDigits.value[static_cast<unsigned char>(line[at + 1])];
  return (high | low) < 0 ? -1 : high << 4 | low;
}

enum class LineRead { Line, TooLong, EndOfFile };

// The file a line at a time, read from the stream in large pieces (not a call through the stream
// per character); a line is handed out as a view into the piece.
class Lines {
 public:
  explicit Lines(std::istream& in) : m_in(in) {}

  // One line without its end (LF or CR LF); valid until the next call.
  LineRead next(std::string_view& line) {
    for (;;) {
      const char* begin = m_buffer.data() + m_at;
      const std::size_t left = m_buffer.size() - m_at;
      const void* newline = std::memchr(begin, '\n', left);
      if (newline || m_ended) {
        if (!newline && left == 0) return LineRead::EndOfFile;
        const std::size_t length = newline ? std::size_t(static_cast<const char*>(newline) - begin) : left;
        if (length > kMaxLineLength) return LineRead::TooLong;
        m_at += newline ? length + 1 : length;
        line = std::string_view(begin, length);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return LineRead::Line;
      }
      if (left > kMaxLineLength) return LineRead::TooLong;
      refill();
    }
  }

  // The stream failed before its end (the line it cut is not handed out).
  bool failed() const { return m_failed; }

 private:
  static constexpr std::size_t kPiece = 16 * 1024;

  void refill() {
    m_buffer.erase(0, m_at);
    m_at = 0;
    const std::size_t kept = m_buffer.size();
    m_buffer.resize(kept + kPiece);
    m_in.read(m_buffer.data() + kept, std::streamsize(kPiece));
    m_buffer.resize(kept + std::size_t(m_in.gcount()));
    if (m_in) return;
    m_ended = true;
    if (m_in.bad()) {
      m_failed = true;
      const std::size_t lastEnd = m_buffer.rfind('\n');
      m_buffer.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
  }

  std::istream& m_in;
  std::string m_buffer;
  std::size_t m_at = 0;
  bool m_ended = false;
  bool m_failed = false;
};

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
    Lines lines(in);
    std::string_view line;
    for (;;) {
      LineRead read = lines.next(line);
      if (read == LineRead::EndOfFile) {
        if (lines.failed()) return fail(HexFileError, HexProblem::ReadError, m_line);
        return fail(HexMalformed, HexProblem::NoEndRecord, m_line);
      }
      ++m_line;
      if (read == LineRead::TooLong) return fail(HexMalformed, HexProblem::LineTooLong, m_line);
      if (auto done = record(line)) return *done;
    }
  }

 private:
  // The import's outcome when the record ends it, nothing when the import goes on.
  std::optional<HexImport> record(std::string_view line) {
    if (line.empty()) return fail(HexMalformed, HexProblem::BlankLine, m_line);
    if (line[0] != ':') return fail(HexMalformed, HexProblem::NoRecordMark, m_line);
    if (line.size() < kMinRecordLength) return fail(HexMalformed, HexProblem::ShortLine, m_line);
    int count = hexByte(line, 1), addressHigh = hexByte(line, 3), addressLow = hexByte(line, 5),
        type = hexByte(line, 7);
    if (count < 0 || addressHigh < 0 || addressLow < 0 || type < 0)
      return fail(HexMalformed, HexProblem::NotHexadecimal, m_line);
    if (line.size() < 2 * std::size_t(count) + kMinRecordLength)
      return fail(HexMalformed, HexProblem::ShorterThanCount, m_line);

    // Each byte is read once: the data bytes are kept for placing.
    unsigned sum = unsigned(count + addressHigh + addressLow + type);
    uint8_t data[255];
    for (int i = 0; i < count; ++i) {
      int b = hexByte(line, 9 + 2 * std::size_t(i));
      if (b < 0) return fail(HexMalformed, HexProblem::NotHexadecimal, m_line);
      data[i] = uint8_t(b);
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
        placeRecord(m_base + address, data, uint32_t(count));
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

  // A record's bytes: a run that one span of one HEX byte per address takes into one block goes in
  // at once, as placing its bytes one by one would put them; any other byte goes alone.
  void placeRecord(uint32_t hexAddress, const uint8_t* data, uint32_t count) {
    for (uint32_t i = 0; i < count;) {
      const uint32_t at = hexAddress + i;
      const Run run = directRun(at, count - i);
      if (run.length == 0) {
        place(at, data[i]);
        ++i;
        continue;
      }
      m_anyData = true;
      std::memcpy(block(at).data.data() + at % kBlockSize, data + i, run.length);
      if (run.type == MemConfig) m_configWords = true;
      m_dataPresent = true;
      i += run.length;
    }
  }

  struct Run {
    uint32_t length = 0;
    uint8_t type = 0;
  };

  // How many bytes from `at` (at most `left`) the first span taking `at` takes one address each,
  // inside one write block, with no earlier span taking any of them; 0 when that span is not one
  // of one HEX byte per address.
  Run directRun(uint32_t at, uint32_t left) const {
    for (std::size_t k = 0; k < m_spans.size(); ++k) {
      const Span& span = m_spans[k];
      const uint32_t device = at / span.perAddress;
      if (device < span.start || device >= span.end) continue;
      if (span.perAddress != 1) return {};
      uint64_t end = std::min<uint64_t>(uint64_t(at) + left, span.end);
      end = std::min<uint64_t>(end, uint64_t(at) - at % kBlockSize + kBlockSize);
      const uint32_t last = uint32_t(end - 1);
      for (std::size_t j = 0; j < k; ++j) {
        const Span& earlier = m_spans[j];
        if (at / earlier.perAddress < earlier.end && last / earlier.perAddress >= earlier.start) return {};
      }
      return {uint32_t(end - at), span.type};
    }
    return {};
  }

  // The first region block whose kind takes the byte decides its device address.
  void place(uint32_t hexAddress, uint8_t value) {
    m_anyData = true;
    for (const Span& span : m_spans) {
      uint32_t deviceAddress = hexAddress / span.perAddress;
      if (deviceAddress < span.start || deviceAddress >= span.end) continue;
      block(deviceAddress).data[deviceAddress % kBlockSize] = value;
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
