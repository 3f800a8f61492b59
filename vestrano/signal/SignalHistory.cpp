/*
 * Turns a log into per-transponder series of MER and level plus event markers, writes and reads
 * those series as CSV, and prepares them for charts: columnExtremes thins points to each column's
 * lowest and highest, timeTicks picks the label times, and firstMsecs and lastMsecs give the
 * data's span. A series index is a position in each message's MER and level lists, matched by the
 * same position to the configured transponders for names and minima. All times are milliseconds
 * since the epoch, read as UTC. build sorts points and markers by time, and columnExtremes and the
 * first and last lookups depend on that order.
 */
#include "SignalHistory.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <limits>

#include "models/Transponder.h"

namespace vestrano {

namespace {

// Nickname of the transponder at that position, otherwise a 1-based number: index 0 gives "TP 1".
QString seriesName(int index, std::span<const Transponder> tps) {
  if (index < int(tps.size()) && !tps[std::size_t(index)].NickName().isEmpty())
    return tps[std::size_t(index)].NickName();
  return QStringLiteral("TP %1").arg(index + 1);
}

// Quotes only when the text holds a comma, quote or newline, doubling the quotes: a"b becomes
// "a""b".
QString csvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')))
    return text;
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One CSV line into fields (quotes as csvField writes them).
QStringList splitCsv(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        field += c;
        ++i;
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char(',')) {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  fields << field;
  return fields;
}

// Written by toCsv and required, after trimming, as fromCsv's first line.
constexpr const char* kCsvHeader = "time,transponder,name,mer_db,level_dbuv";
// No zone suffix; fromCsv reads such times back as UTC.
constexpr const char* kCsvTime = "yyyy-MM-ddTHH:mm:ss";

// The log's times carry the unit's wall clock as UTC: shown and written as such, so that the
// machine's own time zone never shifts them.
QDateTime utc(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); }

constexpr qint64 kHour = 3600 * 1000;
constexpr qint64 kDay = 24 * kHour;

// Floor division that rounds towards minus infinity (times before 1970 stay aligned).
qint64 floorTo(qint64 value, qint64 step) {
  const qint64 q = value / step;
  return (value % step != 0 && value < 0 ? q - 1 : q) * step;
}

}  // namespace

// These message types become markers on the charts.
bool isMarkedEvent(LogMsg::TYPE type) {
  switch (type) {
    case LogMsg::RESET:
    case LogMsg::SIGNAL_LOSS:
    case LogMsg::SIGNAL_BACK:
    case LogMsg::TP_PROBLEM:
    case LogMsg::TP_RECOVER:
    case LogMsg::SMS_PROC:
      return true;
    default:
      return false;
  }
}

// Messages that are neither measured nor marked are skipped, and undated ones are only counted. A
// marked message with a transponder list adds both a marker and points. Minima are taken only
// where a configured transponder exists at that index; series that got no points are dropped, and
// the stable sorts keep log order for equal times.
SignalHistory SignalHistory::build(const QList<LogMsg>& log, std::span<const Transponder> tps) {
  SignalHistory history;
  QList<SignalSeries> byIndex;
  for (const LogMsg& msg : log) {
    const bool measured = msg.hasTpList();
    const bool marked = isMarkedEvent(msg.Type);
    if (!measured && !marked) continue;
    if (!msg.isDated()) {
      ++history.undated;
      continue;
    }
    const qint64 at = msg.dateTime.toMSecsSinceEpoch();
    if (marked) {
      QString label = LogMsg::typeName(msg.Type);
      if (!msg.m_desc.isEmpty()) label += QStringLiteral(": ") + msg.m_desc;
      history.markers.append({at, msg.Type, label});
    }
    // MER and level are paired by position: 3 MER values and 2 levels give 2 points.
    const int count = int(std::min(msg.m_mer.size(), msg.m_pwr.size()));
    while (byIndex.size() < count) {
      SignalSeries s;
      s.index = int(byIndex.size());
      s.name = seriesName(s.index, tps);
      if (s.index < int(tps.size())) {
        s.minMer = tps[std::size_t(s.index)].MinMER();
        s.minLevel = tps[std::size_t(s.index)].MinLevel();
      }
      byIndex.append(s);
    }
    for (int i = 0; i < count; ++i) byIndex[i].points.append({at, msg.m_mer[i], msg.m_pwr[i]});
  }
  for (SignalSeries& s : byIndex) {
    if (s.points.isEmpty()) continue;
    std::stable_sort(s.points.begin(), s.points.end(),
                     [](const SignalPoint& a, const SignalPoint& b) { return a.msecs < b.msecs; });
    history.series.append(std::move(s));
  }
  std::stable_sort(history.markers.begin(), history.markers.end(),
                   [](const SignalMarker& a, const SignalMarker& b) { return a.msecs < b.msecs; });
  return history;
}

