/*
 * Takes an exclusive flock on the folder holding the file, retrying when a signal interrupts the
 * wait, and keeps the descriptor until destruction; on failure ok() is false and error() says why.
 */
#include "EditLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace unitctl {

EditLock::EditLock(const std::string& file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A bare file name has an empty parent path, so the current folder is locked.
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    m_error = "cannot open the folder " + folder.string() + ": " + std::strerror(errno);
    return;
  }
  int rc = 0;
  do rc = ::flock(fd, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    m_error = "cannot lock the folder " + folder.string() + ": " + std::strerror(errno);
    ::close(fd);
    return;
  }
  m_fd = fd;
}

EditLock::~EditLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

}  // namespace unitctl
