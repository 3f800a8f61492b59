// What a firmware file would do to a unit, found without touching it: the 1024-address blocks
// the update erases and writes (as runs of adjacent blocks), whether they hold the unit's
// configuration or its event log, and the version the file states. The file's own faults
// (which line, why) are told as such.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "unitlink/CUnitLink.h"

namespace vestrano {

struct FirmwarePlan {
  struct Run {
    uint32_t start = 0;
    uint32_t end = 0;  // exclusive
    QString what;      // "program memory", "configuration (both copies)", "event log"
  };
  bool readable = false;  // false: `problem` says what is wrong with the file
  QString problem;        // "line 12: bad checksum 0xB5 (the record needs 0xB4)"
  QList<Run> runs;        // erased and written, in address order
  uint32_t dataBytes = 0; // bytes of the file that land in the unit
  bool touchesConfiguration = false;
  bool touchesLog = false;
  QString version;        // as the file states it; empty when it does not

  uint32_t erasedBytes() const;
  // What would be lost, one line each ("the unit's configuration (0xE000-0xEFFF): ..."); empty
  // when the update keeps configuration and log.
  QStringList losses() const;
  // The plan for people: one line per run, sizes, version, then the losses.
  QStringList lines() const;
};

// The Vestrano unit's memory map as its bootloader reports it, for plans made without a unit.
std::vector<UnitMemoryRegion> defaultUnitRegions();

// Reads and imports the HEX file against the regions (a connected unit's, or the default map).
FirmwarePlan planFirmware(const std::string& path, const std::vector<UnitMemoryRegion>& regions = defaultUnitRegions());

}  // namespace vestrano
