// Tuning: master clock, tuner PLL and filter, the demodulator's register set, symbol rate and
// carrier offset. The order of the accesses is the chip's; none is added or merged.
#include "CUnitLink.h"
#include "unitlink/Platform.h"
#include "unitlink/tuner/DemodDriver.h"
#include "unitlink/tuner/TuningMath.h"

namespace unitlink::demod {

namespace {

// Releases the chip's processor if a previous run left it held.
void releaseHeldProcessor() {
  // Only the value 0x01 counts as held; any other reading leaves the registers untouched.
  if (demodRead(kRegProcessorHold) == 0x01) {
    demodWrite(0x00, 0x00);
    demodWrite(kRegProcessorHold, 0x00);
  }
}

}  // namespace

void selectMasterClock(uint32_t tunerMHz) {
  DemodState& state = demodState();
  MasterClock choice = chooseMasterClock(tunerMHz);
  // The clock is stored in kHz (96 MHz becomes 96000) because tuneChannel reads state.mclkKHz for
  // the 0xA0 code, the symbol-rate word and the offset word.
  state.mclkKHz = choice.mhz * 1000;
  trace("iMclkKHz %lu\n", static_cast<unsigned long>(state.mclkKHz));

  tunerWrite(0x15, tunerRead(0x15) & 0xFE);
  tunerWrite(0x16, choice.tunerSelect);
  tunerWrite(0x17, 0xC1);
  tunerWrite(0x17, 0x81);
  clock().sleepMs(5);
}

void programTunerPll() {
  // This reads the frequency that tuneChannel stored, so tunerFreqMHz must be set before the call.
  uint32_t f = demodState().tunerFreqMHz;
  tunerWrite(0x41, 0x82);

  // For example, 1200 MHz falls in the 1070 row of kPllBands: P and Q are 0x10, and D1 and D2 are
  // 0x0A.
  const PllBand& band = pllBandFor(f);
  uint32_t n1 = pllDivider(f, band.d1, band.m1);
  uint32_t n2 = pllDivider(f, band.d2, band.m2);

  // Bits 8 to 11 of the divider are added to the band base and the low byte follows. With P 0x10
  // and n1 0x1A3, 0x27 gets 0x11 and 0x28 gets 0xA3.
  tunerWrite(0x27, static_cast<uint8_t>(band.p + ((n1 >> 8) & 0x0F)));
  tunerWrite(0x28, static_cast<uint8_t>(n1 & 0xFF));
  tunerWrite(0x29, static_cast<uint8_t>(band.q + ((n2 >> 8) & 0x0F)));
  tunerWrite(0x2A, static_cast<uint8_t>(n2 & 0xFF));
  tunerWrite(0x36, band.d1);
  tunerWrite(0x39, band.d2);

  // Only bit 7 of 0x3D carries highBand; the other bits are read back and kept.
  uint8_t r3d = tunerRead(0x3D) & 0x7F;
  tunerWrite(0x3D, band.highBand ? (r3d | 0x80) : r3d);
  tunerWrite(0x2C, band.d1 == 0x13 ? 0x02 : 0x00);
}

void tuneChannel(uint32_t freqMHz, uint32_t symbolRate, TuneMode mode) {
  DemodState& state = demodState();

  demodWrite(0x07, 0x80);
  demodWrite(0x07, 0x00);
  // Clearing the flag lets readLockState apply its one-time adjustment again for this tuning.
  state.lockFixDone = false;
  releaseHeldProcessor();

  state.carrierOffsetKHz = carrierOffsetKHz(symbolRate);
  // The tuner is set to the channel plus the carrier offset. For 1200 MHz with a 2000 kHz offset,
  // tunerKHz is 1202000.
  uint32_t tunerKHz = freqMHz * 1000 + state.carrierOffsetKHz;

  demodWrite(0x06, 0xE0);
  // The master clock must be chosen before the 0xA0 write and before the symbol-rate word, both of
  // which use state.mclkKHz.
  selectMasterClock(tunerKHz / 1000);
  demodWrite(0xA0, demodClockCode(state.mclkKHz));
  demodWrite(0x06, 0x00);
  clock().sleepMs(10);

  // The frequency is rounded to the nearest MHz: 1202000 gives 1202 and 1202600 gives 1203.
  // programTunerPll reads this value.
  state.tunerFreqMHz = static_cast<uint16_t>((tunerKHz + 500) / 1000);

  tunerWrite(0x5B, 0x4C);
  tunerWrite(0x5C, 0x54);
  programTunerPll();
  tunerWrite(0x40, lowPassFilterMHz(symbolRate, state.carrierOffsetKHz));
  tunerWrite(0x00, 0x01);
  tunerWrite(0x00, 0x00);

  // The processor stays held while the register table, symbol rate and offset are written, and is
  // released in reverse order at the end.
  demodWrite(kRegProcessorHold, 0x01);
  demodWrite(0x00, 0x01);
  for (const RegisterValue& rv : kTuningRegisterTable) demodWrite(rv.reg, rv.value);

  demodClearBits(0x4D, 0xFD);
  demodClearBits(0x08, 0x7F);
  demodSetBits(0xC9, 0x08);

  demodWrite(0xC3, 0x08);
  demodWrite(0xC8, symbolRateRangeCode(symbolRate));
  demodWrite(0xC4, 0x08);
  demodWrite(0xC7, 0x00);

  // One two-byte write from register 0x61: [0x61] = W low byte, [0x62] = W high byte.
  uint16_t w = symbolRateWord(symbolRate, state.mclkKHz);
  const uint8_t wordBytes[2] = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
  CUnitLink::getInstance().i2cSetReg(kDemodAddress, 0x61, wordBytes, 2);

  demodClearBits(0x76, 0x7F);

  uint8_t r08 = demodRead(0x08);
  // DVB-S clears bit 2 and sets bit 6 of 0x08; DVB-S2 sets both bits (0x44).
  if (mode == MODE_DVBS) {
    demodWrite(0x08, static_cast<uint8_t>((r08 & 0xFB) | 0x40));
    demodWrite(0xE0, 0xF8);
  } else {
    demodWrite(0x08, static_cast<uint8_t>(r08 | 0x44));
  }

  uint16_t o = carrierOffsetWord(static_cast<int32_t>(state.carrierOffsetKHz), state.mclkKHz);
  // The high byte goes to 0x5F before the low byte goes to 0x5E.
  demodWrite(0x5F, static_cast<uint8_t>(o >> 8));
  demodWrite(0x5E, static_cast<uint8_t>(o & 0xFF));

  demodWrite(0x00, 0x00);
  demodWrite(kRegProcessorHold, 0x00);
  clock().sleepMs(20);

  // After the 20 ms settle, 0x5B and 0x5C get new values in place of the 0x4C and 0x54 written
  // before the PLL.
  tunerWrite(0x5B, 0xBC);
  tunerWrite(0x5C, 0xF4);
}

}  // namespace unitlink::demod
