// Public tuning operations: tune a transponder record, report lock and signal strength.
#include <Poco/Mutex.h>

#include "CUnitLink.h"
#include "unitlink/Platform.h"
#include "unitlink/link/Guard.h"
#include "unitlink/tuner/DemodDriver.h"
#include "unitlink/tuner/Microcode.h"

using namespace unitlink;
using namespace unitlink::demod;

namespace {
// This bit of record.flags selects DVB-S2; a clear bit selects DVB-S.
constexpr uint8_t kFlagDvbS2 = 0x08;
// Up to four checks 500 ms apart, so a tune gives up after about 2 s.
constexpr int kLockChecks = 4;
constexpr unsigned kLockCheckIntervalMs = 500;
}  // namespace

bool CUnitLink::tune(tp_t& record) {
  // Initialisation, tuning and the lock checks all run under *lock through guarded.
  return guarded(*lock, false, [&] {
    if (demodInitPending) {
      // Initialisation is deferred to the first tune. resetDemodState puts the clock and the
      // lock-fix flag back to their defaults before each attempt.
      resetDemodState();
      // A failed initialisation keeps the flag, so the next tune tries again.
      if (demodInit() != 0) return false;
      demodInitPending = false;
    }

    trace("tune freq=%d kHz, sr=%d\n", int(record.frequency), int(record.symbolRate));
    tuneChannel(record.frequency, record.symbolRate, (record.flags & kFlagDvbS2) ? MODE_DVBS2 : MODE_DVBS);

    for (int check = 0; check < kLockChecks; ++check) {
      // The first check comes only after a full interval, and the first locked reading ends the
      // wait.
      unitlink::clock().sleepMs(kLockCheckIntervalMs);
      LockState state = readLockState();
      trace("tuner lock_state=%d\n", int(state));
      if (state == LOCK_LOCKED) return true;
    }
    return false;
  });
}

bool CUnitLink::signalStatus(float* strength) {
  return guarded(*lock, false, [&] {
    // This read may also apply the one-time lock adjustment if tune's checks did not.
    LockState state = readLockState();
    int16_t level = readSignalStrength();
    // level is in tenths, so -452 becomes -45.2.
    float dBm = static_cast<float>(level / 10.0);
    trace("LOCK /lock_state %d/, quality %.1f /strength %.1f/\n", int(state), 0.0, level / 10.0);
    // strength may be null; the lock state is returned either way.
    if (strength) *strength = dBm;
    return state == LOCK_LOCKED;
  });
}

bool CUnitLink::loadDemodMicrocode(const std::string& path) {
  // This takes the same lock as tune, so a load never overlaps an initialisation that streams the
  // microcode.
  return guarded(*lock, false, [&] { return loadMicrocodeFile(path); });
}