// One line per point, series after series; the index is written 1-based and values with 7
// significant digits.
QByteArray SignalHistory::toCsv() const {
  QString text;
  QTextStream out(&text);
  out << kCsvHeader << '\n';
  for (const SignalSeries& s : series)
    for (const SignalPoint& p : s.points)
      out << utc(p.msecs).toString(QLatin1String(kCsvTime)) << ',' << (s.index + 1) << ','
          << csvField(s.name) << ',' << QString::number(double(p.mer), 'g', 7) << ','
          << QString::number(double(p.level), 'g', 7) << '\n';
  out.flush();
  return text.toUtf8();
}

// Any bad line rejects the whole file. A valid time is rebuilt with the same date and time as UTC,
// so a file written by toCsv reads back to the same milliseconds. Series are grouped by index in
// the order first seen, named from the first line of that index, with no minima; points keep the
// file's order.
std::optional<SignalHistory> SignalHistory::fromCsv(const QByteArray& csv) {
  QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (lines.isEmpty() || lines.takeFirst().trimmed() != QLatin1String(kCsvHeader)) return std::nullopt;
  SignalHistory history;
  for (const QString& line : lines) {
    const QStringList f = splitCsv(line.trimmed());
    if (f.size() != 5) return std::nullopt;
    const QDateTime read = QDateTime::fromString(f[0], Qt::ISODate);
    const QDateTime time = read.isValid() ? QDateTime(read.date(), read.time(), Qt::UTC) : read;
    bool okIndex = false, okMer = false, okLevel = false;
    const int index = f[1].toInt(&okIndex) - 1;
    const float mer = f[3].toFloat(&okMer);
    const float level = f[4].toFloat(&okLevel);
    if (!time.isValid() || !okIndex || index < 0 || !okMer || !okLevel) return std::nullopt;
    auto it = std::find_if(history.series.begin(), history.series.end(),
                           [&](const SignalSeries& s) { return s.index == index; });
    if (it == history.series.end()) {
      history.series.append(SignalSeries{index, f[2], {}, std::nullopt, std::nullopt});
      it = history.series.end() - 1;
    }
    it->points.append({time.toMSecsSinceEpoch(), mer, level});
  }
  return history;
}

// points must be sorted by time. Besides the points in [from, to], the nearest point outside on
// each side is added so lines run to the plot's edges. Example: from 0, to 1000 and 10 columns
// give 100 ms per column; a point at 250 is in column 2, and one at 1000 falls in column 9. With
// fewer than 1 column or an empty range, every point in range is returned.
QList<QPointF> columnExtremes(const QList<SignalPoint>& points, bool mer, qint64 from, qint64 to, int columns) {
  QList<QPointF> out;
  if (points.isEmpty()) return out;
  auto value = [mer](const SignalPoint& p) { return double(mer ? p.mer : p.level); };
  auto at = [&](const SignalPoint& p) { return QPointF(double(p.msecs), value(p)); };
  const auto byTime = [](const SignalPoint& p, qint64 t) { return p.msecs < t; };
  const auto begin = std::lower_bound(points.begin(), points.end(), from, byTime);
  const auto end = std::upper_bound(points.begin(), points.end(), to,
                                    [](qint64 t, const SignalPoint& p) { return t < p.msecs; });
  if (begin != points.begin()) out.append(at(*(begin - 1)));
  if (columns < 1 || to <= from) {
    for (auto it = begin; it != end; ++it) out.append(at(*it));
  } else {
    const double perColumn = double(to - from) / double(columns);
    // The point at `to` itself belongs to the last column.
    auto columnOf = [&](qint64 msecs) { return std::min(qint64(double(msecs - from) / perColumn), qint64(columns - 1)); };
    auto it = begin;
    while (it != end) {
      const qint64 column = columnOf(it->msecs);
      auto low = it, high = it;
      for (++it; it != end && columnOf(it->msecs) == column; ++it) {
        if (value(*it) < value(*low)) low = it;
        if (value(*it) > value(*high)) high = it;
      }
      // Lowest and highest are written in time order: values 5, 9 and 3 at t = 10, 20, 30 give
      // high at 20 then low at 30. On equal values the first point met is kept.
      if (low == high) {
        out.append(at(*low));
      } else if (low < high) {
        out.append(at(*low));
        out.append(at(*high));
      } else {
        out.append(at(*high));
        out.append(at(*low));
      }
    }
  }
  if (end != points.end()) out.append(at(*end));
  return out;
}

