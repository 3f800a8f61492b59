// The worker against the whole simulated unit on its virtual clock: report order, the LED
// heartbeat, the modem bring-up and SIM polling, factory-test mode, the log requests, failures
// inside requests, and stop.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

#include "CoreSimFixture.h"
#include "sim/log/LogRingBuilder.h"
#include "service/Worker.h"

using namespace vestrano;

namespace {

// Upper bound for waitUntil in real milliseconds. Each pass sleeps about 1 ms, so a wait gives up
// after roughly 20 s.
constexpr int kRealTimeoutMs = 20000;

// A front-LED update seen by the unit: both LEDs in the mask; on = both green.
struct LedChange {
  // Virtual time of the request in milliseconds, from the unit's clock.
  uint64_t atMs;
  bool on;
};

class WorkerSim : public CoreSimFixture {
 protected:
  void SetUp() override {
    CoreSimFixture::SetUp();
    // The worker shares the simulated unit's clock, so its timers run on the virtual time that
    // runVirtual reads.
    worker = std::make_unique<Worker>(link, whole.unit->sharedClock());
    // The spy is attached before start, so no report from the worker's first moments is missed.
    states = std::make_unique<QSignalSpy>(worker.get(), &Worker::stateReported);
    worker->start();
  }

  void TearDown() override {
    // The worker is stopped first, so it no longer uses the link or the unit when the base fixture
    // tears them down. The spy goes before the worker it watches.
    worker->stop();
    states.reset();
    worker.reset();
    CoreSimFixture::TearDown();
  }

  // Processes the owner's events until pred holds.
  template <class Pred>
  bool waitUntil(Pred pred) {
    // Each pass lets queued signals from the worker thread reach the spies, then sleeps 1 ms of
    // real time. The final processEvents and pred call decide the result after the last pass.
    for (int i = 0; i < kRealTimeoutMs && !pred(); ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    return pred();
  }

  // The unit clock counts microseconds; this converts to milliseconds.
  uint64_t nowMs() { return whole.unit->clock().nowMicros() / 1000; }
  bool runVirtual(uint64_t ms) {
    // Waits in real time until the virtual clock has moved ms further, so it fails if the clock
    // stalls for kRealTimeoutMs.
    const uint64_t until = nowMs() + ms;
    return waitUntil([&] { return nowMs() >= until; });
  }

  // Reports other than modem traffic, in order.
  std::vector<State> statusReports() const {
    std::vector<State> out;
    // The spy holds one argument list per emission; argument 0 is the State.
    for (const auto& args : *states) {
      const State s = args.at(0).value<State>();
      if (s.state != State::MODEM_AT_CMD && s.state != State::MODEM_ANSWER) out.push_back(s);
    }
    return out;
  }
  std::vector<State> simReports() const {
    std::vector<State> out;
    for (const State& s : statusReports())
      if (s.state == State::SIM_STATUS) out.push_back(s);
    return out;
  }
  // Connecting counts as done once a FW_VERSION report appears, which follows CONNECTED, as the
  // first test shows.
  bool connected() {
    return waitUntil([&] {
      const auto r = statusReports();
      return std::any_of(r.begin(), r.end(), [](const State& s) { return s.state == State::FW_VERSION; });
    });
  }

  std::vector<LedChange> ledChanges() {
    // The unit's mutex is held because the worker thread adds requests while the test reads them.
    std::lock_guard guard(whole.unit->mutex());
    std::vector<LedChange> out;
    for (const auto& r : whole.unit->requests(unitlink::CmdSetPios)) {
      const auto& b = r.bytes;  // report id, command, ..., mask at 7..10, levels at 15..18
      // Only SetPios requests with exactly this mask are kept, so updates that touch other pins
      // are ignored. The on state is read from one level byte.
      if (b[7] == 0 && b[8] == 0xC3 && b[9] == 0 && b[10] == 0)
        out.push_back({r.atMicros / 1000, b[16] == 0x82});
    }
    return out;
  }

  uint64_t requestCount() {
    std::lock_guard guard(whole.unit->mutex());
    return whole.unit->requestCount();
  }

  // Counts the modem log lines that begin with the command: rfind with position 0 is a prefix
  // test.
  std::size_t modemCommands(const std::string& command) {
    std::lock_guard guard(whole.unit->mutex());
    const auto& log = whole.modem->commandLog();
    return std::size_t(std::count_if(log.begin(), log.end(),
                                     [&](const std::string& line) { return line.rfind(command, 0) == 0; }));
  }

  std::unique_ptr<Worker> worker;
  std::unique_ptr<QSignalSpy> states;
};

}  // namespace

TEST_F(WorkerSim, ConnectReportsConnectedThenVersionAndDisconnectReportsUnknownSim) {
  worker->connect();
  ASSERT_TRUE(connected());
  auto reports = statusReports();
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(reports[0].state, State::CONNECTED);
  // CONNECTED carries a null text, not merely an empty one.
  EXPECT_TRUE(reports[0].strData.isNull());
  EXPECT_EQ(reports[1].state, State::FW_VERSION);
  // "2.7" is what the default simulated unit reports.
  EXPECT_EQ(reports[1].strData, "2.7");

  // Clearing the spy makes the disconnect reports start at index 0.
  states->clear();
  worker->disconnect();
  ASSERT_TRUE(waitUntil([&] { return statusReports().size() >= 2; }));
  reports = statusReports();
  EXPECT_EQ(reports[0].state, State::DISCONNECTED);
  EXPECT_EQ(reports[1].state, State::SIM_STATUS);
  EXPECT_EQ(reports[1].simStatus, SIM_UNKNOWN);
  EXPECT_EQ(reports[1].toString(), "SIM_STATUS: Unknown");
}

TEST_F(WorkerSim, FailedConnectReportsNothing) {
  // With the unit unplugged, connect fails without a report. The version request queued behind it
  // proves that the connect was processed.
  whole.unit->setPlugged(false);
  worker->connect();
  worker->getFwVersion();  // a marker behind it
  ASSERT_TRUE(waitUntil([&] { return !statusReports().empty(); }));
  const auto reports = statusReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].state, State::FW_VERSION);
}

