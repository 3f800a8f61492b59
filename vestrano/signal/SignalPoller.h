// Live signal readings for aligning a dish: tunes a transponder on the worker, then reads lock
// and level at a steady pace. One reading is in flight at a time, and a tick is skipped while any
// other request waits on the worker, so every other device job comes first. Results that arrive
// after stop() (or after a new start) are dropped.
#pragma once

#include <QObject>
#include <QTimer>

#include "unitlink/CUnitLink.h"

namespace vestrano {

class Worker;

class SignalPoller : public QObject {
  Q_OBJECT
 public:
  explicit SignalPoller(Worker& worker, QObject* parent = nullptr);

  void start(const tp_t& record, int intervalMs = 500);
  void stop();
  bool isRunning() const { return m_running; }
  int skippedTicks() const { return m_skipped; }

  // One tick of the timer (public for tests driven by a virtual clock).
  void poll();

 signals:
  void tuned(bool locked);
  void reading(bool locked, float levelDbm);
  void stopped();

 private:
  Worker& m_worker;
  QTimer m_timer;
  bool m_running = false;
  bool m_inFlight = false;
  quint64 m_generation = 0;
  int m_skipped = 0;
};

}  // namespace vestrano