// Formatted with the default locale, in UTC.
QString signalTimeText(qint64 msecs, bool withYear) {
  return QLocale().toString(utc(msecs), withYear ? QStringLiteral("d MMM yyyy HH:mm") : QStringLiteral("d MMM HH:mm"));
}

// Takes the first step in the list whose count of whole steps from the floored start to `to` is at
// most maxLabels, else the largest. Example: 0 to 10 h with maxLabels 4: 1 h gives 10, 2 h gives
// 5, 3 h gives 3, so ticks fall at 0, 3, 6 and 9 h.
QList<TimeTick> timeTicks(qint64 from, qint64 to, int maxLabels) {
  QList<TimeTick> ticks;
  if (to <= from || maxLabels < 1) return ticks;
  static constexpr qint64 kSteps[] = {kHour,     2 * kHour, 3 * kHour, 6 * kHour, 12 * kHour,
                                      kDay,      2 * kDay,  7 * kDay,  14 * kDay, 28 * kDay,
                                      56 * kDay, 112 * kDay, 364 * kDay};
  qint64 step = kSteps[std::size(kSteps) - 1];
  for (qint64 candidate : kSteps) {
    const qint64 count = (to - floorTo(from, candidate)) / candidate;
    if (count <= maxLabels) {
      step = candidate;
      break;
    }
  }
  // The year is shown only when the span crosses a year; steps of a day or more drop the clock
  // time.
  const bool withYear = utc(from).date().year() != utc(to).date().year();
  const QLocale locale;
  QString format = step >= kDay ? QStringLiteral("d MMM") : QStringLiteral("d MMM HH:mm");
  if (withYear) format = step >= kDay ? QStringLiteral("d MMM yyyy") : QStringLiteral("d MMM yyyy HH:mm");
  // Starts at the floored start so ticks fall on whole steps, and skips any before from.
  for (qint64 t = floorTo(from, step); t <= to; t += step)
    if (t >= from) ticks.append({t, locale.toString(utc(t), format)});
  return ticks;
}

// Uses the first point of each series and the first marker, which are the earliest after build's
// sorting; 0 when there is no data.
qint64 SignalHistory::firstMsecs() const {
  qint64 first = std::numeric_limits<qint64>::max();
  for (const SignalSeries& s : series)
    if (!s.points.isEmpty()) first = std::min(first, s.points.front().msecs);
  if (!markers.isEmpty()) first = std::min(first, markers.front().msecs);
  return first == std::numeric_limits<qint64>::max() ? 0 : first;
}

// Like firstMsecs, using the last point of each series and the last marker; 0 when there is no
// data.
qint64 SignalHistory::lastMsecs() const {
  qint64 last = std::numeric_limits<qint64>::min();
  for (const SignalSeries& s : series)
    if (!s.points.isEmpty()) last = std::max(last, s.points.back().msecs);
  if (!markers.isEmpty()) last = std::max(last, markers.back().msecs);
  return last == std::numeric_limits<qint64>::min() ? 0 : last;
}

}  // namespace vestrano
