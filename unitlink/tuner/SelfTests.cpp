// Factory self-test jobs.
#include <Poco/Mutex.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CUnitLink.h"
#include "unitlink/Platform.h"
#include "unitlink/link/Guard.h"
#include "unitlink/tuner/DemodDriver.h"
#include "unitlink/tuner/Voltages.h"

using namespace unitlink;

namespace {

constexpr unsigned short kExpectedBootloader = 0x0401;
constexpr unsigned short kExpectedFirmware = 0x0501;

constexpr unsigned kFlashTestAddress = 0x1F800;
constexpr std::size_t kFlashTestSize = 1024;

// Bytes 0..511 erased (0xFF); byte i from 512 on is (i - 91) mod 256, so byte 512 is 0xA5.
std::vector<unsigned char> flashTestPattern() {
  std::vector<unsigned char> pattern(kFlashTestSize, 0xFF);
  // The loop starts at byte 512. At the end, byte 1023 becomes (1023 - 91) & 0xFF = 0xA4.
  for (std::size_t i = kFlashTestSize / 2; i < kFlashTestSize; ++i)
    pattern[i] = static_cast<unsigned char>((i - 91) & 0xFF);
  return pattern;
}

}  // namespace

// Runs one job under the unit lock. A job value not listed falls out of the switch and fails.
bool CUnitLink::makeTest(TestJob job) {
  return guarded(*lock, false, [&] {
    switch (job) {
      case TEST_USB_CONN:
        // The connection job drops the link and reconnects; its result is whatever connect
        // returns.
        disconnect();
        return connect(false);
      case TEST_FIRMWARES:
        return testFirmwares();
      case TEST_FLASH_WRITE_READ:
        return testFlashWriteRead();
      case TEST_MODEM_COMM:
        return testModemComm();
      case TEST_VOLTAGES:
        return testVoltages();
      case TEST_TUNER_COMM:
        return testTunerComm();
    }
    return false;
  });
}

bool CUnitLink::testFirmwares() {
  // Both versions must equal the expected constants exactly. Any other pair fails before the modem
  // is used.
  if (bootloaderVersion() != kExpectedBootloader || firmwareVersion() != kExpectedFirmware) return false;
  // Only exercises the modem path; its answer does not decide the job.
  sendATCmd("AT^CURC=0", 24);
  return true;
}

// Writes the 1024-byte pattern, then reads the same count back from the same address and compares
// every byte. A failed write or read fails the job.
bool CUnitLink::testFlashWriteRead() {
  const std::vector<unsigned char> pattern = flashTestPattern();
  if (!writeBinary(pattern, kFlashTestAddress)) return false;
  std::vector<unsigned char> readBack(pattern.size());
  if (!readBinary(kFlashTestAddress, static_cast<unsigned>(readBack.size()), readBack)) return false;
  return readBack == pattern;
}

bool CUnitLink::testModemComm() {
  std::string discarded;
  // Whatever rcvATCmd returns is read into a string that is then ignored. After a two-second wait,
  // only the ATE0 exchange decides the result.
  rcvATCmd(discarded, 2);
  trace("testModemComm()\n");
  unitlink::clock().sleepMs(2000);
  return sendATCmd("ATE0", 21);
}

bool CUnitLink::testTunerComm() {
  demod::DemodId id = demod::identifyDemod();
  // Only these two demodulator identities pass; any other identity fails the job.
  if (id != demod::DEMOD_RS6000 && id != demod::DEMOD_RS6000B) return false;
  trace("testTunerComm() id=%d\n", int(id));
  return true;
}

// A channel the reply leaves out stays NaN and fails its range.
bool CUnitLink::testVoltages() {
  float volts[4];
  volts[0] = volts[1] = volts[2] = volts[3] = std::numeric_limits<float>::quiet_NaN();
  if (!readVoltages(*device, volts)) return false;
  // Channel 2 has no pass range, so voltageInRange always passes it and only channels 0, 1 and 3
  // can fail.
  for (std::size_t channel = 0; channel < kAdcChannels.size(); ++channel)
    if (!voltageInRange(kAdcChannels[channel], volts[channel])) return false;
  return true;
}