TEST_F(WorkerSim, ModemBringUpThenOneSimReportAndPollingStops) {
  worker->connect();
  // The first SIM report arrives only after the whole bring-up.
  ASSERT_TRUE(waitUntil([&] { return !simReports().empty(); }));
  EXPECT_EQ(simReports()[0].simStatus, SIM_NEED_PIN);
  EXPECT_EQ(simReports()[0].strData, "Need PIN");
  {
    std::lock_guard guard(whole.unit->mutex());
    const auto& log = whole.modem->commandLog();
    const auto at = [&](const std::string& c) {
      return std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(c, 0) == 0; });
    };
    ASSERT_NE(at("ATE0"), log.end());
    ASSERT_NE(at("AT^CURC=0"), log.end());
    ASSERT_NE(at("AT+CPIN?"), log.end());
    // Comparing positions in the log checks the order: echo off, then ^CURC, then the PIN query.
    EXPECT_LT(at("ATE0"), at("AT^CURC=0"));
    EXPECT_LT(at("AT^CURC=0"), at("AT+CPIN?"));
  }
  const std::size_t queries = modemCommands("AT+CPIN?");
  // Three virtual seconds with no new PIN query show that polling stops once a status is reported.
  ASSERT_TRUE(runVirtual(3000));
  EXPECT_EQ(modemCommands("AT+CPIN?"), queries);
  EXPECT_EQ(simReports().size(), 1u);
}

