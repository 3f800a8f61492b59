/*
 * Formats command output: aligned tables and label/value lists measured in UTF-8 characters,
 * indented JSON, and CSV rows. printTable measures the header and every row before printing any
 * line, so each column gets its widest cell. The CSV and number helpers return strings and do no
 * printing. localeTakesUtf8 reads only the environment, so it gives the same answer on every call
 * while the environment is unchanged.
 */
#include "Output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace unitctl {

namespace {

// Characters, not bytes: UTF-8 continuation bytes do not count.
std::size_t width(const std::string& text) {
  // Counts each byte whose top two bits are not 10, that is every ASCII byte and every UTF-8 lead
  // byte: "é" (two bytes) counts as 1. A glyph shown two columns wide still counts as 1.
  return std::size_t(
      std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

void pad(std::ostream& out, const std::string& text, std::size_t to) {
  out << text;
  // Text that is already `to` characters or wider gets no padding and is not cut.
  for (std::size_t n = width(text); n < to; ++n) out << ' ';
}

}  // namespace

std::string utf8(const QString& text) { return text.toStdString(); }

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

void printTable(std::ostream& out, const Row& header, const std::vector<Row>& rows) {
  // The header alone sets the column count: cells past header.size() in a row are neither measured
  // nor printed.
  std::vector<std::size_t> widths(header.size(), 0);
  auto measure = [&](const Row& row) {
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
      widths[i] = std::max(widths[i], width(row[i]));
  };
  measure(header);
  for (const Row& row : rows) measure(row);
  auto print = [&](const Row& row) {
    // Trailing empty cells are dropped and the last remaining cell is written unpadded, so lines
    // never end in spaces: {"a", "", ""} prints "a". A row with only empty cells prints an empty
    // line.
    std::size_t last = row.size();
    while (last > 0 && row[last - 1].empty()) --last;  // no trailing blanks
    for (std::size_t i = 0; i < last && i < widths.size(); ++i) {
      if (i + 1 == last)
        out << row[i];
      else {
        pad(out, row[i], widths[i]);
        out << "  ";
      }
    }
    out << '\n';
  };
  print(header);
  for (const Row& row : rows) print(row);
}

void printFields(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& fields) {
  std::size_t labelWidth = 0;
  // Labels "id" and "serial" give labelWidth 6, so each value starts in column 9, two spaces past
  // the widest label.
  for (const auto& field : fields) labelWidth = std::max(labelWidth, width(field.first));
  for (const auto& [label, value] : fields) {
    pad(out, label, labelWidth + 2);
    out << value << '\n';
  }
}

void printJson(std::ostream& out, const QJsonValue& value) {
  QJsonDocument document;
  // An array stays an array; every other value is handed to toObject().
  if (value.isArray())
    document.setArray(value.toArray());
  else
    document.setObject(value.toObject());
  out << document.toJson(QJsonDocument::Indented).toStdString();
}

std::string csvField(const std::string& text) {
  // A field with no comma, quote, CR or LF passes through unchanged.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // Each quote is doubled inside the surrounding quotes: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void printCsvRow(std::ostream& out, const Row& row) {
  for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "," : "") << csvField(row[i]);
  // Rows end in CR LF on every platform.
  out << "\r\n";
}

bool localeTakesUtf8() {
  // The first variable that is set and non-empty decides, even when it names no UTF-8: LC_ALL=C
  // with LANG=en_US.UTF-8 gives false.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    QString locale = QString::fromLatin1(value).toLower();
    // Lowercasing and dropping dashes lets "UTF-8", "utf-8" and "utf8" all match.
    locale.remove(QLatin1Char('-'));
    return locale.contains(QLatin1String("utf8"));
  }
  return false;
}

std::string number(double value) {
  char text[32];
  // %.7g drops trailing zeros and switches to exponent form for large or small values: 12.3 gives
  // "12.3", 1e8 gives "1e+08"; 32 bytes hold any such output.
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

}  // namespace unitctl
