// The measurements of a decoded event log as time series: MER and level of each transponder at
// the log's own dates, the configured minimums, and the events worth marking on the time axis.
// Records without a date are left out and counted.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <span>

#include "service/log/LogMsg.h"

namespace vestrano {

class Transponder;

struct SignalPoint {
  qint64 msecs = 0;  // since the epoch, local time of the unit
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

}  // namespace vestrano
