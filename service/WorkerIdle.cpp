// What the worker does between requests while a unit is connected: LED heartbeat, SIM polling,
// modem bring-up.
#include <cstdio>

#include "service/Worker.h"

namespace vestrano {

namespace {

constexpr uint64_t kLedsLitMs = 200;
constexpr uint64_t kLedsOffMs = 600;

void traceLine(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace

void Worker::idleWork() {
  ledHeartbeat();
  pollSimStatus();
  proccessAtCmd();
}

// Green for 200 ms every 800 ms, at the tick's resolution.
void Worker::ledHeartbeat() {
  if (!m_ledsUpdateTime) {
    m_ledsUpdateTime = nowMs();
    return;
  }
  const uint64_t elapsed = nowMs() - *m_ledsUpdateTime;
  if (m_ledsState == 0 && elapsed >= kLedsLitMs) {
    m_link.updateLeds(LED_OFF, LED_OFF);
    m_ledsState = 1;
    m_ledsUpdateTime = nowMs();
  } else if (m_ledsState == 1 && elapsed >= kLedsOffMs) {
    m_link.updateLeds(LED_GREEN, LED_GREEN);
    m_ledsState = 0;
    m_ledsUpdateTime = nowMs();
  }
}

// Stops once a status other than unknown is known.
void Worker::pollSimStatus() {
  if (m_simStatus != SIM_UNKNOWN || m_modemState != 4) return;
  m_simStatus = m_link.getSimStatus();
  if (m_simStatus != SIM_UNKNOWN) notifySimStatus(m_simStatus);
}

// 0 not initialised, 1 first step done, 2 initialised ("ATE0" and "AT^CURC=0" to send),
// 3 configured and waiting for the modem's SIM notice, 4 the SIM status may be asked.
void Worker::proccessAtCmd() {
  if (m_modemState < 2) {
    traceLine("Worker::proccessAtCmd()");
    if (m_modemState == 0) {
      m_simStatusReady = false;
      m_modemState = m_link.initModem(0);
    } else {
      m_modemState = m_link.initModem(1);
    }
    return;
  }
  if (m_modemState == 3 && m_simStatusReady) m_modemState = 4;
  const QString output = m_link.recvProcessATCmd();
  if (!output.isEmpty()) {
    traceLine("Worker::proccessAtCmd()");
    if (output.contains(QLatin1String("^SIMST:"))) {
      m_simStatusReady = true;
      if (m_modemState == 3) m_modemState = 4;
    }
  }
  if (m_modemState == 2 && m_link.sendATCmdWaitOK(QStringLiteral("ATE0"), 5)) {
    m_link.sendATCmdWaitOK(QStringLiteral("AT^CURC=0"), 4);
    m_modemState = 3;
  }
}

}  // namespace vestrano
