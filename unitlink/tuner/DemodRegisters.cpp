// Register access of the demodulator and its tuner section, and the driver's state.
#include "CUnitLink.h"
#include "unitlink/tuner/DemodDriver.h"

namespace unitlink::demod {

DemodState& demodState() {
  static DemodState state;
  return state;
}

void resetDemodState() {
  DemodState& s = demodState();
  s.mclkKHz = 96000;
  s.carrierOffsetKHz = 0;
  s.lockFixDone = false;
}

void demodWrite(uint8_t reg, uint8_t value) { CUnitLink::getInstance().i2cSetReg(kDemodAddress, reg, &value, 1); }

uint8_t demodRead(uint8_t reg) {
  uint8_t value = 0;
  CUnitLink::getInstance().i2cGetReg(kDemodAddress, reg, &value, 1, 0);
  return value;
}

void demodSetBits(uint8_t reg, uint8_t bits) { demodWrite(reg, demodRead(reg) | bits); }

void demodClearBits(uint8_t reg, uint8_t keepMask) { demodWrite(reg, demodRead(reg) & keepMask); }

// Each repeater opening covers exactly one tuner transfer.
void tunerWrite(uint8_t reg, uint8_t value) {
  demodWrite(kRegRepeater, kRepeaterOpenWrite);
  CUnitLink::getInstance().i2cSetReg(kTunerAddress, reg, &value, 1);
}

uint8_t tunerRead(uint8_t reg) {
  demodWrite(kRegRepeater, kRepeaterOpenRead);
  uint8_t value = 0;
  CUnitLink::getInstance().i2cGetReg(kTunerAddress, reg, &value, 1, 0);
  return value;
}

}  // namespace unitlink::demod
