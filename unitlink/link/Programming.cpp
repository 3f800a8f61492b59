// Firmware and image programming. (stub: to be implemented)
#include "CUnitLink.h"

bool CUnitLink::writeBinary(const std::vector<unsigned char>&, unsigned) { return false; }
bool CUnitLink::loadFile(const std::string&) { return false; }
bool CUnitLink::loadBinaryDB(const std::string&) { return false; }
