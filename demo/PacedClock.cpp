/*
 * Keeps wall time in step with the shared virtual clock: each reading, and each sleep after it
 * advances virtual time, blocks until as much wall time has passed since the pace start as virtual
 * time has.
 */
#include "demo/PacedClock.h"

#include <thread>

namespace demounit {

PacedClock::PacedClock(std::shared_ptr<sim::VirtualClock> time, Wall wall)
    : m_time(std::move(time)), m_wall(std::move(wall)) {
  if (!m_wall.now) m_wall.now = [] { return WallClock::now(); };
  if (!m_wall.sleepUntil)
    m_wall.sleepUntil = [](WallClock::time_point t) { std::this_thread::sleep_until(t); };
  m_virtualStart = m_time->nowMicros();
  m_wallStart = m_wall.now();
}

uint64_t PacedClock::nowMicros() {
  keepPace();
  return m_time->nowMicros();
}

void PacedClock::sleepMs(unsigned milliseconds) {
  m_time->sleepMs(milliseconds);
  keepPace();
}

void PacedClock::keepPace() {
  WallClock::time_point due;
  {
    std::lock_guard guard(m_mutex);
    const auto ahead = std::chrono::microseconds(m_time->nowMicros() - m_virtualStart);
    due = m_wallStart + ahead;
    const auto late = m_wall.now() - due;
    // For example, with 5 ms virtual and 30 ms wall elapsed, it is 25 ms late, so the start moves
    // 5 ms later and only 20 ms stays as credit.
    if (late > kMaxCredit) m_wallStart += std::chrono::duration_cast<WallClock::duration>(late - kMaxCredit);
  }
  m_wall.sleepUntil(due);
}

}  // namespace demounit
