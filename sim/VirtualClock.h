// Virtual time for the simulated unit: sleeps advance it at once, each report exchange by the
// modelled USB latency. Safe to read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "unitlink/Platform.h"

namespace sim {

class VirtualClock final : public unitlink::IClock {
 public:
  uint64_t nowMicros() override { return m_now.load(); }
  void sleepMs(unsigned milliseconds) override { advance(uint64_t(milliseconds) * 1000); }
  void advance(uint64_t micros) { m_now.fetch_add(micros); }

 private:
  std::atomic<uint64_t> m_now{1'000'000};
};

}  // namespace sim
