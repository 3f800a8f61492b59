// Intel HEX import into the image to be written. Records are ":" count address type data
// checksum, all as pairs of hexadecimal digits.
#pragma once

#include <istream>

#include "unitlink/link/DeviceInfo.h"

namespace unitlink {

enum HexResult : int {
  HexOk = 0,
  HexFileError = 1,
  HexNoData = 2,  // nothing fell into the unit's regions
  HexMalformed = 3,
};

struct HexImport {
  HexResult result = HexFileError;
  bool configWords = false;  // some data fell into a configuration-word region
};

// Places every data byte that a block of image.regions accepts into image.writeList
// (blockFor); bytes outside the regions are dropped.
HexImport importHex(std::istream& in, MemoryList& image, const DeviceInfo& info);

}  // namespace unitlink
