// Construction, lifetime and the host callbacks of the device-access object.
#include "CUnitLink.h"

#include <Poco/Mutex.h>

#include "unitlink/link/Guard.h"
#include "unitlink/link/UnitDevice.h"

using namespace unitlink;

CUnitLink::CUnitLink()
    : device(nullptr),
      callbacks(new ProgressNotify),
      modemState(0),
      ctrlZPending(false),
      demodInitPending(true),
      lock(new Poco::Mutex) {
  device = new UnitDevice(*callbacks);
}

// Does not close the HID device: the process is ending.
CUnitLink::~CUnitLink() {
  delete callbacks;
  delete device;
  delete lock;
}

CUnitLink& CUnitLink::getInstance() {
  static CUnitLink instance;
  return instance;
}

// Shallow copy, pointers included.
CUnitLink& CUnitLink::operator=(const CUnitLink& other) {
  device = other.device;
  callbacks = other.callbacks;
  modemState = other.modemState;
  ctrlZPending = other.ctrlZPending;
  demodInitPending = other.demodInitPending;
  lock = other.lock;
  return *this;
}

// Under the lock like every other call: a callback is never replaced while another thread's
// operation is calling it.
void CUnitLink::setProgressCallback(ProgressCallback fn) {
  guarded(*lock, false, [&] {
    callbacks->progressCallback = std::move(fn);
    return true;
  });
}

void CUnitLink::setModemCallback(ModemCallback fn) {
  guarded(*lock, false, [&] {
    callbacks->modemCallback = std::move(fn);
    return true;
  });
}
