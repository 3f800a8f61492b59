// Serialises read-modify-write edits of one configuration file between unitctl processes. The
// file is replaced by a rename, so a lock on the file itself would not hold across the
// replacement: the folder that holds it is locked instead (nothing is left beside the file).
#pragma once

#include <string>

namespace unitctl {

class EditLock {
 public:
  // Waits for the lock on the folder of `file`.
  explicit EditLock(const std::string& file);
  ~EditLock();
  EditLock(const EditLock&) = delete;
  EditLock& operator=(const EditLock&) = delete;

  bool ok() const { return m_fd >= 0; }
  const std::string& error() const { return m_error; }

 private:
  int m_fd = -1;
  std::string m_error;
};

}  // namespace unitctl
