// A ring whose 48 pages are full of hourly measurements of eight transponders, decoded, dated,
// turned into chart series and drawn at 1280x800 (offscreen). Prints the milliseconds of each
// step, the median of several runs. QT_QPA_PLATFORM=offscreen build/bench/signal/bench_signal_history
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "sim/log/LogRingBuilder.h"
#include "service/log/LogDecoder.h"
#include "vestrano/signal/SignalHistoryView.h"

using sim::LogEvent;
using sim::LogRingBuilder;

namespace {

constexpr int kTransponders = 8;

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
      if (fill + e.bytes.size() > LogRingBuilder::kPageSize || stamp >= 4000) break;
      add(e);
    }
  }
  return ring.bytes();
}

template <class F>
double medianMs(int runs, F f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    times.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int records = 0;
  std::vector<uint8_t> ring = fullRingOfMeasurements(&records);
  QList<vestrano::LogMsg> list;
  vestrano::eventlog::decodeLogRing(ring, &list, vestrano::eventlog::LogTrace::silent());
  vestrano::LogMsg::updateListTime(list);

  vestrano::SignalHistory history;
  const double build = medianMs(9, [&] { history = vestrano::SignalHistory::build(list, {}); });
  SignalHistoryView view;
  view.resize(1280, 800);
  const double fill = medianMs(5, [&] { view.setHistory(history); });
  const double draw = medianMs(5, [&] { (void)view.grab(); });
  qsizetype points = 0;
  for (const auto& s : history.series) points += s.points.size();
  std::printf("full ring: %zu records decoded (%d written), %d series, %lld points per chart\n",
              std::size_t(list.size()), records, int(history.series.size()), static_cast<long long>(points));
  std::printf("series from the log   %8.2f ms\n", build);
  std::printf("charts filled         %8.2f ms\n", fill);
  std::printf("charts drawn 1280x800 %8.2f ms\n", draw);
  return 0;
}
