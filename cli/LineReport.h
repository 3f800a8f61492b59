// The production line's record: one JSON line per unit appended to the report file, written and
// synced before the next unit is accepted, and the next serial number kept beside it
// (REPORT.next-serial) so that a restarted line goes on where it stopped.
#pragma once

#include <optional>
#include <string>

namespace unitctl {

class LineReport {
 public:
  explicit LineReport(std::string path) : m_path(std::move(path)) {}

  // Makes the file ready to append to: a last line cut short by a crash (no line end) is
  // removed, since the unit it described was never reported. False with the reason in `error`.
  bool open(std::string& error, bool* droppedPartialLine = nullptr);
  // One line (without its line end), synced to the disk.
  bool append(const std::string& line, std::string& error);

  std::optional<std::string> nextSerial() const;
  bool keepNextSerial(const std::string& serial, std::string& error);

  const std::string& path() const { return m_path; }
  std::string nextSerialPath() const { return m_path + ".next-serial"; }

 private:
  std::string m_path;
};

}  // namespace unitctl
