// saveTxtFile: the image as a sectioned text file, every line commented, CR LF line ends.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "unitlink/codecs/AtomicFile.h"
#include "unitlink/codecs/ConfigKeyTable.h"
#include "unitlink/codecs/ConfigLayout.h"
#include "unitlink/codecs/GeneralList.h"
#include "unitlink/codecs/TemplateCodec.h"
#include "unitlink/codecs/TextConfig.h"
#include "unitlink/codecs/TransponderRecord.h"

namespace unitlink::codecs {
namespace {

constexpr std::size_t kCommentColumn = 64;
constexpr const char* kLineEnd = "\r\n";
// Differs from every section, so that the first row opens one.
constexpr const char* kNoSection = "55";
constexpr int kSimPinTag = 0x08;

void endLine(std::string& text, std::string line, const char* comment) {
  if (line.size() < kCommentColumn) line.append(kCommentColumn - line.size(), ' ');
  text += line;
  text += comment;
  text += kLineEnd;
}

// Only the entry's own bytes are read; missing bytes count as 0.
unsigned entryByte(const unsigned char* value, std::size_t length, std::size_t at) {
  return at < length ? value[at] : 0;
}

std::string formatValue(const ConfigKey& row, const unsigned char* value, std::size_t length) {
  std::string out;
  switch (row.kind) {
    case Kind::Text: {
      std::array<char, 5 * 255 + 1> text{};  // encodedSizeBound of the longest entry
      int n = encodeTemplate(text.data(), text.size(), value, static_cast<unsigned>(length),
                             EncodeStyle::QuotedValue);
      out = "\"";
      if (n > 0) out += text.data();
      out += "\"";
      break;
    }
    case Kind::YesNo:
      out = entryByte(value, length, 0) != 0 ? "yes" : "no";
      break;
    case Kind::Number:
      for (int i = 0; i < row.count; ++i) {
        unsigned v = 0;
        for (int b = 0; b < row.width; ++b) v |= entryByte(value, length, i * row.width + b) << (8 * b);
        if (i > 0) out += ",";
        out += std::to_string(v);
      }
      break;
    case Kind::Header:
    case Kind::Transponder:
      break;
  }
  return out;
}

std::string formatConfig(unsigned char* image) {
  std::string text;
  GeneralList list(image);
  std::string current = kNoSection;
  for (std::size_t i = 0; i < kTransponderRow; ++i) {
    const ConfigKey& row = ConfigKeyTable[i];
    if (current != row.section) {
      current = row.section;
      if (i != 0) text += kLineEnd;
      endLine(text, "[" + current + "]", row.comment);
      continue;
    }
    std::string line = std::string(row.keyword) + "=";
    std::size_t length = 0;
    if (const unsigned char* value = list.find(row.tag, &length)) line += formatValue(row, value, length);
    endLine(text, line, row.comment);
  }
  const char* comment = ConfigKeyTable[kTransponderRow].comment;
  for (int n = 1; n <= kRecordCount; ++n) {
    endLine(text, formatTransponderLine(n, image + kRecordOffset + kRecordSize * (n - 1)), comment);
  }
  return text;
}

// A file that carries the SIM PIN is for its owner's eyes only.
NewFileAccess accessFor(unsigned char* image) {
  std::size_t length = 0;
  const unsigned char* pin = GeneralList(image).find(kSimPinTag, &length);
  return pin != nullptr && length > 0 && pin[0] != 0 ? NewFileAccess::OwnerOnly : NewFileAccess::Default;
}

// GeneralList works on a writable sector; the writer only reads, so it works on a copy.
using ImageCopy = std::array<unsigned char, kSectorSize + kRecordSize * kRecordCount>;

ImageCopy copyOf(const unsigned char* image) {
  ImageCopy copy{};
  std::copy(image, image + copy.size(), copy.begin());
  return copy;
}

}  // namespace

std::string configText(const unsigned char* image) {
  ImageCopy copy = copyOf(image);
  return formatConfig(copy.data());
}

bool writeConfigFile(const std::string& path, const unsigned char* image) {
  if (image == nullptr) return false;
  ImageCopy copy = copyOf(image);
  return writeFileAtomically(path, formatConfig(copy.data()), accessFor(copy.data()));
}

}  // namespace unitlink::codecs
