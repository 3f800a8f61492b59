// The keyword catalogue for the list windows and the check of "%" placeholders in a template.
#include <cstring>
#include <vector>

#include "service/UnitLink.h"

namespace vestrano {

namespace {

constexpr qsizetype kMinChecked = 2;
constexpr qsizetype kMaxChecked = 1000;
constexpr std::size_t kDecodeBuffer = 1024;
constexpr std::size_t kCatalogueRoom = 128;

// Catalogue texts are in the library's 8-bit code page (the descriptions use "\xB1" for "+-").
QString libraryText(const char* text) { return text ? fromCodePage(text, std::strlen(text)) : QString(""); }

}  // namespace

bool UnitLink::isTransponderKey(int keyId) { return (keyId >= 16 && keyId <= 31) || (keyId >= 48 && keyId <= 55); }

QList<KeyRow> UnitLink::fillKeyList(bool tpKeys) {
  std::vector<KeywordInfo> catalogue;
  catalogue.reserve(kCatalogueRoom);
  lib().getKeysList(catalogue);
  QList<KeyRow> rows;
  for (const KeywordInfo& info : catalogue) {
    if (isTransponderKey(info.keyId) != tpKeys) continue;
    rows.append({QStringLiteral("%") + libraryText(info.keyword), libraryText(info.description)});
  }
  return rows;
}

QString UnitLink::checkForUnknownKey(const QString& reportFormat) {
  if (reportFormat.isNull() || reportFormat.length() < kMinChecked || reportFormat.length() > kMaxChecked)
    return QString();
  const std::string text = toStdString(reportFormat);
  unsigned char buffer[kDecodeBuffer] = {};
  const int result =
      lib().copyStringDecode(buffer, kDecodeBuffer, reinterpret_cast<const unsigned char*>(text.c_str()));
  if (result >= 0) return QString();
  // The library leaves the unknown keyword's name in the buffer.
  buffer[kDecodeBuffer - 1] = 0;
  return fromAscii(reinterpret_cast<const char*>(buffer), std::strlen(reinterpret_cast<const char*>(buffer)));
}

}  // namespace vestrano
