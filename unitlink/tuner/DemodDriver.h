// PC-side driver of the demodulator (I2C 0xD2) and of its tuner section (I2C 0x58, reached
// through the demodulator's repeater). Every register access is one USB frame through the
// singleton's I2C bridge, so these run under the unit lock taken by the public operation.
// Failed accesses are not reported: a write is lost, a read gives 0.
#pragma once

#include <cstdint>

namespace unitlink::demod {

inline constexpr uint8_t kDemodAddress = 0xD2;
inline constexpr uint8_t kTunerAddress = 0x58;

// Repeater register of the demodulator and the values that open it for one tuner transfer.
inline constexpr uint8_t kRegRepeater = 0x03;
inline constexpr uint8_t kRepeaterOpenWrite = 0x11;
inline constexpr uint8_t kRepeaterOpenRead = 0x12;

// Microcode data port and the processor hold register.
inline constexpr uint8_t kRegMicrocodeData = 0xB0;
inline constexpr uint8_t kRegProcessorHold = 0xB2;

enum DemodId : int { DEMOD_RS6000 = 7, DEMOD_RS6000B = 9, DEMOD_UNKNOWN = 10 };
enum LockState : int { LOCK_NONE = 1, LOCK_LOCKED = 2 };
enum TuneMode : uint8_t { MODE_DVBS = 0x40, MODE_DVBS2 = 0x41 };

inline constexpr int kInitWrongChip = -6;

// Process-wide driver state (the library drives one unit); touched only under the unit lock.
struct DemodState {
  uint32_t mclkKHz = 96000;
  uint16_t tunerFreqMHz = 0;
  uint32_t carrierOffsetKHz = 0;
  bool lockFixDone = false;
};
DemodState& demodState();
// What an initialisation starts from.
void resetDemodState();

void demodWrite(uint8_t reg, uint8_t value);
uint8_t demodRead(uint8_t reg);
void demodSetBits(uint8_t reg, uint8_t bits);
void demodClearBits(uint8_t reg, uint8_t keepMask);
void tunerWrite(uint8_t reg, uint8_t value);
uint8_t tunerRead(uint8_t reg);

DemodId identifyDemod();
int demodInit();
void tuneChannel(uint32_t freqMHz, uint32_t symbolRate, TuneMode mode);
void selectMasterClock(uint32_t tunerMHz);
void programTunerPll();
LockState readLockState();
int16_t readSignalStrength();

}  // namespace unitlink::demod
