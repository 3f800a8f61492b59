// The production line's record: one JSON line per unit appended to the report file, written and
// synced before the next unit is accepted, and the next serial number kept beside it
// (REPORT.next-serial) so that a number handed to a unit is never given again, even when the line
// stopped before that unit's report line was written.
#pragma once

#include <optional>
#include <string>

#include "SerialSeries.h"

namespace unitctl {

class LineReport {
 public:
  // What REPORT.next-serial holds: the number the line gives next, or, once the last number of
  // a series was given, that number marked as used up.
  struct NextSerial {
    std::string serial;
    bool usedUp = false;
  };

  explicit LineReport(std::string path) : m_path(std::move(path)) {}

  // Makes the file ready to append to: a last line cut short by a crash (no line end) is
  // removed, since the unit it described was never reported. False with the reason in `error`.
  bool open(std::string& error, bool* droppedPartialLine = nullptr);
  // One line (without its line end), synced to the disk.
  bool append(const std::string& line, std::string& error);

  // The highest number of `series` among the units reported (empty when none is). False with
  // the reason in `error` when the file cannot be read or a line of it is not a report line: the
  // numbers it holds could then be given again.
  bool highestSerial(const SerialSeries& series, std::optional<std::string>& highest,
                     std::string& error) const;

  // Empty when the side file is missing or holds nothing readable: the report then decides.
  std::optional<NextSerial> nextSerial() const;
  bool keepNextSerial(const NextSerial& next, std::string& error);

  const std::string& path() const { return m_path; }
  std::string nextSerialPath() const { return m_path + ".next-serial"; }

 private:
  std::string m_path;
};

}  // namespace unitctl
