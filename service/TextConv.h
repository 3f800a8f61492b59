// Text between the program's UTF-16 strings and the library's 8-bit strings.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

namespace vestrano {

// ASCII for the library: every character outside ASCII becomes "?"; a null text leaves the target
// empty.
void toStdString(const QString& text, std::string& target);
std::string toStdString(const QString& text);
// The same conversion, used by the message editors.
void manToStdString(const QString& text, std::string& target);

// A path as the file system spells it (the locale's encoding), so that names with letters outside
// ASCII still open.
std::string toFileName(const QString& path);

// AT answers and key names: ASCII, bytes above 0x7F read as "?".
QString fromAscii(const char* data, std::size_t length);
QString fromAscii(const std::string& text);
// Serial number and modem traffic: the 8-bit code page (Latin-1), exactly `length` bytes.
QString fromCodePage(const char* data, std::size_t length);

}  // namespace vestrano
