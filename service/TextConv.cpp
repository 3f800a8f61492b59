/*
 * Converts text between QString and 8-bit strings. Outgoing text is cut to ASCII, with "?" for
 * anything else. Paths use the locale's file-name encoding. Incoming bytes are read either as
 * ASCII or as Latin-1.
 */
#include "service/TextConv.h"

#include <QFile>

namespace vestrano {

void toStdString(const QString& text, std::string& target) {
  target.clear();
  if (text.isNull()) return;
  // One "?" per code point: a surrogate pair is one character of the text.
  const QList<uint> codePoints = text.toUcs4();
  target.reserve(std::size_t(codePoints.size()));
  for (const uint cp : codePoints) target.push_back(cp < 0x80 ? char(cp) : '?');
}

std::string toStdString(const QString& text) {
  std::string out;
  toStdString(text, out);
  return out;
}

void manToStdString(const QString& text, std::string& target) { toStdString(text, target); }

std::string toFileName(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  return std::string(encoded.constData(), std::size_t(encoded.size()));
}

QString fromAscii(const char* data, std::size_t length) {
  QString out;
  out.reserve(qsizetype(length));
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    out.append(byte < 0x80 ? QChar(byte) : QChar('?'));
  }
  return out;
}

QString fromAscii(const std::string& text) { return fromAscii(text.data(), text.size()); }

QString fromCodePage(const char* data, std::size_t length) {
  // A null pointer gives an empty, non-null string; otherwise each byte maps to the code point of
  // the same value.
  if (data == nullptr) return QString("");
  return QString::fromLatin1(data, qsizetype(length));
}

}  // namespace vestrano
