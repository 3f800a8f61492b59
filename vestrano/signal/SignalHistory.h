// The measurements of a decoded event log as time series: MER and level of each transponder at
// the log's own dates, the configured minimums, and the events worth marking on the time axis.
// Records without a date are left out and counted.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>
#include <span>

#include "service/log/LogMsg.h"

namespace vestrano {

class Transponder;

struct SignalPoint {
  qint64 msecs = 0;  // since the epoch: the unit's local time read as UTC (shown as UTC, never shifted)
  float mer = 0;     // dB
  float level = 0;   // dBµV
};

struct SignalSeries {
  int index = 0;  // position in the transponder list
  QString name;
  QList<SignalPoint> points;  // in time order
  std::optional<float> minMer;
  std::optional<float> minLevel;
};

struct SignalMarker {
  qint64 msecs = 0;
  LogMsg::TYPE type = LogMsg::UNKNOWN;
  QString label;  // event name and description
};

struct SignalHistory {
  QList<SignalSeries> series;   // one per transponder with measurements
  QList<SignalMarker> markers;  // in time order
  int undated = 0;              // measurement or event records without a date

  // tps: the configured list, for names and minimums (may be shorter than the log's count).
  static SignalHistory build(const QList<LogMsg>& log, std::span<const Transponder> tps);

  // "time,transponder,name,mer_db,level_dbuv" then one row per point, times in ISO 8601.
  QByteArray toCsv() const;
  // Reads what toCsv wrote (series and points only); empty when a row is malformed.
  static std::optional<SignalHistory> fromCsv(const QByteArray& csv);

  bool empty() const { return series.isEmpty() && markers.isEmpty(); }
  qint64 firstMsecs() const;
  qint64 lastMsecs() const;
};

// Event kinds shown as markers.
bool isMarkedEvent(LogMsg::TYPE type);

// What a line `columns` pixels wide over [from, to] can show of `points` (in time order): in each
// pixel column its lowest and its highest value, in the order they came, and beyond each end the
// nearest point, so the line runs on to the edge. x is the time in ms, y MER (mer) or level.
QList<QPointF> columnExtremes(const QList<SignalPoint>& points, bool mer, qint64 from, qint64 to, int columns);

// Labels of a time axis over [from, to] with room for at most `maxLabels`: at whole hours (1, 2,
// 3, 6 or 12) or whole days (1, 2, 7, 14), e.g. "6 May 08:00" or "6 May"; with the year
// ("31 Dec 2026 18:00") when the range crosses a new year.
struct TimeTick {
  qint64 msecs = 0;
  QString label;
};
QList<TimeTick> timeTicks(qint64 from, qint64 to, int maxLabels);

// A time of the log as the unit showed it, e.g. "6 May 10:58" (with the year: "6 May 2026 10:58").
QString signalTimeText(qint64 msecs, bool withYear = false);

}  // namespace vestrano
