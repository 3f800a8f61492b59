// The one way this project replaces a file: the content goes to a temporary file in the same
// folder, is written, flushed and synced completely, and only then renamed over the target. On any
// failure the previous file stays as it was, the temporary file is removed and errno tells why.
// Used by the library (text configuration), the desktop program, unitctl and the demo unit.
#pragma once

#include <string>
#include <string_view>

namespace unitlink::codecs {

enum class NewFileAccess {
  Default,    // what the process's umask gives
  OwnerOnly,  // 0600: the content holds a secret (a SIM PIN)
};

// True when `path` now holds `content`. False with errno set to the first failure's cause
// (ENOSPC, EFBIG, EACCES, EISDIR, ...). A file that exists keeps its mode; a symbolic link is
// followed and the file it points at replaced.
bool writeFileAtomically(const std::string& path, std::string_view content,
                         NewFileAccess access = NewFileAccess::Default);

// "cannot write PATH: REASON" for the errno left by a failed writeFileAtomically.
std::string writeFailure(const std::string& path, int error);

}  // namespace unitlink::codecs
