// Lock detection (with the chip's one-time lock-check adjustment) and signal strength.
#include "unitlink/Platform.h"
#include "unitlink/tuner/DemodDriver.h"
#include "unitlink/tuner/TuningMath.h"

namespace unitlink::demod {

namespace {

// The chip flags register 0xBE with 0xFF when its lock check needs other loop settings; they are
// applied once per tuning with the processor briefly held.
void applyLockFix() {
  demodWrite(0xCA, 0x0B);
  demodWrite(0x7F, 0x0C);
  demodWrite(0x78, 0x06);
  demodWrite(kRegProcessorHold, 0x01);
  demodWrite(0x00, 0x01);
  clock().sleepMs(1);
  demodWrite(0x00, 0x00);
  demodWrite(kRegProcessorHold, 0x00);
}

}  // namespace

LockState readLockState() {
  DemodState& state = demodState();
  if (!state.lockFixDone && demodRead(0xBE) == 0xFF) {
    applyLockFix();
    state.lockFixDone = true;
  }
  uint8_t mode = demodRead(0x08);
  uint8_t status = demodRead(0x0D);
  bool locked = (mode & 0x08) ? (status & 0x8F) == 0x8F : (status & 0xF7) == 0xF7;
  return locked ? LOCK_LOCKED : LOCK_NONE;
}

int16_t readSignalStrength() {
  AgcReadings r;
  r.reg5A = tunerRead(0x5A);
  r.reg5F = tunerRead(0x5F);
  r.reg3F = tunerRead(0x3F);
  r.reg77 = tunerRead(0x77);
  r.reg76 = tunerRead(0x76);
  r.reg96 = tunerRead(0x96);
  return signalLevelTenths(r, demodState().tunerFreqMHz);
}

}  // namespace unitlink::demod
