// Signal history of a decoded log ring (series, minimums, markers, undated records, CSV) and the
// alignment meter's polling on the worker (yields to other jobs, stops on hide and unplug).
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <set>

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
#include "vestrano/signal/SignalChartView.h"
#include "vestrano/signal/SignalHistoryView.h"
#include "vestrano/signal/SignalLegend.h"
#include "vestrano/signal/SignalStyle.h"
#include "vestrano/signal/SignalPoller.h"

using namespace vestrano;
using sim::LogEvent;

namespace {

// Takes the ring by value and decodes it into a list. `updateListTime` then gives the records
// their times, and the `undated` count and the series depend on that step.
QList<LogMsg> decodeAndDate(std::vector<uint8_t> ring) {
  QList<LogMsg> list;
  eventlog::decodeLogRing(ring, &list, eventlog::LogTrace::silent());
  LogMsg::updateListTime(list);
  return list;
}

// Two power-ups: the first never learns the time (its records stay undated), the second gets
// the network time at stamp 2 = 6 May 10:00.
std::vector<uint8_t> twoRunRing() {
  // The assertions read each pair's first value as tenths (100 → 10.0, 40 → 4.0, 102 → 10.2) and
  // the second as halves (110 → 55.0). Each list holds one pair per transponder.
  const std::vector<sim::LogMeasurement> m1{{100, 110}, {90, 100}}, m2{{40, 60}, {91, 101}},
      m3{{101, 111}, {92, 102}}, m4{{102, 112}, {93, 103}};
  // Stamps are minutes. The clock is set at stamp 2 to 10:00, so monitoring at 60 lands at 10:58
  // and monitoring at 120 lands one hour later. newPage and tpsNum records of the first run are
  // not counted among its three undated records.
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

// Only the first transponder gets a nickname and minimums. The second keeps the "TP 2" name and
// has no minimum line, which the chart test counts on.
QList<Transponder> twoTransponders() {
  QList<Transponder> list{Transponder(0), Transponder(1)};
  list[0].setNickName(QStringLiteral("ARD"));
  list[0].setFrequency(1236);
  list[0].setMinMER(8.0f);
  list[0].setMinLevel(50.5f);
  list[1].setFrequency(1353);
  return list;
}

// Counts the chart's series of one type, adding each comparison result as 0 or 1.
int seriesOfType(QChart* chart, QAbstractSeries::SeriesType type) {
  int n = 0;
  for (QAbstractSeries* s : chart->series()) n += s->type() == type;
  return n;
}

// `transponders` series of hourly points from 6 May 2026 00:00 (the unit's clock) on.
SignalHistory hourlyHistory(int transponders, int hours, qint64 start = QDateTime(QDate(2026, 5, 6), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch()) {
  // Values cycle so neighbouring hours and transponders differ: MER stays in 8..12 and level in
  // 50..58. For transponder 0 at hour 1 that gives MER 8 + 7 % 5 = 10 and level 50 + 3 = 53.
  SignalHistory h;
  for (int t = 0; t < transponders; ++t) {
    SignalSeries s;
    s.index = t;
    s.name = QStringLiteral("TP %1").arg(t + 1);
    for (int i = 0; i < hours; ++i)
      s.points.append({start + qint64(i) * 3600000, float(8 + (i * 7 + t) % 5), float(50 + (i * 3 + t) % 9)});
    h.series.append(s);
  }
  return h;
}

// Builds a UTC instant, so expected times do not depend on the test machine's zone.
qint64 utcMsecs(int year, int month, int day, int hour, int minute = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
}

// Runs up to `ms` rounds of event processing plus a 1 ms sleep, so it lasts at least about `ms`
// milliseconds when the condition never holds. The final processEvents and check catch a condition
// that became true during the last round.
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
  // The directory must exist before the screenshot tests save into it. The result is not checked
  // here.
  void initTestCase() { QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)); }

