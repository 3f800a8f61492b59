// Signal history of a decoded log ring (series, minimums, markers, undated records, CSV) and the
// alignment meter's polling on the worker (yields to other jobs, stops on hide and unplug).
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

#include "sim/SimUnit.h"
#include "sim/SimulatedUnit.h"
#include "demo/DemoConfig.h"
#include "demo/DemoLogWeek.h"
#include "sim/log/LogRingBuilder.h"
#include "unitlink/Platform.h"
#include "models/ConfigImage.h"
#include "models/Transponder.h"
#include "service/Worker.h"
#include "service/log/LogDecoder.h"
#include "vestrano/signal/AlignmentMeter.h"
#include "vestrano/signal/SignalHistoryView.h"
#include "vestrano/signal/SignalPoller.h"

using namespace vestrano;
using sim::LogEvent;

namespace {

QList<LogMsg> decodeAndDate(std::vector<uint8_t> ring) {
  QList<LogMsg> list;
  eventlog::decodeLogRing(ring, &list, eventlog::LogTrace::silent());
  LogMsg::updateListTime(list);
  return list;
}

// Two power-ups: the first never learns the time (its records stay undated), the second gets
// the network time at stamp 2 = 6 May 10:00.
std::vector<uint8_t> twoRunRing() {
  const std::vector<sim::LogMeasurement> m1{{100, 110}, {90, 100}}, m2{{40, 60}, {91, 101}},
      m3{{101, 111}, {92, 102}}, m4{{102, 112}, {93, 103}};
  return sim::buildLogRing({
      LogEvent::newPage(2),
      LogEvent::reset(2),
      LogEvent::tpsNum(2),
      LogEvent::monitoring(1, m1),
      LogEvent::signalLoss(5),  //
      LogEvent::newPage(2),
      LogEvent::reset(2),
      LogEvent::tpsNum(2),
      LogEvent::networkTime(2, 5, 6, 10, 0),
      LogEvent::monitoring(60, m1),
      LogEvent::tpProblem(70, m2),
      LogEvent::tpRecover(90, m3),
      LogEvent::smsProcessed(1, 95),
      LogEvent::monitoring(120, m4),
  });
}

QList<Transponder> twoTransponders() {
  QList<Transponder> list{Transponder(0), Transponder(1)};
  list[0].setNickName(QStringLiteral("ARD"));
  list[0].setFrequency(1236);
  list[0].setMinMER(8.0f);
  list[0].setMinLevel(50.5f);
  list[1].setFrequency(1353);
  return list;
}

int seriesOfType(QChart* chart, QAbstractSeries::SeriesType type) {
  int n = 0;
  for (QAbstractSeries* s : chart->series()) n += s->type() == type;
  return n;
}

template <class Pred>
bool waitUntil(Pred pred, int ms = 20000) {
  for (int i = 0; i < ms && !pred(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  QCoreApplication::processEvents();
  return pred();
}

}  // namespace

class SignalTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)); }

  void historyFollowsTheDatedRecords() {
    const QList<Transponder> tps = twoTransponders();
    const SignalHistory h = SignalHistory::build(decodeAndDate(twoRunRing()), std::span(tps.constData(), 2));
    QCOMPARE(h.undated, 3);  // monitoring, power-up and signal loss of the first run
    QCOMPARE(h.series.size(), 2);
    QCOMPARE(h.series[0].name, QStringLiteral("ARD"));
    QCOMPARE(h.series[1].name, QStringLiteral("TP 2"));
    QCOMPARE(h.series[0].points.size(), 4);  // two monitorings, failure, recovery
    const SignalPoint first = h.series[0].points.front(), last = h.series[0].points.back();
    QCOMPARE(first.mer, 10.0f);
    QCOMPARE(first.level, 55.0f);
    QCOMPARE(h.series[0].points[1].mer, 4.0f);  // the failure's measurement
    QCOMPARE(last.mer, 10.2f);
    QCOMPARE(last.msecs - first.msecs, qint64(60) * 60000);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(first.msecs).toString(QStringLiteral("dd.MM HH:mm")),
             QStringLiteral("06.05 10:58"));
    QCOMPARE(h.series[0].minMer.value_or(-1), 8.0f);
    QCOMPARE(h.series[0].minLevel.value_or(-1), 50.5f);
    QList<LogMsg::TYPE> kinds;
    for (const SignalMarker& m : h.markers) kinds << m.type;
    QCOMPARE(kinds,
             (QList<LogMsg::TYPE>{LogMsg::RESET, LogMsg::TP_PROBLEM, LogMsg::TP_RECOVER, LogMsg::SMS_PROC}));
  }

  void csvExportReadsBack() {
    const QList<Transponder> tps = twoTransponders();
    SignalHistoryView view;
    view.setHistory(SignalHistory::build(decodeAndDate(twoRunRing()), std::span(tps.constData(), 2)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.csv"));
    QString error;
    QVERIFY2(view.exportCsv(path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto back = SignalHistory::fromCsv(file.readAll());
    QVERIFY(back.has_value());
    QCOMPARE(back->series.size(), 2);
    for (int s = 0; s < 2; ++s) {
      QCOMPARE(back->series[s].name, view.history().series[s].name);
      QCOMPARE(back->series[s].points.size(), view.history().series[s].points.size());
      for (int i = 0; i < back->series[s].points.size(); ++i) {
        QCOMPARE(back->series[s].points[i].msecs, view.history().series[s].points[i].msecs);
        QCOMPARE(back->series[s].points[i].mer, view.history().series[s].points[i].mer);
        QCOMPARE(back->series[s].points[i].level, view.history().series[s].points[i].level);
      }
    }
    QVERIFY(!SignalHistory::fromCsv("time,transponder,name,mer_db,level_dbuv\nnot a time,1,x,1,2\n"));
    QVERIFY(!view.exportCsv(dir.filePath(QStringLiteral("missing/folder/h.csv")), &error));
  }

  void chartDrawsSeriesMinimumsAndMarkers() {
    const QList<Transponder> tps = twoTransponders();
    SignalHistoryView view;
    view.setHistory(SignalHistory::build(decodeAndDate(twoRunRing()), std::span(tps.constData(), 2)));
    // Two transponders and one minimum (the second has none configured).
    QCOMPARE(seriesOfType(view.levelChart(), QAbstractSeries::SeriesTypeLine), 3);
    // Power-ups, failure/recovery and SMS markers on the MER chart.
    QCOMPARE(seriesOfType(view.merChart(), QAbstractSeries::SeriesTypeScatter), 3);
    QVERIFY(view.noteLabel()->text().contains(QStringLiteral("3 undated records left out")));
  }

  void screenshotOfTheDemoWeek() {
    SignalHistoryView view;
    view.resize(1100, 700);
    const demounit::DemoConfiguration config = demounit::demoConfiguration();
    QList<Transponder> tps;
    for (int i = 0; i < 32; ++i) tps.append(Transponder(i));
    importTranspondersSector(std::span(tps.data(), 32), config.transponderSector);
    view.setHistory(
        SignalHistory::build(decodeAndDate(demounit::demoLogRing()), std::span(tps.constData(), 32)));
    QVERIFY(view.history().series.size() >= 8);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.grab().save(QStringLiteral(SCREENSHOT_DIR "/signal-history.png")));
  }

  void meterPollsYieldsAndStops() {
    sim::SimulatedUnit whole = sim::makeSimulatedUnit(sim::SimProfile{});
    whole.demod->setSky({sim::SkyTransponder{1353, 27500, false, -45.0}});
    unitlink::setHidBackend(std::make_shared<sim::SimBackend>(whole.unit));
    unitlink::setClock(whole.unit->sharedClock());
    auto worker = std::make_unique<Worker>(UnitLink::getInstance(), whole.unit->sharedClock());
    worker->start();
    worker->connect();
    worker->enterFactoryTest();  // no LED heartbeat or modem work between the requests

    AlignmentMeter meter(*worker);
    meter.resize(560, 460);
    meter.setConnected(true);
    meter.transponderBox()->setCurrentIndex(meter.transponderBox()->count() - 2);  // Test: 11953 H
    QList<std::pair<QString, float>> order;
    connect(meter.poller(), &SignalPoller::reading, &meter, [&](bool locked, float level) {
      order.append({locked ? QStringLiteral("locked") : QStringLiteral("no lock"), level});
    });
    meter.show();
    meter.start();
    QVERIFY(waitUntil([&] { return !meter.lockLabel()->text().contains(QStringLiteral("—")); }));
    meter.poller()->poll();
    QVERIFY(waitUntil([&] { return order.size() == 1; }));
    QCOMPARE(order[0].first, QStringLiteral("locked"));
    QVERIFY(std::abs(order[0].second - -45.0f) < 1.5f);

    // While a configuration read waits behind another job, the meter's tick gives way.
    std::atomic<bool> release{false};
    worker->call<bool>(
        &meter,
        [&](UnitLink&) {
          while (!release) QThread::msleep(1);
          return true;
        },
        [](bool) {});
    QVERIFY(waitUntil([&] { return worker->pendingRequests() == 0; }));
    bool configRead = false;
    worker->readConfig(&meter, [&](Worker::ConfigSectors) { configRead = true; });
    meter.poller()->poll();
    QCOMPARE(meter.poller()->skippedTicks(), 1);
    release = true;
    QVERIFY(waitUntil([&] { return configRead; }));
    QCOMPARE(order.size(), 1);
    meter.poller()->poll();
    QVERIFY(waitUntil([&] { return order.size() == 2; }));

    // Dish turned away: the level falls and the lock goes.
    {
      std::lock_guard lock(whole.unit->mutex());
      whole.demod->setDishOffsetDeg(4.5);
    }
    meter.poller()->poll();
    QVERIFY(waitUntil([&] { return order.size() >= 3; }));
    QCOMPARE(order.back().first, QStringLiteral("no lock"));
    QVERIFY(order.back().second < order[0].second - 20);
    QVERIFY(meter.grab().save(QStringLiteral(SCREENSHOT_DIR "/alignment-meter.png")));

    meter.hide();
    QVERIFY(!meter.poller()->isRunning());
    meter.show();
    meter.start();
    QVERIFY(meter.poller()->isRunning());
    meter.setConnected(false);  // unplugged
    QVERIFY(!meter.poller()->isRunning());
    const int readings = int(order.size());
    meter.poller()->poll();
    QTest::qWait(50);
    QCOMPARE(int(order.size()), readings);

    worker->stop();
    worker.reset();
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }
};

QTEST_MAIN(SignalTest)
#include "SignalTest.moc"
