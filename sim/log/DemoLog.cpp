/*
 * Lists the demo events in order for LogRingBuilder. There are two pages of three transponders,
 * with hours 1200 and 1204, and each page opens with a reset entry whose low bits repeat that
 * count.
 */
#include "sim/log/DemoLog.h"

namespace sim {

std::vector<LogEvent> demoLogEvents() {
  // Pairs are given per transponder in transponder order. secondWeak drops the second transponder,
  // and lost has MER 0 on all three.
  const std::vector<LogMeasurement> good{{112, 96}, {98, 88}, {121, 101}};
  const std::vector<LogMeasurement> secondWeak{{110, 95}, {21, 40}, {119, 100}};
  const std::vector<LogMeasurement> lost{{0, 20}, {0, 18}, {0, 22}};
  return {
      LogEvent::newPage(3, 1200),
      LogEvent::reset(0x03),
      LogEvent::networkTime(0x01, 5, 10, 10, 30),
      LogEvent::tpsNum(3),
      LogEvent::usbConnected(0x04),
      LogEvent::monitoring(0x005, good),
      LogEvent::smsProcessed(14, 0x20),
      LogEvent::monitoring(0x03C, good),
      LogEvent::tpProblem(0x051, secondWeak),
      LogEvent::tpRecover(0x06E, good),
      LogEvent::signalLoss(0x0B4),
      LogEvent::tpProblem(0x0B4, lost),
      LogEvent::signalBack(0x0C8),
      LogEvent::issue(0x0C9, 0x8007),
      LogEvent::monitoring(0x0F0, good),
      LogEvent::newPage(3, 1204),
      LogEvent::reset(0x43),
      LogEvent::networkTime(0x01, 5, 11, 8, 15),
      LogEvent::monitoring(0x03C, good),
      LogEvent::smsProcessed(3, 0x50),
      LogEvent::issue(0x051, 0x1023),
      LogEvent::monitoring(0x078, good),
  };
}

}  // namespace sim
