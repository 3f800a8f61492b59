#include "SignalHistory.h"

#include <QDateTime>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <limits>

#include "models/Transponder.h"

namespace vestrano {

namespace {

QString seriesName(int index, std::span<const Transponder> tps) {
  if (index < int(tps.size()) && !tps[std::size_t(index)].NickName().isEmpty())
    return tps[std::size_t(index)].NickName();
  return QStringLiteral("TP %1").arg(index + 1);
}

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

constexpr const char* kCsvHeader = "time,transponder,name,mer_db,level_dbuv";

}  // namespace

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

QByteArray SignalHistory::toCsv() const {
  QString text;
  QTextStream out(&text);
  out << kCsvHeader << '\n';
  for (const SignalSeries& s : series)
    for (const SignalPoint& p : s.points)
      out << QDateTime::fromMSecsSinceEpoch(p.msecs).toString(Qt::ISODate) << ',' << (s.index + 1) << ','
          << csvField(s.name) << ',' << QString::number(double(p.mer), 'g', 7) << ','
          << QString::number(double(p.level), 'g', 7) << '\n';
  out.flush();
  return text.toUtf8();
}

std::optional<SignalHistory> SignalHistory::fromCsv(const QByteArray& csv) {
  QStringList lines = QString::fromUtf8(csv).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (lines.isEmpty() || lines.takeFirst().trimmed() != QLatin1String(kCsvHeader)) return std::nullopt;
  SignalHistory history;
  for (const QString& line : lines) {
    const QStringList f = splitCsv(line.trimmed());
    if (f.size() != 5) return std::nullopt;
    const QDateTime time = QDateTime::fromString(f[0], Qt::ISODate);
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

qint64 SignalHistory::firstMsecs() const {
  qint64 first = std::numeric_limits<qint64>::max();
  for (const SignalSeries& s : series)
    if (!s.points.isEmpty()) first = std::min(first, s.points.front().msecs);
  if (!markers.isEmpty()) first = std::min(first, markers.front().msecs);
  return first == std::numeric_limits<qint64>::max() ? 0 : first;
}

qint64 SignalHistory::lastMsecs() const {
  qint64 last = std::numeric_limits<qint64>::min();
  for (const SignalSeries& s : series)
    if (!s.points.isEmpty()) last = std::max(last, s.points.back().msecs);
  if (!markers.isEmpty()) last = std::max(last, markers.back().msecs);
  return last == std::numeric_limits<qint64>::min() ? 0 : last;
}

}  // namespace vestrano
