#include "unitlink/modem/PemBase64.h"

#include <Poco/Base64Encoder.h>
#include <Poco/Exception.h>
#include <Poco/FileStream.h>

#include <sstream>
#include <string_view>

namespace unitlink::modem {

namespace {

constexpr std::string_view kBeginLine = "-----BEGIN ";
constexpr std::string_view kEndLine = "-----END ";

bool beginsWith(const std::string& line, std::string_view prefix) { return line.rfind(prefix, 0) == 0; }

}  // namespace

std::string firstPemBlockBase64(const std::string& path) {
  Poco::FileInputStream in(path);  // throws when the path cannot be opened
  std::ostringstream text;
  Poco::Base64Encoder encoder(text);
  encoder.rdbuf()->setLineLength(0);

  bool inBlock = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!inBlock) {
      if (!beginsWith(line, kBeginLine)) continue;
      inBlock = true;
    }
    encoder << line << '\n';
    if (beginsWith(line, kEndLine)) break;
  }
  // A stream that fails for another reason than its end (a directory, a read error) must not
  // pass for a short file.
  if (in.bad()) throw Poco::ReadFileException(path);
  encoder.close();
  return text.str();
}

}  // namespace unitlink::modem
