// One row of the test station: a status lamp (grey, green or red) and a caption. A plain row runs
// one device check; the special rows (LEDs, SMS, tuning) derive from it and run in steps.
// Device work goes to the worker, so the window never waits for the unit; a row that is reset
// drops whatever its earlier steps still deliver.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "service/UnitLink.h"
#include "service/Worker.h"

class QHBoxLayout;
class QLabel;

enum enTestStatus : int32_t { TS_PENDING = 0, TS_PASSED = 1, TS_FAILED = 2 };

// A check on the unit, run on the worker: true when it passed.
using TestDelegate = std::function<bool(vestrano::UnitLink&)>;

class TestStatusCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit TestStatusCtrl(const QString& caption = QString(), TestDelegate test = {},
                          QWidget* parent = nullptr);

  virtual void SetStatus(enTestStatus status);
  virtual bool TestFinished() const { return true; }
  enTestStatus GetStatus() const { return m_status; }
  void SetName(const QString& caption);
  // Marks the row whose check runs now.
  void setRunning(bool running);
  bool isRunning() const { return m_running; }
  QString name() const;

  using Verdict = std::function<void(bool passed)>;
  // Runs one step; the row shows its verdict, then `done` gets it on the window thread. Without a
  // check (or a worker) the row fails at once.
  void MakeTest(Verdict done = {});
  // A step or a device call of this row has not answered yet.
  bool isBusy() const { return m_inFlight > 0; }

  // Where the device work goes; the page sets it when the row is added.
  void setWorker(vestrano::Worker* worker) { m_worker = worker; }

  TestDelegate test;

 protected:
  // One step of the check; calls `verdict` once, now or later. The default runs `test` on the
  // worker.
  virtual void step(Verdict verdict);
  // Runs `job` on the worker; `then` gets its result on the window thread unless the row has been
  // reset since. Without a worker `then` is not called and false is returned.
  template <class R>
  bool onDevice(std::function<R(vestrano::UnitLink&)> job, std::function<void(R)> then);
  // Starts `request`, which answers once through the function it is given, on the window thread
  // (a device call, a dialog). The row is busy until then, and `then` gets the answer unless the
  // row has been reset or destroyed since.
  template <class R>
  void awaitAnswer(const std::function<void(std::function<void(R)>)>& request, std::function<void(R)> then);

  QHBoxLayout* rowLayout() const { return m_layout; }
  QLabel* nameLabel() const { return m_nameLabel; }
  enTestStatus m_status = TS_PENDING;

 private:
  QHBoxLayout* m_layout;
  QLabel* m_lamps[3];  // grey, green, red: exactly one visible
  QLabel* m_nameLabel;
  QPointer<vestrano::Worker> m_worker;
  uint64_t m_epoch = 0;  // advanced by every reset
  int m_inFlight = 0;
  bool m_running = false;
};

template <class R>
bool TestStatusCtrl::onDevice(std::function<R(vestrano::UnitLink&)> job, std::function<void(R)> then) {
  if (!m_worker) return false;
  awaitAnswer<R>(
      [this, job = std::move(job)](std::function<void(R)> answer) {
        m_worker->call<R>(this, std::move(job), std::move(answer));
      },
      std::move(then));
  return true;
}

template <class R>
void TestStatusCtrl::awaitAnswer(const std::function<void(std::function<void(R)>)>& request,
                                 std::function<void(R)> then) {
  ++m_inFlight;
  request([self = QPointer<TestStatusCtrl>(this), epoch = m_epoch, then = std::move(then)](R result) {
    if (!self || epoch != self->m_epoch) return;  // gone, or reset: a late answer
    --self->m_inFlight;
    then(std::move(result));
  });
}
