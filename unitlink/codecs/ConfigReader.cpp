// parseConfig: the text file into the working image, line by line. Problems of one line are
// reported and that line skipped; reading always goes on.
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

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
  if (file && (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode))) file.reset();
  return file;
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first ";" outside double quotes ends the line.
void cutComment(char* line) {
  bool quoted = false;
  for (char* p = line; *p != '\0'; ++p) {
    if (*p == '"') quoted = !quoted;
    if (*p == ';' && !quoted) {
      *p = '\0';
      return;
    }
  }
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

  void line(char* text) {
    cutComment(text);
    if (text[0] == '[') {
      section_ = sectionName(text);
      return;
    }
    if (std::strlen(text) < kSettingLineMinimum) return;
    char* equals = std::strchr(text, '=');
    std::string_view key = equals != nullptr ? std::string_view(text, equals - text) : std::string_view(text);
    const char* value = equals != nullptr ? equals + 1 : "";
    const ConfigKey* row = findRow(section_, key);
    if (row == nullptr) return;
    switch (row->kind) {
      case Kind::Text: storeText(*row, value); break;
      case Kind::Number: storeNumbers(*row, value); break;
      case Kind::YesNo: storeYesNo(*row, value); break;
      case Kind::Transponder: storeTransponder(key, value); break;
      case Kind::Header: break;
    }
  }

  const unsigned char* image() const { return image_.data(); }

 private:
  // The characters between double quotes, pieces joined, through the template codec.
  void storeText(const ConfigKey& row, const char* value) {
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
          return;
        }
        quoted[length++] = static_cast<unsigned char>(*p);
      }
    }
    // The stored form is never longer than the text, so this buffer always holds it.
    std::array<unsigned char, kQuotedTextCapacity> stored{};
    int n = decodeTemplate(stored.data(), stored.size(), quoted.data());
    if (n < 0) return;  // unknown placeholder, reported by the codec
    if (static_cast<std::size_t>(n) > kEntryTextCapacity) {
      unitlink::trace("ERROR : value of %s longer than %zu bytes, line ignored !\n", row.keyword,
                      kEntryTextCapacity);
      return;
    }
    append(row, stored.data(), static_cast<std::size_t>(n));
  }

  // count values, each width bytes little-endian (higher bytes dropped).
  void storeNumbers(const ConfigKey& row, const char* value) {
    ScannedValues scanned = scanValues(value, row.count);
    std::array<unsigned char, kMaxScannedValues * 4> bytes{};
    std::size_t length = 0;
    for (int i = 0; i < row.count; ++i) {
      uint32_t v = static_cast<uint32_t>(scanned.values[i]);
      for (int b = 0; b < row.width; ++b) bytes[length++] = static_cast<unsigned char>(v >> (8 * b));
    }
    append(row, bytes.data(), length);
  }

  // The first "yes" or "no" decides; neither gives no.
  void storeYesNo(const ConfigKey& row, const char* value) {
    const char* yes = std::strstr(value, "yes");
    const char* no = std::strstr(value, "no");
    unsigned char flag = (yes != nullptr && (no == nullptr || yes < no)) ? 1 : 0;
    append(row, &flag, 1);
  }

  void storeTransponder(std::string_view key, const char* value) {
    int n = transponderNumber(key);
    if (n < 1 || n > kRecordCount) return;
    ScannedValues fields = scanValues(value, kMaxScannedValues);
    fillTransponderRecord(image_.data() + kRecordOffset + kRecordSize * (n - 1), fields);
  }

  void append(const ConfigKey& row, const unsigned char* bytes, std::size_t length) {
    GeneralList list(image_.data());
    if (!list.append(row.tag, bytes, length)) {
      unitlink::trace("ERROR : no room left for %s, line ignored !\n", row.keyword);
    }
  }

  std::array<unsigned char, kWorkingImageSize> image_{};
  std::string section_;
};

}  // namespace

int readConfigFile(const std::string& path, unsigned char* image) {
  File file = openForReading(path);
  if (!file) {
    unitlink::trace("unable to open input file %s \n", path.c_str());
    return -1;
  }
  unitlink::trace("Vestrano structure size %d (size tp = %d) \n", static_cast<int>(kWorkingImageSize),
                  static_cast<int>(kRecordSize));
  auto reader = std::make_unique<Reader>();
  char line[kLineCapacity];
  while (std::fgets(line, sizeof line, file.get()) != nullptr) reader->line(line);
  if (std::ferror(file.get()) != 0) {
    unitlink::trace("unable to read input file %s \n", path.c_str());
    return -1;
  }
  if (image != nullptr) std::memcpy(image, reader->image(), kWorkingImageSize);
  return 0;
}

}  // namespace unitlink::codecs
