// The simulated unit: answers the reports of the USB protocol the way the unit's firmware does.
// The core here owns the transport side (reply queue, recording, faults), the flash and the
// output lines; each group of commands is handled by a peripheral (bootloader, UART bridge with
// the modem, I2C bus with the demodulator, ADC) attached to the unit.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "CUnitLink.h"
#include "sim/SimFlash.h"
#include "sim/VirtualClock.h"
#include "unitlink/link/Commands.h"

namespace sim {

class SimUnit;

// Handles a group of command codes.
class SimPeripheral {
 public:
  virtual ~SimPeripheral() = default;
  virtual bool accepts(uint8_t command) const = 0;
  // Called with the unit's lock held; answers with unit.queueReply().
  virtual void handle(const unitlink::Request& request, SimUnit& unit) = 0;
  // The output-line word changed (modem power lines, LEDs).
  virtual void onLines(uint32_t /*before*/, uint32_t /*after*/, SimUnit& /*unit*/) {}
};

struct SimRegion {
  uint8_t type;      // 1 program memory, 2 EEPROM, 3 configuration words, 0xFF end
  uint32_t address;
  uint32_t size;     // in addresses
};

struct SimProfile {
  int family = 1;
  int bytesPerPacket = 56;
  std::vector<SimRegion> regions{{1, 0x1000, 0x1F000}};
  bool extendedQuery = true;
  uint16_t bootloaderVersion = 0x0104;
  uint16_t firmwareVersion = 0x0207;
  uint32_t signatureAddress = 0x1006;
  std::array<unsigned char, 2> signatureValue{0x55, 0xAA};
  uint32_t erasePageSize = 1024;
};

enum class Direction { ToUnit, FromUnit };

struct RecordedReport {
  Direction direction;
  std::vector<unsigned char> bytes;  // requests with their report id byte, replies as read
  uint64_t atMicros;

  uint8_t command() const { return direction == Direction::ToUnit ? bytes.at(1) : bytes.at(0); }
};

struct SimFaults {
  bool silent = false;               // requests are accepted, nothing is answered
  bool wrongReplyCode = false;       // every reply carries command code 0x55
  // -1 on every call once this many requests were accepted since the unit was made
  // (requestCount() + k: unplugged after k more requests).
  std::optional<uint64_t> unplugAfterReports;
  uint32_t failProgramStart = 0;     // programming into [start, end) leaves the flash untouched
  uint32_t failProgramEnd = 0;
};

class SimUnit {
 public:
  explicit SimUnit(SimProfile profile = {}, std::shared_ptr<VirtualClock> clock = nullptr);

  // Transport side (the backend).
  int write(const unsigned char* data, std::size_t length);
  int read(unsigned char* data, std::size_t length);
  // A read that waits up to `milliseconds` for a reply: with none queued, the virtual clock moves
  // on by the whole wait (no reply can arrive meanwhile: the unit answers as it takes a request).
  int readTimeout(unsigned char* data, std::size_t length, int milliseconds);
  bool plugged() const;
  void setPlugged(bool plugged);

  // Peripherals and their helpers.
  void attach(std::shared_ptr<SimPeripheral> peripheral);
  void queueReply(const unitlink::Reply& reply);
  void queueReply(const unsigned char* data, std::size_t length);
  VirtualClock& clock() { return *m_clock; }
  std::shared_ptr<VirtualClock> sharedClock() { return m_clock; }

  // Modelled USB latency per report (default 1 ms).
  void setLatencyMicros(uint64_t micros) { m_latencyMicros = micros; }

  // State for tests and peripherals. Callers outside a handler take lock() first when another
  // thread may be talking to the unit.
  std::recursive_mutex& mutex() { return m_mutex; }
  SimProfile& profile() { return m_profile; }
  SimFlash& flash() { return m_flash; }
  SimFaults& faults() { return m_faults; }
  uint32_t lines() const {
    std::lock_guard guard(m_mutex);
    return m_lines;
  }
  LedState led1() const;
  LedState led2() const;
  const std::vector<RecordedReport>& reports() const { return m_reports; }
  std::vector<RecordedReport> requests(uint8_t command) const;
  void clearReports() { m_reports.clear(); }
  uint64_t requestCount() const { return m_requestCount; }

  // Program into flash unless the fault switch covers the address.
  bool programFlash(uint32_t address, const unsigned char* data, uint32_t length);

 private:
  int takeReply(unsigned char* data, std::size_t length, uint64_t emptyWaitMicros);
  void dispatch(const unitlink::Request& request);
  void setLines(const unitlink::Request& request);
  bool unpluggedNow() const;

  mutable std::recursive_mutex m_mutex;
  SimProfile m_profile;
  std::shared_ptr<VirtualClock> m_clock;
  SimFlash m_flash;
  SimFaults m_faults;
  std::vector<std::shared_ptr<SimPeripheral>> m_peripherals;
  std::deque<unitlink::Reply> m_replies;
  std::vector<RecordedReport> m_reports;
  uint64_t m_requestCount = 0;
  uint64_t m_latencyMicros = 1000;
  uint32_t m_lines = 0;
  bool m_plugged = true;
};

// Backend that opens the simulated unit when it is plugged in.
class SimBackend final : public unitlink::IHidBackend {
 public:
  explicit SimBackend(std::shared_ptr<SimUnit> unit) : m_unit(std::move(unit)) {}
  std::unique_ptr<unitlink::IHidDevice> open(uint16_t vendorId, uint16_t productId) override;

 private:
  std::shared_ptr<SimUnit> m_unit;
};

}  // namespace sim
