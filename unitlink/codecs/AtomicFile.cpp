#include "unitlink/codecs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace unitlink::codecs {
namespace {

// Writing through a symbolic link replaces the file it points at, not the link.
std::string resolvedTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

mode_t processUmask() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "Umask:") {
      unsigned value = 022;
      status >> std::oct >> value;
      return static_cast<mode_t>(value);
    }
  }
  return 022;
}

// The mode of the file being replaced, or what a newly created file gets.
mode_t targetMode(const std::string& path, NewFileAccess access) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  if (access == NewFileAccess::OwnerOnly) return 0600;
  return 0666 & ~processUmask();
}

// A failure keeps the errno of its cause through the clean-up that follows.
class SavedErrno {
 public:
  SavedErrno() : m_value(errno) {}
  ~SavedErrno() { errno = m_value; }
  SavedErrno(const SavedErrno&) = delete;
  SavedErrno& operator=(const SavedErrno&) = delete;

 private:
  int m_value;
};

constexpr const char* kUniqueSuffix = ".XXXXXX";  // mkostemp's pattern: created exclusively

// The target's name as far as ".NAME.XXXXXX" fits the folder's name limit, so that a target whose
// own name is near the limit can still be written; cut at a character boundary of UTF-8.
std::string temporaryStem(const std::string& name, const std::string& folder) {
  long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const std::size_t room = std::size_t(limit) - 1 - std::strlen(kUniqueSuffix);
  if (name.size() <= room) return name;
  std::size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// The temporary file: closed and, unless committed, removed on every exit.
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    m_folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = prefix + "." + temporaryStem(name, m_folder) + kUniqueSuffix;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = mkostemp(buffer.data(), O_CLOEXEC);
    m_path = buffer.data();
  }
  ~TempFile() {
    SavedErrno keep;
    if (m_fd >= 0) close(m_fd);
    if (!m_committed && m_fd != kNeverOpened) unlink(m_path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool ok() const { return m_fd >= 0; }

  bool write(std::string_view content, mode_t mode) {
    if (fchmod(m_fd, mode) != 0) return false;
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
      const ssize_t n = ::write(m_fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) {
        errno = ENOSPC;
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    if (fsync(m_fd) != 0) return false;
    const int fd = m_fd;
    m_fd = kClosed;
    return close(fd) == 0;
  }

  bool commit(const std::string& target) {
    if (std::rename(m_path.c_str(), target.c_str()) != 0) return false;
    m_committed = true;
    // The rename itself reaches the disk with the folder; a folder that cannot be synced
    // (some file systems refuse) does not undo a completed replacement.
    const int folder = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      close(folder);
    }
    return true;
  }

 private:
  static constexpr int kClosed = -2;
  static constexpr int kNeverOpened = -1;
  std::string m_folder;
  std::string m_path;
  int m_fd = kNeverOpened;
  bool m_committed = false;
};

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view content, NewFileAccess access) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::string target = resolvedTarget(path);
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  TempFile temp(target);
  const bool written = temp.ok() && temp.write(content, targetMode(target, access)) && temp.commit(target);
  return written;
}

std::string writeFailure(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace unitlink::codecs
