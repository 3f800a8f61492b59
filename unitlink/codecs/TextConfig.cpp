// Text configuration file. (stub: to be implemented)
#include "CUnitLink.h"

int CUnitLink::parseConfig(const std::string&, unsigned char* const) { return -1; }
bool CUnitLink::saveTxtFile(const std::string&, unsigned char* const) { return false; }
