// Intel HEX import into the image to be written. Records are ":" count address type data
// checksum, all as pairs of hexadecimal digits.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "unitlink/link/DeviceInfo.h"

namespace unitlink {

enum HexResult : int {
  HexOk = 0,
  HexFileError = 1,
  HexNoData = 2,  // nothing fell into the unit's regions
  HexMalformed = 3,
};

// What made the import fail, beside its result.
enum class HexProblem : int {
  None,
  ReadError,       // HexFileError
  NoData,          // HexNoData: no data record at all
  OutsideRegions,  // HexNoData: data, none of it inside the unit's regions
  BlankLine,       // HexMalformed from here on
  ShortLine,
  NoRecordMark,
  NotHexadecimal,
  LineTooLong,
  ShorterThanCount,
  BadChecksum,
  NoEndRecord,
  PastFlashEnd,  // data beyond the last program-memory region
};

struct HexImport {
  HexResult result = HexFileError;
  bool configWords = false;  // some data fell into a configuration-word region
  HexProblem problem = HexProblem::None;
  unsigned line = 0;      // 1-based line the problem concerns; 0 when none does
  uint32_t address = 0;   // HEX address of the data concerned (outside regions, past the end)
  uint32_t flashEnd = 0;  // end of program memory (PastFlashEnd)
  int checksum = 0, expectedChecksum = 0;  // BadChecksum
};

// Places every data byte that a block of image.regions accepts into image.writeList (blockFor).
// Bytes outside the regions are dropped, except program data past the end of the unit's flash,
// which refuses the file (it would not fit). A file must end with an end-of-file record.
HexImport importHex(std::istream& in, MemoryList& image, const DeviceInfo& info);

// One line: what is wrong and where, e.g. "line 12: bad checksum 0xB5 (the line adds up to 0xB4)".
std::string describeHexImport(const HexImport& import);

}  // namespace unitlink
