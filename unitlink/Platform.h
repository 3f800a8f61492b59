// What the library needs from its surroundings, each replaceable at run time: the HID backend
// (hidapi by default), the clock behind every wait and time budget (real time by default) and
// the sink of the diagnostic trace lines (standard output by default).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "unitlink/Export.h"

namespace unitlink {

// An open HID device with hidapi's semantics. Destroying it closes the device.
class UNITLINK_API IHidDevice {
 public:
  virtual ~IHidDevice();
  virtual int setNonblocking(int nonblock) = 0;
  // -1 error (device gone), 0 nothing written, n bytes written
  virtual int write(const unsigned char* data, std::size_t length) = 0;
  // -1 error (device gone), 0 nothing available, n bytes read
  virtual int read(unsigned char* data, std::size_t length) = 0;
  // As read(), but waits up to `milliseconds` for a report to arrive (hidapi's hid_read_timeout).
  // A backend that cannot wait polls once.
  virtual int readTimeout(unsigned char* data, std::size_t length, int milliseconds);
};

class UNITLINK_API IHidBackend {
 public:
  virtual ~IHidBackend();
  // Null when no such device can be opened.
  virtual std::unique_ptr<IHidDevice> open(uint16_t vendorId, uint16_t productId) = 0;
  // The device that `unit` names (a node or a port path, as CUnitLink::chooseUnit takes it), null
  // when it is not there. `identity` tells this plug of the device from any later one in the same
  // place: empty, it is filled with the device found; set, only that same device is opened. A
  // backend that cannot tell devices apart opens none.
  virtual std::unique_ptr<IHidDevice> openUnit(uint16_t vendorId, uint16_t productId, const std::string& unit,
                                               std::string& identity);
};

class UNITLINK_API IClock {
 public:
  virtual ~IClock();
  virtual uint64_t nowMicros() = 0;
  virtual void sleepMs(unsigned milliseconds) = 0;
};

// Backend of hidapi (hidraw). Always available.
UNITLINK_API std::shared_ptr<IHidBackend> hidapiBackend();
// Real time: Poco::Timestamp and a thread sleep.
UNITLINK_API std::shared_ptr<IClock> systemClock();

// Chooses the backend and clock used from the next operation on; null restores the default.
UNITLINK_API void setHidBackend(std::shared_ptr<IHidBackend> backend);
UNITLINK_API void setClock(std::shared_ptr<IClock> clock);
UNITLINK_API IHidBackend& hidBackend();
UNITLINK_API IClock& clock();

// Trace lines (already formatted, with their own line ends). Null restores standard output.
using TraceSink = std::function<void(const char* text)>;
UNITLINK_API void setTraceSink(TraceSink sink);
// printf-style trace line through the current sink.
UNITLINK_API void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace unitlink
