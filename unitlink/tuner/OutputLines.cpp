// Output lines and LEDs. (stub: to be implemented)
#include "CUnitLink.h"

bool CUnitLink::setPIOs(const unsigned char[4], const unsigned char[4]) { return false; }
bool CUnitLink::updateLeds(LedState, LedState) { return false; }
