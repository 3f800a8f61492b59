// I2C bridge and demodulator driver. (stub: to be implemented)
#include "CUnitLink.h"

bool CUnitLink::i2cSetReg(unsigned char, unsigned char, const unsigned char*, unsigned char) { return false; }
bool CUnitLink::i2cGetReg(unsigned char, unsigned char, unsigned char*, unsigned char, unsigned char) { return false; }
bool CUnitLink::tune(tp_t&) { return false; }
bool CUnitLink::signalStatus(float*) { return false; }
bool CUnitLink::loadDemodMicrocode(const std::string&) { return false; }
