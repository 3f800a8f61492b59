// Output formatting shared by the commands: aligned tables, label/value lists, JSON, CSV fields,
// and the UTF-8 conversions between the models' QStrings and the terminal.
#pragma once

#include <QJsonValue>
#include <QString>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace unitctl {

using Row = std::vector<std::string>;

std::string utf8(const QString& text);
QString fromUtf8(const std::string& text);

// Columns padded to their widest cell (counted in characters), two spaces apart.
void printTable(std::ostream& out, const Row& header, const std::vector<Row>& rows);
// One "label  value" line per field, labels padded to the widest.
void printFields(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& fields);
// Indented JSON and a line end.
void printJson(std::ostream& out, const QJsonValue& value);
// A CSV field: quoted when it holds a comma, a quote or a line break (quotes doubled).
std::string csvField(const std::string& text);
void printCsvRow(std::ostream& out, const Row& row);

// Whether the user's locale (LC_ALL, else LC_CTYPE, else LANG) writes UTF-8.
bool localeTakesUtf8();

// A number in the C locale, up to 7 significant digits (12.3, 25, 0.5).
std::string number(double value);

}  // namespace unitctl
