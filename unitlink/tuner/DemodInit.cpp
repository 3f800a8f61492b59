// Chip identification and initialisation with the microcode download.
#include "CUnitLink.h"
#include "unitlink/Platform.h"
#include "unitlink/tuner/DemodDriver.h"
#include "unitlink/tuner/DemodTables.h"
#include "unitlink/tuner/Microcode.h"

namespace unitlink::demod {

namespace {

// This start sequence runs twice in demodInit: before identification and again before the setup
// table. Each write goes through the repeater, and the block ends with a 10 ms wait.
void tunerStartBlock() {
  tunerWrite(0x10, 0xFB);
  tunerWrite(0x11, 0x01);
  tunerWrite(0x07, 0x7D);
  clock().sleepMs(10);
}

}  // namespace

DemodId identifyDemod() {
  uint8_t id0 = demodRead(0x00);
  uint8_t id1 = demodRead(0x01);
  uint8_t id2 = demodRead(0x02);
  uint8_t idB2 = demodRead(kRegProcessorHold);

  if (id2 != 0) return DEMOD_UNKNOWN;
  // Bit 0 of register 0 is ignored, so 0xE8 and 0xE9 both match.
  uint8_t id = id0 & 0xFE;
  // The RS6000 also needs register 1 to read 0xA0 or 0xA1 and the top two bits of 0xB2 to be set.
  // The RS6000B is recognised by register 0 alone.
  if ((id1 == 0xA0 || id1 == 0xA1) && (idB2 & 0xC0) == 0xC0 && id == 0xE8) {
    trace("\tChip ID = [RS6000]!\n");
    return DEMOD_RS6000;
  }
  if (id == 0xE2) {
    trace("\tChip ID = [RS6000B]!\n");
    return DEMOD_RS6000B;
  }
  return DEMOD_UNKNOWN;
}

int demodInit() {
  tunerWrite(0x04, 0x01);
  tunerWrite(0x04, 0x00);
  clock().sleepMs(1);
  // demodClearBits takes the mask of bits to keep, so 0xFE clears only bit 0.
  demodClearBits(0x04, 0xFE);
  tunerStartBlock();
  demodSetBits(0x08, 0x01);
  demodClearBits(0x0B, 0xFE);

  DemodId id = identifyDemod();
  // An RS6000 is identified but still refused with kInitWrongChip.
  if (id != DEMOD_RS6000B) {
    // This prints the enum value, for example 0x07 for DEMOD_RS6000 or 0x0A when the chip is
    // unknown.
    trace("UNKNOWN/UNEXPECTED/UNSUPPORTED DEMOD ID /0x%02X/\n", unsigned(id));
    return kInitWrongChip;
  }

  // A processor left held by an earlier run is released before the reset pulse on register 0x07.
  if (demodRead(kRegProcessorHold) == 0x01) {
    demodWrite(0x00, 0x00);
    demodWrite(kRegProcessorHold, 0x00);
  }
  demodWrite(0x07, 0x80);
  demodWrite(0x07, 0x00);
  clock().sleepMs(1);
  demodSetBits(0x08, 0x01);
  clock().sleepMs(1);

  tunerWrite(0x15, 0x6C);
  tunerWrite(0x2B, 0x1E);
  tunerStartBlock();
  for (const RegisterValue& rv : kTunerSetupTable) tunerWrite(rv.reg, rv.value);

  demodWrite(0x07, 0xE0);
  demodWrite(0x07, 0x00);

  // The chip's processor is held while its microcode streams in, 32 bytes per frame.
  const MicrocodeImage& microcode = activeMicrocode();
  demodWrite(kRegProcessorHold, 0x01);
  // Every frame targets the same data port, and block k starts at byte k * kMicrocodeBlockSize of
  // the image.
  for (std::size_t block = 0; block < kMicrocodeBlocks; ++block)
    CUnitLink::getInstance().i2cSetReg(kDemodAddress, kRegMicrocodeData, &microcode[block * kMicrocodeBlockSize],
                                       kMicrocodeBlockSize);
  demodWrite(kRegProcessorHold, 0x00);

  demodClearBits(0x4D, 0xFD);
  // The result is 0 whenever the chip is right, because failed register accesses are not reported.
  return 0;
}

}  // namespace unitlink::demod