  void historyFollowsTheDatedRecords() {
    const QList<Transponder> tps = twoTransponders();
    // Both transponders are passed, so a series exists for each, whether or not it has a name.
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
    // Stamps 60 and 120 are 60 minutes apart, and 60 × 60000 ms is what the points must differ by.
    QCOMPARE(last.msecs - first.msecs, qint64(60) * 60000);
    // The unit's own clock, whatever this machine's time zone.
    QCOMPARE(signalTimeText(first.msecs), QStringLiteral("6 May 10:58"));
    // These are the first transponder's configured 8.0 and 50.5. `value_or(-1)` makes a missing
    // minimum fail the compare.
    QCOMPARE(h.series[0].minMer.value_or(-1), 8.0f);
    QCOMPARE(h.series[0].minLevel.value_or(-1), 50.5f);
    QList<LogMsg::TYPE> kinds;
    // The first run's reset is undated and gives no marker. The network-time record gives none
    // either, so the reset seen here is the second run's.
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
    // Times, MER and level are compared exactly, so the CSV must hold values that parse back to
    // identical floats.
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
    // One row with an unreadable time makes the whole parse fail, even under a valid header.
    QVERIFY(!SignalHistory::fromCsv("time,transponder,name,mer_db,level_dbuv\nnot a time,1,x,1,2\n"));
    // Export into a folder that does not exist must fail and not create it. `error` is filled but
    // not checked.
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
    // The note reports the same three undated records that `build` counted.
    QVERIFY(view.noteLabel()->text().contains(QStringLiteral("3 undated records left out")));
  }

  // Up to 32 series: no two share colour and line style.
  void everySeriesLooksDifferent() {
    // Pairs of colour and pen style, compared as a set, so 32 entries means all 32 combinations
    // differ.
    std::set<std::pair<QRgb, int>> looks;
    for (int i = 0; i < 32; ++i) looks.insert({seriesLook(i).colour.rgb(), int(seriesLook(i).style)});
    QCOMPARE(int(looks.size()), 32);
    std::set<QRgb> firstColours;
    for (int i = 0; i < kSeriesColours; ++i) firstColours.insert(seriesLook(i).colour.rgb());
    QCOMPARE(int(firstColours.size()), kSeriesColours);  // the first twelve differ by colour alone

    SignalHistoryView view;
    view.setHistory(hourlyHistory(32, 24));
    std::set<std::pair<QRgb, int>> drawn;
    // Checks that the pens actually drawn for the MER lines keep the same 32 distinct looks as
    // `seriesLook`.
    for (int i = 0; i < 32; ++i) drawn.insert({view.line(i, true)->pen().color().rgb(), int(view.line(i, true)->pen().style())});
    QCOMPARE(int(drawn.size()), 32);
  }

  // A line holds the lowest and highest value of each pixel column, in the order they came,
  // and the nearest point beyond each end of the range.
  void linesHoldTheExtremesOfEachPixelColumn_data() {
    // In the "two columns" row, minutes 0..3 hold 5, 9, 3, 1, giving 9 then 1 because the high
    // came first. Minutes 4..7 hold 4, 6, 2, 8, giving 2 then 8. In "zoomed in", only minutes 2
    // and 3 (3, 1) are in range, and 9 at minute 1 and 4 at minute 4 are added as the outside
    // neighbours.
    QTest::addColumn<QList<float>>("values");  // one a minute from 0
    QTest::addColumn<qint64>("fromMinute");
    QTest::addColumn<qint64>("toMinute");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<float>>("expected");
    QTest::newRow("fewer points than columns: all") << QList<float>{1, 2, 3} << qint64(0) << qint64(2) << 100
                                                    << QList<float>{1, 2, 3};
    QTest::newRow("low then high in one column") << QList<float>{5, 1, 3, 9, 4} << qint64(0) << qint64(4) << 1
                                                 << QList<float>{1, 9};
    QTest::newRow("high then low in one column") << QList<float>{5, 9, 3, 1, 4} << qint64(0) << qint64(4) << 1
                                                 << QList<float>{9, 1};
    QTest::newRow("two columns") << QList<float>{5, 9, 3, 1, 4, 6, 2, 8} << qint64(0) << qint64(8) << 2
                                 << QList<float>{9, 1, 2, 8};
    QTest::newRow("zoomed in: the neighbours outside") << QList<float>{5, 9, 3, 1, 4, 6} << qint64(2) << qint64(3)
                                                       << 10 << QList<float>{9, 3, 1, 4};
    QTest::newRow("flat column: one point") << QList<float>{7, 7, 7} << qint64(0) << qint64(2) << 1
                                            << QList<float>{7};
  }

