#include "unitlink/codecs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// The mode of the file being replaced, or what a newly created file would get.
mode_t targetMode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  return 0666 & ~processUmask();
}

// The temporary file: closed and, unless committed, removed on every exit.
class TempFile {
 public:
  explicit TempFile(const std::string& target) {
    std::size_t slash = target.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    path_ = folder + "." + name + ".XXXXXX";
    std::vector<char> pattern(path_.begin(), path_.end());
    pattern.push_back('\0');
    fd_ = mkstemp(pattern.data());
    path_ = pattern.data();
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_) unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool ok() const { return fd_ >= 0; }

  bool write(const std::string& content, mode_t mode) {
    if (fchmod(fd_, mode) != 0) return false;
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    if (fsync(fd_) != 0) return false;
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

  bool commit(const std::string& target) {
    if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
    committed_ = true;
    return true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& content) {
  if (path.empty()) return false;
  const std::string target = resolvedTarget(path);
  TempFile temp(target);
  if (!temp.ok()) return false;
  return temp.write(content, targetMode(target)) && temp.commit(target);
}

}  // namespace unitlink::codecs
