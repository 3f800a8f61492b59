// A HID backend whose unit says whatever the fuzzer's input says, on a virtual clock so that
// every time budget of the library runs out in microseconds of real time.
//
// Each read takes one control byte c from the input:
//   0xFF       the device is gone (-1)
//   0x00..0x1F nothing to read (0), as does an exhausted input
//   otherwise  a reply: byte 0 echoes the last request's command (c < 0x80) or is the next input
//              byte (c >= 0x80); then c & 0x3F input bytes from byte 1 on; the rest is 0
// Writes are always accepted.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "unitlink/Platform.h"

namespace fuzz {

class VirtualClock final : public unitlink::IClock {
 public:
  uint64_t nowMicros() override { return m_now; }
  void sleepMs(unsigned milliseconds) override { m_now += uint64_t(milliseconds) * 1000; }
  void advance(uint64_t micros) { m_now += micros; }

 private:
  uint64_t m_now = 1'000'000;
};

class FuzzedUnit {
 public:
  explicit FuzzedUnit(std::shared_ptr<VirtualClock> clock) : m_clock(std::move(clock)) {}

  void feed(const uint8_t* data, std::size_t size) { m_input = ByteStream(data, size); }

  int write(const unsigned char* data, std::size_t length) {
    m_clock->advance(1000);
    if (length > 1) m_lastCommand = data[1];
    return int(length);
  }

  // An empty poll costs 2 ms, so that a 40 ms budget runs out in 20 polls.
  int read(unsigned char* data, std::size_t length) {
    m_clock->advance(2000);
    if (m_input.empty()) return 0;
    const uint8_t control = m_input.next();
    if (control == 0xFF) return -1;
    if (control < 0x20) return 0;
    std::array<unsigned char, 64> reply{};
    reply[0] = control < 0x80 ? m_lastCommand : m_input.next();
    const std::vector<uint8_t> body = m_input.take(control & 0x3F);
    std::copy(body.begin(), body.end(), reply.begin() + 1);
    const std::size_t n = std::min(length, reply.size());
    std::memcpy(data, reply.data(), n);
    return int(n);
  }

 private:
  std::shared_ptr<VirtualClock> m_clock;
  ByteStream m_input{nullptr, 0};
  unsigned char m_lastCommand = 0;
};

class FuzzedBackend final : public unitlink::IHidBackend {
 public:
  explicit FuzzedBackend(std::shared_ptr<FuzzedUnit> unit) : m_unit(std::move(unit)) {}

  std::unique_ptr<unitlink::IHidDevice> open(uint16_t, uint16_t) override {
    return std::make_unique<Device>(m_unit);
  }

 private:
  class Device final : public unitlink::IHidDevice {
   public:
    explicit Device(std::shared_ptr<FuzzedUnit> unit) : m_unit(std::move(unit)) {}
    int setNonblocking(int) override { return 0; }
    int write(const unsigned char* data, std::size_t length) override { return m_unit->write(data, length); }
    int read(unsigned char* data, std::size_t length) override { return m_unit->read(data, length); }

   private:
    std::shared_ptr<FuzzedUnit> m_unit;
  };

  std::shared_ptr<FuzzedUnit> m_unit;
};

}  // namespace fuzz
