// monitor [--tp N | FREQ POL SR STD] [--interval MS] [--count N]: tunes once, then reads lock and
// signal level at a steady pace, one line per reading, until --count readings or Ctrl-C.
#include <unistd.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "Commands.h"
#include "Interrupt.h"
#include "Output.h"
#include "Session.h"
#include "TransponderArgs.h"
#include "unitlink/Platform.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

namespace {

// Level bar from -90 dBm (empty) to -20 dBm (full).
std::string levelBar(float dbm, bool locked) {
  // share maps -90..-20 dBm onto 0..1, and filled rounds it to whole cells: -55 dBm gives 0.5,
  // which is 15 of 30 cells, and anything at or under -90 fills none. Unlocked readings use a
  // lighter fill character.
  constexpr int kWidth = 30;
  const double share = std::clamp((double(dbm) + 90.0) / 70.0, 0.0, 1.0);
  const int filled = int(share * kWidth + 0.5);
  std::string bar;
  // Block characters where the terminal takes UTF-8, else ASCII.
  static const bool blocks = localeTakesUtf8();
  const char* full = blocks ? (locked ? "█" : "▒") : (locked ? "#" : "+");
  const char* empty = blocks ? "·" : ".";
  for (int i = 0; i < kWidth; ++i) bar += i < filled ? full : empty;
  return bar;
}

// Sleeps up to `ms` on the library's clock in short steps, so Ctrl-C is noticed at once.
void pause(unitlink::IClock& clock, uint64_t ms) {
  // A wait of 120 ms sleeps as 50, 50 and 20 ms, and an interrupt ends the wait after the current
  // step.
  while (ms > 0 && !Interrupt::raised()) {
    const unsigned step = unsigned(std::min<uint64_t>(ms, 50));
    clock.sleepMs(step);
    ms -= step;
  }
}

int runMonitor(Context& ctx, const Args& args) {
  // A count of 0 means no limit on the number of readings.
  long interval = 500, count = 0;
  if (const auto v = args.value("interval")) {
    const auto parsed = parseInteger(*v, 50, 3600000);
    if (!parsed) return ctx.fail(ExitUsage, "--interval takes milliseconds, 50..3600000");
    interval = long(*parsed);
  }
  if (const auto v = args.value("count")) {
    const auto parsed = parseInteger(*v, 1, 100000000);
    if (!parsed) return ctx.fail(ExitUsage, "--count takes a number of readings, 1 or more");
    count = long(*parsed);
  }
  Transponder tp;
  if (int rc = transponderFromArgs(ctx, args, "unitctl monitor [--tp N | FREQ POL SR STD]", tp)) return rc;

  auto& link = UnitLink::getInstance();
  const Interrupt interrupt;
  const bool tuned = link.tune(tp);
  if (!ctx.options.json)
    ctx.out << (tuned ? "Tuned " : "Not locked yet on ") << utf8(tp.tuneString()) << ' ' << tp.SymbolRate()
            << "; Ctrl-C ends" << std::endl;
  const bool bars = !ctx.options.json && ::isatty(STDOUT_FILENO);
  auto& clock = unitlink::clock();
  const uint64_t start = clock.nowMicros();
  for (long n = 0; !Interrupt::raised() && (count == 0 || n < count); ++n) {
    // Each reading is due at n times the interval from start, so a slow reading does not push the
    // later ones back. With 500 ms, reading 3 is due at 1500 ms: at 1420 ms elapsed it waits 80
    // ms, and when already late it reads at once. The first reading never waits.
    const uint64_t due = uint64_t(n) * uint64_t(interval);
    const uint64_t elapsed = (clock.nowMicros() - start) / 1000;
    if (n > 0 && due > elapsed) pause(clock, due - elapsed);
    // Checked again so that a Ctrl-C during the pause gives no extra reading.
    if (Interrupt::raised()) break;
    float level = 0;
    const bool locked = link.signalLevel(&level);
    const uint64_t at = (clock.nowMicros() - start) / 1000;
    const QString time = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    if (ctx.options.json) {
      const QJsonObject o{{"time", time},
                          {"elapsedMs", qint64(at)},
                          {"locked", locked},
                          {"levelDbm", std::round(double(level) * 10) / 10}};
      ctx.out << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    } else {
      std::ostringstream line;
      // mid(11) drops the "yyyy-MM-ddT" date part of the ISO time, leaving the time of day with
      // milliseconds.
      line << utf8(time.mid(11)) << "  " << (locked ? "locked    " : "no lock   ") << std::setw(7)
           << number(level) << " dBm";
      if (bars) line << "  " << levelBar(level, locked);
      // std::endl flushes each reading so it shows at once, even through a pipe.
      ctx.out << line.str() << std::endl;
    }
    if (!ctx.out) return ExitFailed;  // unitctl reports the output error once, at its end
  }
  if (Interrupt::raised() && !ctx.options.json) ctx.err << "unitctl: monitoring stopped\n";
  return ExitOk;
}

}  // namespace

std::vector<Command> monitorCommands() {
  return {
      {{"monitor"},
       "[--tp N | FREQ POL SR STD]",
       "tune a transponder and keep showing lock and signal level",
       "Tunes once, then reads lock and level every --interval ms (default 500), one line per\n"
       "reading (time, lock, level in dBm and, on a terminal, a bar), until --count readings or\n"
       "Ctrl-C. With --json each reading is one JSON line. Aim the dish for the highest level.\n"
       "Example: unitctl monitor --tp 1 --interval 250\n",
       {{"tp", true}, {"interval", true}, {"count", true}},
       0,
       4,
       runMonitor},
  };
}

}  // namespace unitctl
