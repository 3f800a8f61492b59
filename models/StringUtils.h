// Text form <-> display form of configuration texts. The text form is what the template codec
// reads and writes (control bytes as a backslash, "x" and two hex digits); the display form is
// what a text box shows (CR LF line breaks).
#pragma once

#include <QChar>
#include <QString>

namespace vestrano {

class StringUtils {
 public:
  // Text form -> display form: "\xHH" (or "\xH") escapes become their characters, a lone
  // line feed gets its carriage return. An escape starting fewer than four characters before
  // the end is shown as typed.
  static QString Unescape(const QString& text);
  // Display form -> text form: a line feed becomes "\x0A"; a CR right after it is dropped.
  static QString fromMultiline(const QString& display);
};

bool isHexChar(QChar c);
// Value 0..15 of a hexadecimal digit, 0 for any other character.
int charToHexBin(QChar c);

}  // namespace vestrano
