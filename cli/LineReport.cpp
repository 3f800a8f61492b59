/*
 * Keeps a report file of one JSON line per unit, plus a side file holding the next serial number.
 * open cuts off a trailing line that has no line end and syncs the file. After that, each append
 * adds one line through O_APPEND and syncs it before returning. highestSerial reads every line to
 * find the largest serial of a series, and refuses the whole file if any non-blank line is not a
 * JSON object. nextSerial and keepNextSerial read and rewrite the side file, where a " used up"
 * suffix marks the number as already given.
 */
#include "LineReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "unitlink/codecs/AtomicFile.h"

namespace unitctl {

namespace {

// Marks the side file's number as the series' last one, already given.
const std::string kUsedUp = " used up";

// Reads errno when it is called, so it must come straight after the failing call, before anything
// else can change errno.
std::string reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// RAII file descriptor.
struct Fd {
  // Copying is deleted so that each descriptor is closed exactly once, by the Fd that holds it. A
  // negative value, from a failed open, is never closed.
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Loops because write may take fewer bytes than asked, moving the pointer and count on by what was
// taken. A signal that interrupts the call makes it retry, and an error or a zero count gives
// false.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

bool LineReport::open(std::string& error, bool* droppedPartialLine) {
  if (droppedPartialLine) *droppedPartialLine = false;
  Fd f(::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (f.fd < 0) {
    error = reason("cannot open", m_path);
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    error = reason("cannot read", m_path);
    return false;
  }
  if (st.st_size == 0) return true;
  // Find the end of the last complete line.
  off_t end = st.st_size;
  char c = 0;
  if (::pread(f.fd, &c, 1, end - 1) != 1) {
    error = reason("cannot read", m_path);
    return false;
  }
  if (c == '\n') return true;
  // Walks back byte by byte to just after the last line end, or to 0 when there is none. For
  // "a\nbc" (size 4), keep goes 3, then 2, and stops on the '\n' at offset 1, so the file is cut
  // to "a\n".
  off_t keep = end - 1;
  while (keep > 0) {
    if (::pread(f.fd, &c, 1, keep - 1) != 1) {
      error = reason("cannot read", m_path);
      return false;
    }
    if (c == '\n') break;
    --keep;
  }
  if (::ftruncate(f.fd, keep) != 0 || ::fsync(f.fd) != 0) {
    error = reason("cannot repair", m_path);
    return false;
  }
  if (droppedPartialLine) *droppedPartialLine = true;
  return true;
}

bool LineReport::append(const std::string& line, std::string& error) {
  Fd f(::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  const std::string text = line + "\n";
  // The line and its end are written, then synced, before true is returned, so a caller that goes
  // on knows the line reached the disk.
  if (f.fd < 0 || !writeAll(f.fd, text.data(), text.size()) || ::fsync(f.fd) != 0) {
    error = reason("cannot write", m_path);
    return false;
  }
  return true;
}

bool LineReport::highestSerial(const SerialSeries& series, std::optional<std::string>& highest,
                               std::string& error) const {
  highest.reset();
  std::ifstream in(m_path, std::ios::binary);
  if (!in) {
    error = reason("cannot read", m_path);
    return false;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const QJsonDocument unit = QJsonDocument::fromJson(QByteArray::fromStdString(line));
    if (!unit.isObject()) {
      error = m_path + ": line " + std::to_string(number) +
              " is not a report line, so the serial numbers given cannot be told; mend or move the report";
      return false;
    }
    const std::string serial = unit.object().value("serial").toString().toStdString();
    // Serials compare as strings, so "A0100" ranks above "A0099" because the two have the same
    // length.
    if (series.contains(serial) && (!highest || serial > *highest)) highest = serial;
  }
  if (in.bad()) {
    error = reason("cannot read", m_path);
    return false;
  }
  return true;
}

std::optional<LineReport::NextSerial> LineReport::nextSerial() const {
  std::ifstream in(nextSerialPath(), std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  NextSerial next{line};
  // The suffix is stripped only from a line longer than it: "A0100 used up" gives serial "A0100"
  // and usedUp true.
  if (line.size() > kUsedUp.size() &&
      line.compare(line.size() - kUsedUp.size(), kUsedUp.size(), kUsedUp) == 0) {
    next.serial.resize(line.size() - kUsedUp.size());
    next.usedUp = true;
  }
  return next;
}

bool LineReport::keepNextSerial(const NextSerial& next, std::string& error) {
  const std::string text = next.serial + (next.usedUp ? kUsedUp : std::string()) + "\n";
  if (!unitlink::codecs::writeFileAtomically(nextSerialPath(), text)) {
    error = unitlink::codecs::writeFailure(nextSerialPath(), errno);
    return false;
  }
  return true;
}

}  // namespace unitctl