TEST_F(WorkerSim, ResetModemClearsTheStatusSilentlyAndResumesFromState2) {
  {
    std::lock_guard guard(whole.unit->mutex());
    whole.modem->faults().noSim = true;
  }
  worker->connect();
  ASSERT_TRUE(waitUntil([&] { return !simReports().empty(); }));
  EXPECT_EQ(simReports()[0].simStatus, SIM_NOT_INSERTED);
  // The number of echo-off commands before the reset tells whether the reset restarts the bring-up
  // at state 2.
  const std::size_t echoOffs = modemCommands("ATE0");
  ASSERT_TRUE(runVirtual(2000));
  EXPECT_EQ(simReports().size(), 1u);  // reported once, then no more polling

  worker->resetModem();
  ASSERT_TRUE(waitUntil([&] { return simReports().size() >= 2; }));
  EXPECT_GT(modemCommands("ATE0"), echoOffs);  // back in state 2
  const auto reports = simReports();
  EXPECT_EQ(reports.size(), 2u);  // the cleared status itself is not reported
  EXPECT_EQ(reports[1].simStatus, SIM_NOT_INSERTED);
}

TEST_F(WorkerSim, LedHeartbeatGreenForAbout200MsEvery800Ms) {
  worker->connect();
  ASSERT_TRUE(waitUntil([&] { return !simReports().empty(); }));  // bring-up done
  // Gaps are measured from after the bring-up, so its LED writes do not distort them.
  const uint64_t from = nowMs();
  ASSERT_TRUE(runVirtual(4000));
  std::vector<LedChange> changes = ledChanges();
  std::erase_if(changes, [&](const LedChange& c) { return c.atMs < from; });
  // 4000 ms at 800 ms per cycle gives about 10 changes. Eight allows for a cycle cut at either
  // end.
  ASSERT_GE(changes.size(), 8u);
  constexpr uint64_t kSlack = 100;  // tick resolution plus the unit traffic of a tick
  for (std::size_t i = 1; i < changes.size(); ++i) {
    EXPECT_NE(changes[i].on, changes[i - 1].on) << i;
    const uint64_t gap = changes[i].atMs - changes[i - 1].atMs;
    // The gap before an "on" change is the off time, and the gap before an "off" change is the lit
    // time. Each must fall in [want, want + 100).
    const uint64_t want = changes[i].on ? 600 : 200;  // off for 600 ms, lit for 200 ms
    EXPECT_GE(gap, want) << i;
    EXPECT_LT(gap, want + kSlack) << i;
  }
}

TEST_F(WorkerSim, FactoryTestModeSuspendsIdleWorkAndLeavingItReconnects) {
  worker->connect();
  ASSERT_TRUE(connected());
  // One virtual second lets the idle ticks run, so the counts below are taken with LED work
  // already under way.
  ASSERT_TRUE(runVirtual(1000));
  worker->enterFactoryTest();
  // Counted by a request: it runs once the idle tick in progress has ended.
  std::optional<std::pair<std::size_t, uint64_t>> counts;
  // The first lambda runs as a request on the worker thread. The second receives its result.
  worker->call<std::pair<std::size_t, uint64_t>>(
      worker.get(),
      [this](UnitLink&) {
        return std::pair{ledChanges().size(), requestCount()};
      },
      [&](std::pair<std::size_t, uint64_t> c) { counts = c; });
  ASSERT_TRUE(waitUntil([&] { return counts.has_value(); }));
  const auto [leds, requests] = *counts;
  // No new LED changes and no new unit requests over three virtual seconds show that the idle work
  // is suspended.
  ASSERT_TRUE(runVirtual(3000));
  EXPECT_EQ(ledChanges().size(), leds);
  EXPECT_EQ(requestCount(), requests);

  // Requests still run in the mode.
  states->clear();
  worker->getFwVersion();
  ASSERT_TRUE(waitUntil([&] { return !statusReports().empty(); }));
  EXPECT_EQ(statusReports()[0].state, State::FW_VERSION);

  states->clear();
  worker->exitFactoryTest();
  // Leaving the mode reconnects, giving a fresh CONNECTED followed by the version.
  ASSERT_TRUE(connected());
  EXPECT_EQ(statusReports()[0].state, State::CONNECTED);
  ASSERT_TRUE(runVirtual(2000));
  // The LED heartbeat resumes after the reconnect.
  EXPECT_GT(ledChanges().size(), leds);

  // Leaving a mode that is not on does nothing.
  states->clear();
  worker->exitFactoryTest();
  worker->getFwVersion();
  ASSERT_TRUE(waitUntil([&] { return !statusReports().empty(); }));
  EXPECT_EQ(statusReports()[0].state, State::FW_VERSION);
}