  void linesHoldTheExtremesOfEachPixelColumn() {
    QFETCH(QList<float>, values);
    QFETCH(qint64, fromMinute);
    QFETCH(qint64, toMinute);
    QFETCH(int, columns);
    QFETCH(QList<float>, expected);
    QList<SignalPoint> points;
    // Level is the negated value, so a column's MER maximum is its level minimum at the same time.
    // The second loop negates back to compare with the same list.
    for (int i = 0; i < values.size(); ++i) points.append({qint64(i) * 60000, values[i], -values[i]});
    QList<float> mer, level;
    for (const QPointF& p : columnExtremes(points, true, fromMinute * 60000, toMinute * 60000, columns))
      mer << float(p.y());
    QCOMPARE(mer, expected);
    // The level (here the negated values) has the same extremes at the same times.
    for (const QPointF& p : columnExtremes(points, false, fromMinute * 60000, toMinute * 60000, columns))
      level << -float(p.y());
    QCOMPARE(level, expected);
  }

  void aFullRingIsDrawnWithAtMostOnePointAPixel() {
    SignalHistoryView view;
    view.resize(1280, 800);
    view.setHistory(hourlyHistory(8, 6000));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The plot width in pixels is the column count. A line may hold at most two points per column
    // plus the two outside neighbours, which the `columns + 2` bound checks.
    const int columns = int(view.merChart()->plotArea().width());
    QVERIFY(columns > 500);
    QVERIFY(view.line(0, true)->count() <= columns + 2);
    QVERIFY(view.line(0, true)->count() < 6000);
    // Zoomed in to one day: every hourly point of the day, and one beyond each end.
    const qint64 day = utcMsecs(2026, 5, 10, 0);
    view.merView()->setTimeRange(day, day + 23 * 3600000);
    QCOMPARE(view.line(0, true)->count(), 24 + 2);
    QCOMPARE(view.line(0, false)->count(), 24 + 2);  // the linked level chart too
  }

  // Whole hours or days, day and month name (no order to guess), the year only across a new year.
  void timeLabelsFallOnWholeHoursAndDays_data() {
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<int>("maxLabels");
    QTest::addColumn<QStringList>("expected");
    // "hours" spans 7:51 to 10:30, so the first whole hour is 08:00. In "six hours" about 29 hours
    // with at most 6 labels gives a 6-hour step starting at 12:00. In "across a new year" the year
    // shows on all labels because the range crosses 1 January.
    QTest::newRow("hours") << utcMsecs(2026, 5, 6, 7, 51) << utcMsecs(2026, 5, 6, 10, 30) << 8
                           << QStringList{"6 May 08:00", "6 May 09:00", "6 May 10:00"};
    QTest::newRow("six hours") << utcMsecs(2026, 5, 6, 7, 51) << utcMsecs(2026, 5, 7, 13, 0) << 6
                               << QStringList{"6 May 12:00", "6 May 18:00", "7 May 00:00", "7 May 06:00",
                                              "7 May 12:00"};
    QTest::newRow("days") << utcMsecs(2026, 5, 6, 7, 51) << utcMsecs(2026, 5, 10, 3, 0) << 4
                          << QStringList{"7 May", "8 May", "9 May", "10 May"};
    QTest::newRow("across a new year") << utcMsecs(2026, 12, 30, 20, 0) << utcMsecs(2027, 1, 2, 1, 0) << 4
                                       << QStringList{"31 Dec 2026", "1 Jan 2027", "2 Jan 2027"};
  }

