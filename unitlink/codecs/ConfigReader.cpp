// parseConfig: the text file into the working image, line by line. Problems of one line are
// reported and that line skipped; reading always goes on. Every line with content is either
// stored or counted as ignored, so that a caller can refuse a file in which nothing was known.
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "CUnitLink.h"
#include "unitlink/Platform.h"
#include "unitlink/codecs/ConfigKeyTable.h"
#include "unitlink/codecs/ConfigLayout.h"
#include "unitlink/codecs/GeneralList.h"
#include "unitlink/codecs/NumberScanner.h"
#include "unitlink/codecs/TemplateCodec.h"
#include "unitlink/codecs/TextConfig.h"
#include "unitlink/codecs/TransponderRecord.h"

namespace unitlink::codecs {
namespace {

constexpr std::size_t kLineCapacity = 1024;     // 1023 characters; a longer line continues
constexpr std::size_t kSectionCapacity = 64;    // 63 characters
constexpr std::size_t kSettingLineMinimum = 7;  // shorter lines (line end included) are ignored

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForReading(const std::string& path) {
  File file(std::fopen(path.c_str(), "r"));
  struct stat info {};
  if (file && (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))) {
    file.reset();
    errno = EISDIR;
  }
  return file;
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool isBlankLine(const char* line) {
  for (; *line != '\0'; ++line)
    if (!isBlank(*line)) return false;
  return true;
}

// Reasons a line is ignored (shown to the user by the host).
constexpr const char* kTooShort = "too short for a setting";
constexpr const char* kUnknownKeyword = "no known keyword in this section";
constexpr const char* kUnbalancedQuote = "unbalanced quote";
constexpr const char* kBadTransponder = "transponder number outside 1..32";
constexpr const char* kTextTooLong = "text too long";
constexpr const char* kUnknownPlaceholder = "unknown placeholder";
constexpr const char* kNoRoom = "no room left in the general sector";

// The first ";" outside double quotes ends the line. False when a quote opens and never closes:
// the rest of the line, comment included, would then have been taken as the value.
bool cutComment(char* line) {
  bool quoted = false;
  for (char* p = line; *p != '\0'; ++p) {
    if (*p == '"') quoted = !quoted;
    if (*p == ';' && !quoted) {
      *p = '\0';
      return true;
    }
  }
  return !quoted;
}

// "[ NAME ] ..." -> NAME, cut to 63 characters.
std::string sectionName(char* line) {
  if (char* close = std::strchr(line, ']')) *close = '\0';
  const char* p = line + 1;
  while (*p != '\0' && isBlank(*p)) ++p;
  std::string name;
  while (*p != '\0' && !isBlank(*p) && name.size() + 1 < kSectionCapacity) name.push_back(*p++);
  return name;
}

const ConfigKey* findRow(const std::string& section, std::string_view key) {
  for (const ConfigKey& row : ConfigKeyTable) {
    if (row.kind == Kind::Header || section != row.section) continue;
    if (key.substr(0, std::strlen(row.keyword)) == row.keyword) return &row;
  }
  return nullptr;
}

// Decimal number right behind "TP" (leading blanks and a sign allowed); 0 when absent.
int transponderNumber(std::string_view key) {
  std::size_t i = 2;
  while (i < key.size() && isBlank(key[i])) ++i;
  bool negative = false;
  if (i < key.size() && (key[i] == '+' || key[i] == '-')) negative = key[i++] == '-';
  int n = 0;
  for (; i < key.size() && key[i] >= '0' && key[i] <= '9'; ++i) {
    if (n < 1000) n = n * 10 + (key[i] - '0');
  }
  return negative ? -n : n;
}

class Reader {
 public:
  Reader() { image_.fill(0xFF); }

  // One line; its outcome goes to the report.
  void line(char* text, int number, ConfigReadReport& report) {
    const bool balanced = cutComment(text);
    if (isBlankLine(text)) return;
    if (text[0] == '[') {
      section_ = sectionName(text);
      return;
    }
    const char* ignored = balanced ? setting(text) : kUnbalancedQuote;
    if (ignored == nullptr) {
      ++report.recognised;
      return;
    }
    ++report.ignored;
    if (report.ignoredLines.size() < ConfigReadReport::kMaxListed)
      report.ignoredLines.push_back({number, ignored});
  }

  const unsigned char* image() const { return image_.data(); }