TEST_F(WorkerSim, ReceiveWindowLastsTheGivenTime) {
  worker->connect();
  ASSERT_TRUE(waitUntil([&] { return !simReports().empty(); }));  // the modem is up
  worker->enterFactoryTest();                                     // keep idle work out of the measurement
  std::vector<uint64_t> times;
  // The stamps are requests queued around recvAT, so their difference is how long recvAT held the
  // worker.
  const auto stamp = [&] {
    worker->call<uint64_t>(
        worker.get(), [this](UnitLink&) { return nowMs(); }, [&](uint64_t t) { times.push_back(t); });
  };
  stamp();
  worker->recvAT(10);
  stamp();
  ASSERT_TRUE(waitUntil([&] { return times.size() == 2; }));
  // recvAT(10) must hold the worker for at least 1000 virtual ms.
  EXPECT_GE(times[1] - times[0], 1000u);
  EXPECT_LT(times[1] - times[0], 1300u);  // at most one receive (two quiet polls) past the window
}

TEST_F(WorkerSim, ModemTrafficIsReportedAsCommandsAndAnswers) {
  worker->connect();
  ASSERT_TRUE(waitUntil([&] { return !simReports().empty(); }));
  bool sawCommand = false, sawAnswer = false;
  // Modem traffic arrives as MODEM_AT_CMD and MODEM_ANSWER reports, which statusReports filters
  // out, so the raw spy is scanned here.
  for (const auto& args : *states) {
    const State s = args.at(0).value<State>();
    sawCommand |= s.state == State::MODEM_AT_CMD && s.strData.contains("ATE0");
    sawAnswer |= s.state == State::MODEM_ANSWER && s.strData.contains("OK");
  }
  EXPECT_TRUE(sawCommand);
  EXPECT_TRUE(sawAnswer);
}

TEST_F(WorkerSim, LogIsReadDatedAndCleared) {
  using sim::LogEvent;
  sim::LogRingBuilder ring;
  // Five records go into the ring and four entries come back from the read.
  ring.add(LogEvent::newPage(2)).add(LogEvent::reset(0x02)).add(LogEvent::signalLoss(5));
  ring.add(LogEvent::networkTime(10, 5, 10, 10, 30)).add(LogEvent::signalBack(20));
  // preload writes the ring into the unit's flash before the worker touches it.
  ring.preload(*whole.unit);

  QSignalSpy logs(worker.get(), &Worker::logReported);
  QSignalSpy progress(worker.get(), &Worker::progressReported);
  // Even without a connection, readLog emits logReported, carrying an empty list.
  worker->readLog();  // not connected: an empty list
  ASSERT_TRUE(waitUntil([&] { return logs.size() == 1; }));
  EXPECT_TRUE(logs.at(0).at(0).value<QList<LogMsg>>().isEmpty());

  worker->connect();
  worker->readLog();
  ASSERT_TRUE(waitUntil([&] { return logs.size() == 2; }));
  const auto list = logs.at(1).at(0).value<QList<LogMsg>>();
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list[3].Type, LogMsg::SIGNAL_BACK);
  EXPECT_TRUE(list[3].isDated());
  EXPECT_EQ(list[3].dateTime, QDateTime(QDate(2019, 5, 10), QTime(10, 40)));
  EXPECT_FALSE(progress.isEmpty());  // the read's progress reached the owner

  // clearLog also reports an empty list, and the whole log area is left erased to 0xFF.
  worker->clearLog();
  ASSERT_TRUE(waitUntil([&] { return logs.size() == 3; }));
  EXPECT_TRUE(logs.at(2).at(0).value<QList<LogMsg>>().isEmpty());
  EXPECT_EQ(flash(layout::kLogStart, layout::kLogBytes), std::vector<unsigned char>(layout::kLogBytes, 0xFF));
}

