// Reading and writing the sectioned text configuration file (the bodies of parseConfig and
// saveTxtFile; the caller holds the library lock).
#pragma once

#include <string>

struct ConfigReadReport;

namespace unitlink::codecs {

// 0 when the file was read, -1 when it could not be opened or read (image untouched). A null
// image parses the file and drops the result.
int readConfigFile(const std::string& path, unsigned char* image, ConfigReadReport* report = nullptr);

// The text writeConfigFile writes for image (the general sector and the 32 records).
std::string configText(const unsigned char* image);

// Writes the general sector and the 32 records of image; false when the file could not be
// written (the previous file, if any, is then left as it was, and errno tells why).
bool writeConfigFile(const std::string& path, const unsigned char* image);

}  // namespace unitlink::codecs