 private:
  // Null when the setting was stored, else why not.
  const char* setting(char* text) {
    if (std::strlen(text) < kSettingLineMinimum) return kTooShort;
    char* equals = std::strchr(text, '=');
    std::string_view key = equals != nullptr ? std::string_view(text, equals - text) : std::string_view(text);
    const char* value = equals != nullptr ? equals + 1 : "";
    const ConfigKey* row = findRow(section_, key);
    if (row == nullptr) return kUnknownKeyword;
    switch (row->kind) {
      case Kind::Text:
        return storeText(*row, value);
      case Kind::Number:
        return storeNumbers(*row, value);
      case Kind::YesNo:
        return storeYesNo(*row, value);
      case Kind::Transponder:
        return storeTransponder(key, value);
      case Kind::Header: break;
    }
    return kUnknownKeyword;
  }

  // The characters between double quotes, pieces joined, through the template codec.
  const char* storeText(const ConfigKey& row, const char* value) {
    std::array<unsigned char, kQuotedTextCapacity> quoted{};
    std::size_t length = 0;
    bool inside = false;
    for (const char* p = value; *p != '\0'; ++p) {
      if (*p == '"') {
        inside = !inside;
      } else if (inside) {
        if (length + 1 >= quoted.size()) {
          unitlink::trace("ERROR : text of %s longer than %zu characters, line ignored !\n", row.keyword,
                          quoted.size() - 1);
          return kTextTooLong;
        }
        quoted[length++] = static_cast<unsigned char>(*p);
      }
    }
    // The stored form is never longer than the text, so this buffer always holds it.
    std::array<unsigned char, kQuotedTextCapacity> stored{};
    int n = decodeTemplate(stored.data(), stored.size(), quoted.data());
    if (n < 0) return kUnknownPlaceholder;  // reported by the codec
    if (static_cast<std::size_t>(n) > kEntryTextCapacity) {
      unitlink::trace("ERROR : value of %s longer than %zu bytes, line ignored !\n", row.keyword,
                      kEntryTextCapacity);
      return kTextTooLong;
    }
    return append(row, stored.data(), static_cast<std::size_t>(n));
  }

  // count values, each width bytes little-endian (higher bytes dropped).
  const char* storeNumbers(const ConfigKey& row, const char* value) {
    ScannedValues scanned = scanValues(value, row.count);
    std::array<unsigned char, kMaxScannedValues * 4> bytes{};
    std::size_t length = 0;
    for (int i = 0; i < row.count; ++i) {
      uint32_t v = static_cast<uint32_t>(scanned.values[i]);
      for (int b = 0; b < row.width; ++b) bytes[length++] = static_cast<unsigned char>(v >> (8 * b));
    }
    return append(row, bytes.data(), length);
  }

  // The first "yes" or "no" decides; neither gives no.
  const char* storeYesNo(const ConfigKey& row, const char* value) {
    const char* yes = std::strstr(value, "yes");
    const char* no = std::strstr(value, "no");
    unsigned char flag = (yes != nullptr && (no == nullptr || yes < no)) ? 1 : 0;
    return append(row, &flag, 1);
  }

  const char* storeTransponder(std::string_view key, const char* value) {
    int n = transponderNumber(key);
    if (n < 1 || n > kRecordCount) return kBadTransponder;
    ScannedValues fields = scanValues(value, kMaxScannedValues);
    fillTransponderRecord(image_.data() + kRecordOffset + kRecordSize * (n - 1), fields);
    return nullptr;
  }

  const char* append(const ConfigKey& row, const unsigned char* bytes, std::size_t length) {
    GeneralList list(image_.data());
    if (list.append(row.tag, bytes, length)) return nullptr;
    unitlink::trace("ERROR : no room left for %s, line ignored !\n", row.keyword);
    return kNoRoom;
  }

  std::array<unsigned char, kWorkingImageSize> image_{};
  std::string section_;
};

}  // namespace

int readConfigFile(const std::string& path, unsigned char* image, ConfigReadReport* report) {
  File file = openForReading(path);
  if (!file) {
    const int error = errno;  // for the host's message; the trace line must not change it
    unitlink::trace("unable to open input file %s \n", path.c_str());
    errno = error;
    return -1;
  }
  unitlink::trace("Vestrano structure size %d (size tp = %d) \n", static_cast<int>(kWorkingImageSize),
                  static_cast<int>(kRecordSize));
  auto reader = std::make_unique<Reader>();
  ConfigReadReport own;
  ConfigReadReport& outcome = report != nullptr ? *report : own;
  outcome = ConfigReadReport();
  char line[kLineCapacity];
  int number = 1;
  while (std::fgets(line, sizeof line, file.get()) != nullptr) {
    const bool whole = std::strchr(line, '\n') != nullptr;  // a longer line goes on in the next read
    reader->line(line, number, outcome);
    if (whole) ++number;
  }
  if (std::ferror(file.get()) != 0) {
    unitlink::trace("unable to read input file %s \n", path.c_str());
    return -1;
  }
  if (image != nullptr) std::memcpy(image, reader->image(), kWorkingImageSize);
  return 0;
}

}  // namespace unitlink::codecs