TEST_F(WorkerSim, ConfigurationThroughTheWorker) {
  worker->connect();
  ASSERT_TRUE(connected());
  // Factory-test mode keeps idle work from interleaving with the configuration requests.
  worker->enterFactoryTest();
  GenericProperties props;
  props.set_city_name("Lyon");
  QByteArray general;
  ASSERT_TRUE(UnitLink::encodeProperties(props, general));
  TransponderList tps{Transponder(0)};
  tps[0].setFrequency(1203);

  std::vector<UnitLinkErrors> written;
  // The write and the read are queued in this order, so the read sees the written sectors. Waiting
  // for the read alone is enough, because the write's callback comes first.
  worker->writeConfig(general, UnitLink::encodeTransponders(tps), worker.get(),
                      [&](UnitLinkErrors err) { written.push_back(err); });
  std::vector<Worker::ConfigSectors> read;
  worker->readConfig(worker.get(), [&](Worker::ConfigSectors s) { read.push_back(s); });
  ASSERT_TRUE(waitUntil([&] { return !read.empty(); }));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], ERR_NONE);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(read[0].generalRead && read[0].transpondersRead);
  // The sector read back holds the payload and then the "OK" marker at bytes 1020–1021, added by
  // the write.
  EXPECT_EQ(read[0].general.left(1020), general.left(1020));
  EXPECT_EQ(read[0].general.mid(1020, 2), "OK");
  // The write also fills the second transponder copy.
  EXPECT_EQ(flash(layout::kTranspondersCopy2), flash(layout::kTranspondersCopy1));
}

TEST_F(WorkerSim, VersionsAreCachedWithoutWaitingForTheRunningRequest) {
  // Before any connect, the cache reports not connected.
  EXPECT_FALSE(worker->cachedVersions().connected);
  worker->connect();
  ASSERT_TRUE(connected());
  Worker::Versions versions = worker->cachedVersions();
  EXPECT_TRUE(versions.connected);
  EXPECT_EQ(versions.firmware, "2.7");
  EXPECT_EQ(versions.bootloader, "1.4");

  // A long request in progress: the cache answers at once and the running job is named.
  std::atomic<bool> release{false};
  // The job spins on the worker thread until release is set, keeping the worker busy under the
  // given job name.
  worker->call<bool>(
      worker.get(),
      [&](UnitLink&) {
        while (!release) QThread::msleep(1);
        return true;
      },
      [](bool) {}, {QStringLiteral("Update firmware")});
  ASSERT_TRUE(waitUntil([&] { return worker->runningJob() == "Update firmware"; }));
  // cachedVersions answers without queuing behind the blocked job.
  EXPECT_EQ(worker->cachedVersions().firmware, "2.7");
  release = true;
  // runningJob is empty again once the job returns.
  ASSERT_TRUE(waitUntil([&] { return worker->runningJob().isEmpty(); }));

  worker->disconnect();
  ASSERT_TRUE(waitUntil([&] { return !worker->cachedVersions().connected; }));
  // Disconnect also clears the cached firmware text.
  EXPECT_TRUE(worker->cachedVersions().firmware.isEmpty());
}

TEST_F(WorkerSim, StopLaterDropsWaitingRequests) {
  std::atomic<bool> release{false};
  std::vector<QString> ran;
  // The long step occupies the worker, so the next two calls wait in the queue.
  worker->call<bool>(
      worker.get(),
      [&](UnitLink&) {
        while (!release) QThread::msleep(1);
        return true;
      },
      [](bool) {}, {QStringLiteral("long step")});
  ASSERT_TRUE(waitUntil([&] { return worker->runningJob() == "long step"; }));
  worker->call<int>(
      worker.get(), [](UnitLink&) { return 1; }, [&](int) { ran.push_back("dropped"); });
  worker->call<int>(
      worker.get(), [](UnitLink&) { return 2; }, [&](int) { ran.push_back("dropped too"); });
  QSignalSpy stopped(worker.get(), &Worker::stopped);
  // stopLater(true) marks the worker as stopping at once. The waiting requests are dropped, and
  // stopped follows once the running job ends.
  worker->stopLater(true);
  EXPECT_TRUE(worker->isStopping());
  release = true;
  ASSERT_TRUE(waitUntil([&] { return stopped.size() == 1; }));
  EXPECT_TRUE(ran.empty());
}

