/*
 * Fuzz entry for the event-log decoder. The input is copied into a kLogSize ring, cut when it is
 * longer and padded with 0xFF when it is shorter. The ring is then decoded, timed and formatted
 * record by record, and the function returns 0.
 */
#include "vestrano/core/log/LogFuzz.h"

#include <algorithm>
#include <vector>

#include "vestrano/core/log/LogDecoder.h"
#include "vestrano/core/log/LogFormat.h"
#include "vestrano/core/log/LogMsg.h"

namespace vestrano::eventlog {

int fuzzLogDecoder(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> ring(kLogSize, 0xFF);
  std::copy_n(data, std::min(size, kLogSize), ring.begin());

  QList<LogMsg> list;
  decodeLogRing(ring, &list, LogTrace::silent());
  LogMsg::updateListTime(list);
  for (const LogMsg& record : list) {
    (void)record.toListItem();
    (void)record.desc();
  }
  return 0;
}

}  // namespace vestrano::eventlog
