// Decoder of the event-log ring read from the unit (see LogFormat.h for the layout).
#pragma once

#include <QList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "service/log/LogMsg.h"

namespace vestrano::eventlog {

// Where the decoder's diagnostic lines go. Lines marked as errors are also given to `err`.
struct LogTrace {
  std::function<void(const char* line)> out;
  std::function<void(const char* line)> err;

  static LogTrace console();  // standard output and error output
  static LogTrace silent();
};

// Index of the oldest written page of the ring, or -1 when no page is written.
int findOldestPage(std::span<const uint8_t> ring);

// Decodes the ring in place: the repairs and the consumed-page marks go into `ring`, which must be
// the caller's own copy. Appends one record per entry to `list` (null: decode without collecting).
// False when the ring holds no written page. Never reads outside `ring`; always terminates.
bool decodeLogRing(std::span<uint8_t> ring, QList<vestrano::LogMsg>* list, const LogTrace& trace = LogTrace::console());

}  // namespace vestrano::eventlog
