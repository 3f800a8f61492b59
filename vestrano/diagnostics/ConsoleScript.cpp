/*
 * Maps each script line to zero or more worker steps; scriptSteps concatenates them over a whole
 * device.
 */
#include "ConsoleScript.h"

#include <QIODevice>
#include <QTextStream>
#include <limits>

namespace {

// Receive times count 100 ms steps, so 5 is the 500 ms answer window.
constexpr uint32_t kAnswerTime100ms = 5;
const QString kWait = QStringLiteral("WAIT ");

ScriptStep send(const QString& text) { return {ScriptStep::SendAT, text, 0}; }
ScriptStep receive(uint32_t time100ms) { return {ScriptStep::Receive, QString(), time100ms}; }

}  // namespace

QList<ScriptStep> scriptLineSteps(const QString& line) {
  // Lines are not trimmed, so an indented "#" or " AT" misses these tests and falls to the last
  // case, sent as it is.
  if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) return {};
  if (line.startsWith(QStringLiteral("AT"))) {
    QList<ScriptStep> steps{send(line), receive(kAnswerTime100ms)};
    if (line.startsWith(QStringLiteral("AT+CPIN="))) steps.append({ScriptStep::SimStatus, QString(), 0});
    return steps;
  }
  if (line.startsWith(kWait)) {
    if (line.size() < kWait.size() + 1) return {};
    bool ok = false;
    const qulonglong seconds = line.mid(kWait.size()).trimmed().toULongLong(&ok);
    if (!ok) return {};
    // The worker counts in a signed 32-bit number of 100 ms steps.
    constexpr qulonglong kMax = std::numeric_limits<int32_t>::max();
    // Seconds are clamped to INT32_MAX / 10 before being multiplied by 10, so the product stays in
    // the signed range. For example, "WAIT 3" gives 30 steps, and any number above 214748364 gives
    // 2147483640.
    return {receive(uint32_t(std::min(seconds, kMax / 10) * 10))};
  }
  return {send(line), receive(kAnswerTime100ms)};
}

QList<ScriptStep> scriptSteps(QIODevice& file) {
  QList<ScriptStep> steps;
  QTextStream in(&file);
  QString line;
  while (in.readLineInto(&line)) {
    if (in.status() != QTextStream::Ok) break;
    steps += scriptLineSteps(line);
  }
  return steps;
}
