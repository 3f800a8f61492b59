// Factory self-tests and voltages. (stub: to be implemented)
#include "CUnitLink.h"

bool CUnitLink::makeTest(TestJob) { return false; }
bool CUnitLink::testFirmwares() { return false; }
bool CUnitLink::testFlashWriteRead() { return false; }
bool CUnitLink::testModemComm() { return false; }
bool CUnitLink::testTunerComm() { return false; }
bool CUnitLink::testVoltages() { return false; }
