/*
 * Reads the unit's event-log ring into a buffer of its own and decodes it there, or programs the
 * whole ring with 0xFF to erase it.
 */
#include "service/log/LogDevice.h"

#include <vector>

#include "CUnitLink.h"
#include "service/log/LogFormat.h"

namespace vestrano::eventlog {

bool readUnitLog(CUnitLink& lib, QList<LogMsg>* list, const LogTrace& trace) {
  std::vector<unsigned char> ring(kLogSize);
  if (!lib.readLog(ring)) return false;
  return decodeLogRing(ring, list, trace);
}

bool clearUnitLog(CUnitLink& lib) {
  const std::vector<unsigned char> erased(kLogSize, 0xFF);
  return lib.writeBinary(erased, kLogAddress);
}

}  // namespace vestrano::eventlog