  void timeLabelsFallOnWholeHoursAndDays() {
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(int, maxLabels);
    QFETCH(QStringList, expected);
    QStringList labels;
    for (const TimeTick& tick : timeTicks(from, to, maxLabels)) {
      // Every tick lies within the range and on a whole UTC hour, since the msecs are a multiple
      // of 3600000.
      QVERIFY(tick.msecs >= from && tick.msecs <= to);
      QCOMPARE(tick.msecs % 3600000, qint64(0));
      labels << tick.label;
    }
    QCOMPARE(labels, expected);
  }

  // Dark style: the charts take the palette's colours; the legend wraps and cuts no name; the
  // empty page has its text and buttons together at the top.
  void chartsFollowThePaletteAndTheLegendFits() {
    SignalHistoryView view;
    view.resize(1280, 800);
    // Base sets the chart background, Window and Button the surroundings, and the text roles the
    // axis labels. The checks below expect Base and Text to come through.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Base, QColor(30, 31, 34));
    dark.setColor(QPalette::Window, QColor(45, 47, 51));
    dark.setColor(QPalette::WindowText, QColor(225, 225, 225));
    dark.setColor(QPalette::Text, QColor(225, 225, 225));
    dark.setColor(QPalette::ButtonText, QColor(225, 225, 225));
    dark.setColor(QPalette::Button, QColor(45, 47, 51));
    view.setPalette(dark);
    SignalHistory h = hourlyHistory(32, 48);
    // One failure marker adds a legend entry after the 32 transponders, for 33 entries.
    h.markers.append({h.firstMsecs(), LogMsg::TP_PROBLEM, QStringLiteral("TP_PROBLEM")});
    view.setHistory(h);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (QChart* chart : {view.merChart(), view.levelChart()}) {
      QCOMPARE(chart->backgroundBrush().color(), QColor(30, 31, 34));
      for (QAbstractAxis* axis : chart->axes()) QCOMPARE(axis->labelsColor(), QColor(225, 225, 225));
    }
    QCOMPARE(int(view.legend()->entries().size()), 33);
    for (QToolButton* entry : view.legend()->entries()) {
      // A width at least the size hint means the text is not cut. Containment in the legend's rect
      // means entries wrapped instead of running off the edge.
      QVERIFY2(entry->width() >= entry->sizeHint().width(), qPrintable(entry->text()));
      QVERIFY2(view.legend()->rect().contains(entry->geometry()), qPrintable(entry->text()));
    }
    QCOMPARE(view.legend()->entries().back()->text(), QStringLiteral("Transponder failure / recovery"));
    // An entry hides its transponder in both charts.
    view.legend()->entries()[2]->click();
    QVERIFY(!view.line(2, true)->isVisible());
    QVERIFY(!view.line(2, false)->isVisible());
    QVERIFY(view.grab().save(QStringLiteral(SCREENSHOT_DIR "/signal-history-dark.png")));

    // An empty history shows the empty page. `qWait(0)` lets the relayout run before the geometry
    // is read.
    view.setHistory({});
    QTest::qWait(0);
    const QRect note = view.noteLabel()->geometry();
    // The note's top must sit within the top eighth of the view, and the save button must start
    // less than 60 px right of the note's right edge.
    QVERIFY(note.top() < view.height() / 8);
    QVERIFY(view.saveImageButton()->geometry().left() - note.right() < 60);
    QVERIFY(view.grab().save(QStringLiteral(SCREENSHOT_DIR "/signal-history-empty.png")));
  }

