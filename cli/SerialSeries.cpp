/*
 * Builds a series from a 16-character start serial, taking its trailing digits as the counter.
 * next() steps that counter like an odometer, and last() and contains() keep the prefix and the
 * counter width fixed.
 */
#include "SerialSeries.h"

#include <algorithm>
#include <cctype>

namespace unitctl {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<SerialSeries> SerialSeries::from(const std::string& start) {
  if (start.size() != kLength) return std::nullopt;
  if (!std::all_of(start.begin(), start.end(), [](char c) { return c > ' ' && c < 0x7F; }))
    return std::nullopt;
  std::size_t digits = 0;
  while (digits < start.size() && isDigit(start[start.size() - 1 - digits])) ++digits;
  if (digits == 0) return std::nullopt;
  return SerialSeries(start, digits);
}

std::optional<SerialSeries> SerialSeries::next() const {
  std::string n = m_current;
  // The counter is incremented from the right with a carry: ...0199 becomes ...0200. When every
  // counter digit is 9, the result is empty.
  for (std::size_t i = 0; i < m_digits; ++i) {
    char& c = n[n.size() - 1 - i];
    if (c != '9') {
      ++c;
      return SerialSeries(n, m_digits);
    }
    c = '0';
  }
  return std::nullopt;  // 999... is the last number of the series
}

std::string SerialSeries::last() const {
  return m_current.substr(0, kLength - m_digits) + std::string(m_digits, '9');
}

bool SerialSeries::contains(const std::string& serial) const {
  if (serial.size() != kLength) return false;
  const std::size_t prefix = kLength - m_digits;
  // Any digits pass, including numbers below current().
  return serial.compare(0, prefix, m_current, 0, prefix) == 0 &&
         std::all_of(serial.begin() + long(prefix), serial.end(), isDigit);
}

}  // namespace unitctl
