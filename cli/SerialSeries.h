// Serial numbers of a production run: a fixed prefix and a counter in the trailing digits
// ("VST2607A00000001", "VST2607A00000002", ...), always 16 characters.
#pragma once

#include <optional>
#include <string>

namespace unitctl {

class SerialSeries {
 public:
  static constexpr std::size_t kLength = 16;

  // Empty when `start` is not 16 printable characters ending in at least one digit.
  static std::optional<SerialSeries> from(const std::string& start);

  const std::string& current() const { return m_current; }
  // The number after the current one; empty after the last number, which is still usable.
  std::optional<SerialSeries> next() const;
  // The series' last number: every counter digit a 9.
  std::string last() const;
  // Same prefix and counter width: a unit carrying such a number keeps it.
  bool contains(const std::string& serial) const;

 private:
  SerialSeries(std::string current, std::size_t digits) : m_current(std::move(current)), m_digits(digits) {}
  std::string m_current;
  std::size_t m_digits;
};

}  // namespace unitctl
