// Text configuration file members: they take the library lock and touch no device.
#include "unitlink/codecs/TextConfig.h"

#include "CUnitLink.h"
#include "unitlink/link/Guard.h"

using namespace unitlink;

// Runs the file reader under the library lock; -1 when the file cannot be read or anything throws.
int CUnitLink::parseConfig(const std::string& path, unsigned char* const image) {
  return guarded(*lock, -1, [&] { return codecs::readConfigFile(path, image); });
}

// Same as the form above, also filling report.
int CUnitLink::parseConfig(const std::string& path, unsigned char* const image, ConfigReadReport& report) {
  return guarded(*lock, -1, [&] { return codecs::readConfigFile(path, image, &report); });
}

// false when the file cannot be written or anything throws.
bool CUnitLink::saveTxtFile(const std::string& path, unsigned char* const image) {
  return guarded(*lock, false, [&] { return codecs::writeConfigFile(path, image); });
}
