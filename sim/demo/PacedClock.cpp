/*
 * Makes each reading or sleep of the shared virtual clock wait until wall time catches up.
 */
#include "sim/demo/PacedClock.h"

#include <thread>

namespace sim::demo {

PacedClock::PacedClock(std::shared_ptr<VirtualClock> time)
    : m_time(std::move(time)),
      m_virtualStart(m_time->nowMicros()),
      m_wallStart(std::chrono::steady_clock::now()) {}

uint64_t PacedClock::nowMicros() {
  keepPace();
  return m_time->nowMicros();
}

void PacedClock::sleepMs(unsigned milliseconds) {
  m_time->sleepMs(milliseconds);
  keepPace();
}

void PacedClock::keepPace() {
  // With virtual time 5 ms past its start, this waits until 5 ms of wall time have passed; it does
  // not wait when wall time is already ahead.
  const uint64_t ahead = m_time->nowMicros() - m_virtualStart;
  std::this_thread::sleep_until(m_wallStart + std::chrono::microseconds(ahead));
}

}  // namespace sim::demo
