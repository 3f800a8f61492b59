// UART bridge and AT command engine. (stub: to be implemented)
#include "CUnitLink.h"

bool CUnitLink::uartWrite(const char*, unsigned) { return false; }
int CUnitLink::uartWriteRead(const char*, unsigned, char*, unsigned) { return 0; }
bool CUnitLink::sendATCmd(std::string, int) { return false; }
bool CUnitLink::rcvATCmd(std::string&, int) { return false; }
bool CUnitLink::modemInit1() { return false; }
bool CUnitLink::modemInit2(bool) { return false; }
bool CUnitLink::resetModem() { return false; }
