/*
 * Drives live readings through the worker: start tunes the record and starts the timer, and each
 * poll tick asks for one lock-and-level reading. m_inFlight blocks ticks while tuning or a reading
 * is pending. Each reply is checked against the generation taken when it was sent, and stop and
 * start both bump it.
 */
#include "SignalPoller.h"

#include "service/Worker.h"

namespace vestrano {

namespace {
struct Reading {
  bool locked = false;
  float level = 0;
};
}  // namespace

SignalPoller::SignalPoller(Worker& worker, QObject* parent) : QObject(parent), m_worker(worker) {
  connect(&m_timer, &QTimer::timeout, this, &SignalPoller::poll);
}

void SignalPoller::start(const tp_t& record, int intervalMs) {
  stop();
  m_running = true;
  // Ticks wait until the tuning result arrives.
  m_inFlight = true;
  m_skipped = 0;
  const quint64 generation = ++m_generation;
  m_worker.call<bool>(
      this, [record](UnitLink& link) { return link.tuneRecord(record); },
      [this, generation](bool locked) {
        if (generation != m_generation) return;
        m_inFlight = false;
        emit tuned(locked);
      });
  m_timer.start(intervalMs);
}

void SignalPoller::stop() {
  ++m_generation;
  m_timer.stop();
  m_inFlight = false;
  if (m_running) {
    m_running = false;
    emit stopped();
  }
}

void SignalPoller::poll() {
  if (!m_running || m_inFlight) return;
  if (m_worker.pendingRequests() > 0) {
    // The skipped tick is only counted and is not queued.
    ++m_skipped;
    return;
  }
  m_inFlight = true;
  const quint64 generation = m_generation;
  m_worker.call<Reading>(
      this,
      [](UnitLink& link) {
        Reading r;
        r.locked = link.signalLevel(&r.level);
        return r;
      },
      [this, generation](Reading r) {
        if (generation != m_generation) return;
        m_inFlight = false;
        emit reading(r.locked, r.level);
      });
}

}  // namespace vestrano
