/*
 * Converts message texts between their stored form, where \x escapes with one or two hex digits
 * stand for characters, and the multi-line form shown for editing. Unescape decodes the escapes,
 * adding a CR before a decoded line feed unless a CR was just emitted. fromMultiline writes each
 * line feed back as \x0A and drops a CR that directly follows it.
 */
#include "models/StringUtils.h"

namespace vestrano {

bool isHexChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

int charToHexBin(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return 0;
}

QString StringUtils::Unescape(const QString& text) {
  QString out;
  out.reserve(text.size());
  QChar previous;  // last character emitted; none at the start
  const qsizetype length = text.size();
  qsizetype i = 0;
  while (i < length) {
    // A one-digit escape is decoded only when another character follows, since i + 3 must stay
    // inside the text: "\x4Z" gives character 4 then Z, while "\x4" at the very end stays literal.
    if (i + 3 < length && text[i] == u'\\' && text[i + 1] == u'x' && isHexChar(text[i + 2])) {
      int value = charToHexBin(text[i + 2]);
      if (isHexChar(text[i + 3])) {
        value = value * 16 + charToHexBin(text[i + 3]);
        i += 4;
      } else {
        i += 3;
      }
      // A stored line feed shows as the platform's CR LF line break.
      if (value == 0x0A && previous != u'\r') out += QChar(u'\r');
      previous = QChar(static_cast<char16_t>(value));
      out += previous;
      continue;
    }
    previous = text[i];
    out += previous;
    ++i;
  }
  return out;
}

QString StringUtils::fromMultiline(const QString& display) {
  QString out;
  out.reserve(display.size() + 8);
  const qsizetype length = display.size();
  for (qsizetype i = 0; i < length; ++i) {
    if (display[i] == u'\n') {
      out += QStringLiteral("\\x0A");
      if (i + 1 < length && display[i + 1] == u'\r') ++i;
      continue;
    }
    out += display[i];
  }
  return out;
}

}  // namespace vestrano
