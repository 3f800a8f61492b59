// The program's one device thread. Requests are queued from any thread and executed in order;
// between requests a connected unit is kept alive (LED heartbeat, modem bring-up, SIM polling).
// Every report is delivered as a signal on the thread that owns the worker.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "unitlink/Platform.h"
#include "service/RequestQueue.h"
#include "service/UnitLink.h"
#include "service/WorkerTypes.h"
#include "service/log/LogMsg.h"

namespace vestrano {

// Options of Worker::call (outside the class: a default argument may not use the default member
// initializers of a class nested in the one being defined).
struct WorkerCallOptions {
  QString label;  // shown while it runs (closing, busy messages)
};

class Worker : public QObject {
  Q_OBJECT

 public:
  // `clock` measures the worker's own times (LED phases, the AT receive window, the wait before
  // connecting). Null: real time, idling on the queue. A given clock is also idled on: each idle
  // tick is one sleep of that clock, so a virtual clock runs the idle work at its own pace.
  explicit Worker(UnitLink& link = UnitLink::getInstance(), std::shared_ptr<unitlink::IClock> clock = nullptr,
                  QObject* parent = nullptr);
  ~Worker() override;

  void start();
  // Disconnects the unit, takes no more requests and returns once the last one has run.
  void stop();
  // The same without waiting: `stopped` is emitted once the thread has ended. With
  // dropWaiting the requests not yet started are dropped, so only the running one ends first.
  void stopLater(bool dropWaiting);
  bool isStopping() const { return m_stopped; }
  // What the worker is doing right now for a request (its label or type name); empty when idle.
  QString runningJob() const;

  // Requests; callable from any thread, dropped after stop().
  void connect();
  void disconnect();
  void getFwVersion();
  void getSimStatus();
  void resetModem();
  void readLog();
  void clearLog();
  void updateFirmware(const QString& fileName);
  void sslStoreCertificate(const QString& fileName, CertType type);
  void sendATCmd(const QString& cmd);
  void recvAT(uint32_t timeout100ms);

  // Wraps every request (not the idle work between them): `guard` runs on the worker thread just
  // before the request, and what it returns is released just after it. The simulated unit's state
  // file is locked, reloaded and saved this way, one device job at a time. Callable any time.
  void setRequestGuard(std::function<std::shared_ptr<void>()> guard);

  // The test station owns the unit while this is on: requests still run, idle work does not.
  void enterFactoryTest();
  // Leaves the mode; the unit is dropped and, when that succeeds, connected again, so that the
  // modem bring-up starts from the beginning.
  void exitFactoryTest();
  bool factoryTest() const { return m_factoryTest.load(); }
  // Requests waiting to run: polling views skip their turn while any other request waits.
  std::size_t pendingRequests() const { return m_queue.size(); }

  // Runs `job` on the worker thread in queue order; `done` gets its result on the owner's
  // thread, where `context` lives (nothing when `context` is gone by then). The way for SMS, PIN
  // operations, self-tests, tuning, LEDs and the serial number, e.g.
  //   worker.call<bool>(this, [](UnitLink& u) { return u.testModem(); }, [this](bool ok) { ... });
  // Models stay on the window thread: encode or convert there (UnitLink::encodeProperties,
  // convertTransponder) and hand the job bytes or a tp_t (UnitLink::tuneRecord).
  using CallOptions = WorkerCallOptions;
  template <class R>
  void call(QObject* context, std::function<R(UnitLink&)> job, std::function<void(R)> done,
            CallOptions options = {});

  // Device calls that the window would otherwise make itself.
  struct ConfigSectors {
    bool generalRead = false;
    QByteArray general;
    bool transpondersRead = false;
    QByteArray transponders;
  };
  // Reads copy 1 of both sectors (general first).
  void readConfig(QObject* context, std::function<void(ConfigSectors)> done);
  // Writes both copies of the encoded general sector, then (only when that succeeded) both
  // copies of the transponder sector. ERR_WRITE_FAILED when any write failed.
  void writeConfig(QByteArray general, QByteArray transponders, QObject* context,
                   std::function<void(UnitLinkErrors)> done);
  // The unit's versions as last reported (connect, firmware version, firmware update); read
  // without waiting for the running request.
  struct Versions {
    bool connected = false;
    QString firmware;
    QString bootloader;
  };
  Versions cachedVersions() const;

 signals:
  void stateReported(const vestrano::State& state);
  void progressReported(int value);
  void logReported(const QList<LogMsg>& list);
  // A request that failed with an exception; the worker goes on.
  void requestFailed(const QString& request, const QString& what);
  // After the FW_VERSION report of an UPDATE_FIRMWARE: whether the update succeeded.
  void firmwareUpdated(const QString& fileName, bool ok);
  // The thread has ended after stopLater (or stop).
  void stopped();

 private:
  void post(Msg msg);
  void post(MsgType type, const QString& strData = QString(), int32_t intData = 0);
  void run();
  std::optional<Msg> nextRequest();
  void execute(Msg& msg);
  void idleWork();
  void ledHeartbeat();
  void pollSimStatus();
  void proccessAtCmd();
  uint64_t nowMs() const;
  void closeQueue(bool dropWaiting);
  void setRunningJob(const QString& job);
  void cacheVersions(bool connected, bool withBootloader);

  void notifyStatus(State::Status status, const QString& text = QString());
  void notifySimStatus(SimStatus status);
  void notifyProgress(int value);
  void notifyModemTransfer(bool rd, const QString& text);
  void notifyLog(QList<LogMsg> list);
  // Delivers on the owner's thread, in the order posted.
  void deliver(std::function<void()> emitter);

  UnitLink& m_link;
  std::shared_ptr<unitlink::IClock> m_clock;  // null: real time
  RequestQueue<Msg> m_queue;
  QThread* m_thread = nullptr;
  Event<int>::Id m_progressHandler = 0;
  Event<bool, QString>::Id m_modemHandler = 0;
  bool m_stopped = false;  // owner's thread only

  mutable std::mutex m_statusMutex;  // guards the two below, written by the worker thread
  QString m_runningJob;
  Versions m_versions;

  // Worker thread only.
  std::chrono::milliseconds m_idleTick{200};
  bool m_connected = false;
  int32_t m_ledsState = 0;
  int32_t m_modemState = 0;
  bool m_simStatusReady = false;
  std::optional<uint64_t> m_ledsUpdateTime;  // stopwatch start, ms; empty until first started
  SimStatus m_simStatus = SIM_UNKNOWN;

  std::atomic<bool> m_factoryTest{false};
  std::mutex m_guardMutex;
  std::function<std::shared_ptr<void>()> m_requestGuard;
};

template <class R>
void Worker::call(QObject* context, std::function<R(UnitLink&)> job, std::function<void(R)> done,
                  CallOptions options) {
  Msg msg;
  msg.msgType = DEVICE_CALL;
  msg.label = std::move(options.label);
  msg.call = [this, receiver = QPointer<QObject>(context), job = std::move(job),
              done = std::move(done)](UnitLink& link) {
    R result = job(link);
    // Checked on the owner's thread, where the context lives.
    deliver([receiver, done, result = std::move(result)]() {
      if (receiver) done(result);
    });
  };
  post(std::move(msg));
}

}  // namespace vestrano
