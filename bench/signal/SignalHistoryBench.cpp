// A ring whose 48 pages are full of hourly measurements of eight transponders, decoded, dated,
// turned into chart series and drawn at 1280x800 (offscreen), then zoomed to a day and to a
// week. Prints min / median milliseconds of each step over several runs; a paint must fit one
// frame (16 ms). QT_QPA_PLATFORM=offscreen build/bench/signal/bench_signal_history [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sim/log/LogRingBuilder.h"
#include "service/log/LogDecoder.h"
#include "vestrano/signal/SignalChartView.h"
#include "vestrano/signal/SignalHistoryView.h"

using sim::LogEvent;
using sim::LogRingBuilder;

namespace {

constexpr int kTransponders = 8;

// Builds a 48-page ring where each page starts with newPage (eight transponders, the running
// hour), then a reset and a network time, then hourly monitoring entries. `records` counts every
// entry passed through `add`, but not the newPage markers. `fill` tracks the bytes used in the
// current page, starting after the page header. `hour` goes up once per added monitoring entry and
// is never reset, so each page's header carries the running count from the pages before it.
std::vector<uint8_t> fullRingOfMeasurements(int* records) {
  LogRingBuilder ring;
  *records = 0;
  int hour = 0;
  for (std::size_t page = 0; page < LogRingBuilder::kPages; ++page) {
    ring.add(LogEvent::newPage(kTransponders, uint16_t(hour)));
    std::size_t fill = LogRingBuilder::kHeaderSize;
    auto add = [&](const LogEvent& e) {
      ring.add(e);
      fill += e.bytes.size();
      ++*records;
    };
    add(LogEvent::reset(kTransponders));
    add(LogEvent::networkTime(0, 5, 1 + unsigned(page % 28), 8, 0));
    for (uint16_t stamp = 60;; stamp = uint16_t(stamp + 60), ++hour) {
      std::vector<sim::LogMeasurement> m;
      for (int i = 0; i < kTransponders; ++i)
        m.push_back({uint8_t(90 + (stamp / 60 + i * 7) % 30), uint8_t(100 + (stamp / 60 + i * 3) % 20)});
      const LogEvent e = LogEvent::monitoring(uint16_t(stamp & 0x0FFF), m);
      // The page ends when the next entry would not fit in kPageSize, or once the stamp reaches
      // 4000. Stamps run 60, 120, … 3960, so a page holds at most 66 monitoring entries.
      if (fill + e.bytes.size() > LogRingBuilder::kPageSize || stamp >= 4000) break;
      add(e);
    }
  }
  return ring.bytes();
}

struct Spread {
  double min = 0, median = 0;
};

// Calls `f` `runs` times and returns the fastest time and the element at size/2 of the sorted
// times, the upper median when the count is even. `runs` must be at least 1, because front() on an
// empty vector is undefined. Here it is always 3 or more, or 5.
template <class F>
Spread timesMs(int runs, F f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    times.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return {times.front(), times[times.size() / 2]};
}

void print(const char* what, Spread s) { std::printf("%-40s %8.2f %8.2f\n", what, s.min, s.median); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int records = 0;
  std::vector<uint8_t> ring = fullRingOfMeasurements(&records);
  QList<vestrano::LogMsg> list;
  vestrano::eventlog::decodeLogRing(ring, &list, vestrano::eventlog::LogTrace::silent());
  vestrano::LogMsg::updateListTime(list);

  // A missing or non-numeric argument falls back to 15 runs when it is absent, and to 3 when atoi
  // gives 0. Any value below 3 is raised to 3.
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  vestrano::SignalHistory history;
  // Each run rebuilds the series from the same decoded list. The last result stays in `history`
  // for the view.
  const Spread build = timesMs(runs, [&] { history = vestrano::SignalHistory::build(list, {}); });
  SignalHistoryView view;
  view.resize(1280, 800);
  view.show();
  const Spread fill = timesMs(5, [&] { view.setHistory(history); });
  // Handles events still queued after show() and setHistory() before painting is timed.
  QCoreApplication::processEvents();
  QPixmap frame(view.size());
  // What a paint costs: the charts drawn into a frame, as the window does on each repaint.
  const Spread draw = timesMs(runs, [&] { view.render(&frame); });
  qsizetype points = 0, drawn = 0;
  // `points` sums the samples held by every history series. `drawn` sums what the view's line for
  // each index holds, so the two can be compared in the summary line.
  for (const auto& s : history.series) points += s.points.size();
  for (int i = 0; i < history.series.size(); ++i) drawn += view.line(i, true)->count();
  const qint64 first = history.firstMsecs();
  const Spread zoomDay = timesMs(runs, [&] {
    // 86400000 ms is one day. This zoom shows the 41st day after the first sample, and the next
    // one shows days 41 through 47.
    view.merView()->setTimeRange(first + 40 * 86400000LL, first + 41 * 86400000LL);
    view.render(&frame);
  });
  const Spread zoomWeek = timesMs(runs, [&] {
    view.merView()->setTimeRange(first + 40 * 86400000LL, first + 47 * 86400000LL);
    view.render(&frame);
  });
  // Restores the full range after the zoom timings.
  view.merView()->resetZoom();
  std::printf("full ring: %zu records decoded (%d written), %d series, %lld points per chart, %lld drawn\n",
              std::size_t(list.size()), records, int(history.series.size()), static_cast<long long>(points),
              static_cast<long long>(drawn));
  std::printf("%-40s %8s %8s\n", "step (ms)", "min", "median");
  print("series from the log", build);
  print("charts filled", fill);
  print("charts painted 1280x800", draw);
  print("zoom to a day and paint", zoomDay);
  print("zoom to a week and paint", zoomWeek);
  return 0;
}