  void screenshotOfTheDemoWeek() {
    SignalHistoryView view;
    view.resize(1100, 700);
    const demounit::DemoConfiguration config = demounit::demoConfiguration();
    QList<Transponder> tps;
    for (int i = 0; i < 32; ++i) tps.append(Transponder(i));
    // All 32 transponder slots are filled from the demo sector, so names and minimums come from
    // the demo configuration. At least eight series must carry dated points.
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
    // The simulated sky holds one transponder at 1353 with level -45.0, which the first reading is
    // checked against within 1.5.
    whole.demod->setSky({sim::SkyTransponder{1353, 27500, false, -45.0}});
    // The backend and clock are set for the whole process and are cleared at the end of this test.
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
    // Records every reading in arrival order. It is connected before `start()`, so the counts
    // below include every reading the poller emits.
    connect(meter.poller(), &SignalPoller::reading, &meter, [&](bool locked, float level) {
      order.append({locked ? QStringLiteral("locked") : QStringLiteral("no lock"), level});
    });
    meter.show();
    meter.start();
    // Waits until the lock label no longer shows the dash placeholder. After that, one explicit
    // poll must produce exactly one recorded reading.
    QVERIFY(waitUntil([&] { return !meter.lockLabel()->text().contains(QStringLiteral("—")); }));
    meter.poller()->poll();
    QVERIFY(waitUntil([&] { return order.size() == 1; }));
    QCOMPARE(order[0].first, QStringLiteral("locked"));
    QVERIFY(std::abs(order[0].second - -45.0f) < 1.5f);

    // While a configuration read waits behind another job, the meter's tick gives way.
    std::atomic<bool> release{false};
    // Holds the worker busy until `release` is set. When `pendingRequests()` reaches 0, this job
    // is running and no longer queued, so the config read that follows waits behind it.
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
    // With a job queued, the tick is counted as skipped and is not queued. After release the
    // config read finishes, and `order` staying at 1 shows that the skipped tick produced no
    // reading.
    meter.poller()->poll();
    QCOMPARE(meter.poller()->skippedTicks(), 1);
    release = true;
    QVERIFY(waitUntil([&] { return configRead; }));
    QCOMPARE(order.size(), 1);
    meter.poller()->poll();
    QVERIFY(waitUntil([&] { return order.size() == 2; }));

    // Dish turned away: the level falls and the lock goes.
    {
      // The demodulator belongs to the unit, so it is changed under the unit's mutex. A 4.5 degree
      // offset must lose the lock and drop the level by more than 20 from the first reading.
      std::lock_guard lock(whole.unit->mutex());
      whole.demod->setDishOffsetDeg(4.5);
    }
    meter.poller()->poll();
    QVERIFY(waitUntil([&] { return order.size() >= 3; }));
    QCOMPARE(order.back().first, QStringLiteral("no lock"));
    QVERIFY(order.back().second < order[0].second - 20);
    QVERIFY(meter.grab().save(QStringLiteral(SCREENSHOT_DIR "/alignment-meter.png")));

    // Hiding stops the poller, and showing it again does not restart polling until `start()` is
    // called.
    meter.hide();
    QVERIFY(!meter.poller()->isRunning());
    meter.show();
    meter.start();
    QVERIFY(meter.poller()->isRunning());
    meter.setConnected(false);  // unplugged
    QVERIFY(!meter.poller()->isRunning());
    const int readings = int(order.size());
    // A poll after the unplug must produce no reading within 50 ms.
    meter.poller()->poll();
    QTest::qWait(50);
    QCOMPARE(int(order.size()), readings);

    // The worker is stopped and destroyed before the global backend and clock are cleared, so it
    // never runs without them.
    worker->stop();
    worker.reset();
    unitlink::setHidBackend(nullptr);
    unitlink::setClock(nullptr);
  }
};

QTEST_MAIN(SignalTest)
#include "SignalTest.moc"
