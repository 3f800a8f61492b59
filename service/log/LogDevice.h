// Reading and erasing the unit's event log through the device library. The wrapper binds the
// progress callback around these calls.
#pragma once

#include <QList>

#include "service/log/LogDecoder.h"
#include "service/log/LogMsg.h"

class CUnitLink;

namespace vestrano::eventlog {

// Reads the 48 KB ring and decodes it into `list` (null: decode without collecting). False when
// the unit cannot be read or holds no written page.
bool readUnitLog(CUnitLink& lib, QList<vestrano::LogMsg>* list, const LogTrace& trace = LogTrace::console());

// Erases the ring: 49152 bytes of 0xFF at 0x13000.
bool clearUnitLog(CUnitLink& lib);

}  // namespace vestrano::eventlog