TEST_F(WorkerSim, RequestThatThrowsIsReportedAndTheWorkerGoesOn) {
  QSignalSpy failures(worker.get(), &Worker::requestFailed);
  // The exception does not escape the worker thread. requestFailed carries a kind name and the
  // exception's message.
  worker->call<int>(
      worker.get(), [](UnitLink&) -> int { throw std::runtime_error("impossible date"); }, [](int) {});
  worker->getFwVersion();
  ASSERT_TRUE(waitUntil([&] { return !statusReports().empty(); }));
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures.at(0).at(0).toString(), "DEVICE_CALL");
  EXPECT_EQ(failures.at(0).at(1).toString(), "impossible date");
  // The request after the failed one still ran.
  EXPECT_EQ(statusReports()[0].state, State::FW_VERSION);
}

TEST_F(WorkerSim, StopDisconnectsAndLaterRequestsAreDropped) {
  worker->connect();
  ASSERT_TRUE(connected());
  worker->stop();
  ASSERT_TRUE(waitUntil([&] {
    const auto r = statusReports();
    return std::any_of(r.begin(), r.end(), [](const State& s) { return s.state == State::DISCONNECTED; });
  }));
  // Stop disconnects and leaves LED1 off.
  EXPECT_EQ(whole.unit->led1(), LED_OFF);
  const uint64_t requests = requestCount();
  states->clear();
  worker->connect();
  worker->getFwVersion();
  worker->readLog();
  bool called = false;
  worker->call<int>(
      worker.get(), [](UnitLink&) { return 1; }, [&](int) { called = true; });
  // The virtual wait returns at once. The 50 ms of real event processing after it gives any stray
  // report or callback time to arrive.
  ASSERT_TRUE(runVirtual(0));
  for (int i = 0; i < 50; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  EXPECT_TRUE(states->isEmpty());
  EXPECT_FALSE(called);
  // No request reached the unit after stop.
  EXPECT_EQ(requestCount(), requests);
}

// The request guard wraps each request on the worker thread, never the idle work between them
// (the simulated unit's state file is held this way, one device job at a time).
TEST_F(WorkerSim, RequestGuardWrapsEachRequestOnly) {
  std::atomic<int> taken{0}, released{0};
  std::atomic<bool> inside{false}, jobSawGuard{false};
  // The guard is a shared_ptr that owns a null pointer with a custom deleter. The deleter still
  // runs when the last copy goes, which marks the release.
  worker->setRequestGuard([&] {
    ++taken;
    inside = true;
    return std::shared_ptr<void>(nullptr, [&](void*) {
      inside = false;
      ++released;
    });
  });
  worker->connect();
  ASSERT_TRUE(connected());
  // Two virtual seconds of idle ticks, none of which may take the guard.
  ASSERT_TRUE(runVirtual(2000));  // idle work: LEDs, modem, SIM polling
  const int afterConnect = taken.load();
  std::vector<bool> done;
  worker->call<bool>(
      worker.get(), [&](UnitLink&) { return jobSawGuard = inside.load(); },
      [&](bool) { done.push_back(true); });
  ASSERT_TRUE(waitUntil([&] { return !done.empty(); }));
  EXPECT_TRUE(jobSawGuard);
  EXPECT_EQ(taken.load(), afterConnect + 1);
  // Every guard taken was released again.
  EXPECT_EQ(released.load(), taken.load());
  EXPECT_LE(afterConnect, 3);        // connect and the version query it posts, not the idle ticks
  worker->setRequestGuard(nullptr);  // the counters above end with this test
}
