// Virtual time that wall time keeps pace with: the simulated unit advances its virtual clock by
// the modelled USB latency per report and sleeps advance it at once; every reading of this clock
// first waits until as much wall time has passed since the pace was set as virtual time has.
// Callers thus see the delays of a real unit while the simulated peripherals keep one consistent
// time.
//
// Wall time that runs on while virtual time stands still (the program idle, host work between
// reports) is not banked beyond a few milliseconds: a job that starts later is paced from its own
// start, not run at full speed until virtual time has caught up.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "sim/VirtualClock.h"

namespace demounit {

class PacedClock final : public unitlink::IClock {
 public:
  using WallClock = std::chrono::steady_clock;
  // Wall time as the pacing sees it: the steady clock and a real sleep unless a test replaces them.
  struct Wall {
    std::function<WallClock::time_point()> now;
    std::function<void(WallClock::time_point)> sleepUntil;
  };
  // Wall time running ahead of virtual time by up to this much is kept as credit (it absorbs the
  // jitter of sleeps and host work between reports); beyond it the pace is set anew.
  static constexpr std::chrono::microseconds kMaxCredit{20'000};

  explicit PacedClock(std::shared_ptr<sim::VirtualClock> time, Wall wall = {});

  uint64_t nowMicros() override;
  void sleepMs(unsigned milliseconds) override;

 private:
  void keepPace();

  std::shared_ptr<sim::VirtualClock> m_time;
  Wall m_wall;
  std::mutex m_mutex;  // guards the pace below; the library and the worker may read the clock
  uint64_t m_virtualStart;
  WallClock::time_point m_wallStart;
};

}  // namespace demounit
