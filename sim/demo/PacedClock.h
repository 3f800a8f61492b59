// Virtual time that wall time keeps pace with: the simulated unit advances its virtual clock by
// the modelled USB latency per report and sleeps advance it at once; every reading of this clock
// first waits until as much wall time has passed since its creation as virtual time has. Callers
// thus see the delays of a real unit while the simulated peripherals keep one consistent time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "sim/VirtualClock.h"

namespace sim::demo {

class PacedClock final : public unitlink::IClock {
 public:
  explicit PacedClock(std::shared_ptr<VirtualClock> time);

  uint64_t nowMicros() override;
  void sleepMs(unsigned milliseconds) override;

 private:
  void keepPace();

  std::shared_ptr<VirtualClock> m_time;
  const uint64_t m_virtualStart;
  const std::chrono::steady_clock::time_point m_wallStart;
};

}  // namespace sim::demo
