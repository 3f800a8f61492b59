// Session, memory access and serial number. (stub: to be implemented)
#include "CUnitLink.h"

bool CUnitLink::connect(bool) { return false; }
bool CUnitLink::disconnect() { return true; }
unsigned short CUnitLink::bootloaderVersion() { return 0; }
unsigned short CUnitLink::firmwareVersion() { return 0; }
bool CUnitLink::readBinary(unsigned, unsigned, std::vector<unsigned char>&) { return false; }
bool CUnitLink::readLog(std::vector<unsigned char>&) { return false; }
bool CUnitLink::readSerialNumber(std::string&) { return false; }
bool CUnitLink::writeSerialNumber(const std::string&) { return false; }
