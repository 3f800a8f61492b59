/*
 * Connects the modem to the unit. handle passes written bytes to the interpreter and answers polls
 * from the output queue. onLines drives the power states Off, Armed, Booting and On from the
 * output lines. advanceTo runs first in both and brings the boot end, the SIM notice and the
 * periodic reports up to the virtual clock.
 */
#include "sim/modem/SimModem.h"

#include <algorithm>

namespace sim {

using namespace unitlink;

namespace {
constexpr uint64_t kMsToMicros = 1000;
constexpr const char* kSimPresentNotice = "\r\n^SIMST:1\r\n";
constexpr const char* kSimAbsentNotice = "\r\n^SIMST:255\r\n";
std::string periodicReport() { return "\r\n^RSSI:" + std::to_string(AtInterpreter::kRssi) + "\r\n"; }
}  // namespace

bool SimModem::accepts(uint8_t command) const { return command == CmdUartWrite || command == CmdUartRead; }

// Write request:  [1] 0x22 | [2..5] line-end marker | [6] n | [7..] bytes for the modem
// Poll request:   [1] 0x23 | [6] n | [7..] bytes for the modem
// Poll reply:     [0] 0x23 | [5] count (0..58) | [6..] bytes from the modem
void SimModem::handle(const Request& request, SimUnit& unit) {
  uint64_t now = unit.clock().nowMicros();
  advanceTo(now);

  // The size byte is capped at the data area, so a larger count cannot read past the request.
  std::size_t n = std::min<std::size_t>(request[kReqSize], kDataAreaSize);
  if (m_power == Power::On && n > 0) {
    m_interpreter.receive(reinterpret_cast<const char*>(&request[kReqData]), n, now);
    m_interpreter.endOfFrame(now);
  }
  // Write requests get no reply; only polls do.
  if (request[kReqCommand] != CmdUartRead) return;

  std::string data;
  if (m_power == Power::On) data = m_output.take(now, kDataAreaSize);
  // This fault discards both this poll's bytes and everything still queued.
  if (m_faults.noAnswer) {
    data.clear();
    m_output.clear();
  }
  Reply reply{};
  reply[kRepCommand] = CmdUartRead;
  reply[kRepSize] = static_cast<unsigned char>(data.size());
  std::copy(data.begin(), data.end(), reply.begin() + kRepData);
  unit.queueReply(reply);
}

void SimModem::onLines(uint32_t before, uint32_t after, SimUnit& unit) {
  uint64_t now = unit.clock().nowMicros();
  advanceTo(now);
  // For example, before 0x800 and after 0 gives fell 0x800 and rose 0.
  uint32_t rose = after & ~before;
  uint32_t fell = before & ~after;

  // This re-arms the modem from any state, a running one included, after clearing its output and
  // interpreter.
  if ((fell & kStartLine1) && !(after & kPowerLine)) {
    restart();
    m_power = Power::Armed;
    return;
  }
  if (m_power != Power::Armed) return;
  if (rose & kStartLine2) m_line2RoseAt = now;
  if ((fell & kStartLine2) && now - m_line2RoseAt >= uint64_t(m_timing.minBootHoldMs) * kMsToMicros) {
    m_power = Power::Booting;
    m_readyAt = now + uint64_t(m_timing.bootMs) * kMsToMicros;
  }
}

void SimModem::restart() {
  m_output.clear();
  m_interpreter.reset();
  m_simNoticePending = false;
  m_line2RoseAt = 0;
}

// Brings the timed events (boot, SIM notice, periodic reports) up to now.
void SimModem::advanceTo(uint64_t now) {
  if (m_power == Power::Booting && now >= m_readyAt) {
    m_power = Power::On;
    m_card.powerUp();
    m_simNoticePending = true;
    // Times count from m_readyAt rather than now, so a late poll still places each event at its
    // scheduled time.
    m_simNoticeAt = m_readyAt + uint64_t(m_timing.simNoticeDelayMs) * kMsToMicros;
    m_nextReportAt = m_readyAt + uint64_t(m_timing.reportPeriodMs) * kMsToMicros;
  }
  if (m_power != Power::On) return;
  if (m_simNoticePending && now >= m_simNoticeAt) {
    m_simNoticePending = false;
    m_output.push(m_faults.noSim ? kSimAbsentNotice : kSimPresentNotice, m_simNoticeAt);
  }
  // The floor of 1 ms keeps the period above zero, so the catch-up loop below ends.
  const uint64_t period = std::max<uint64_t>(1, m_timing.reportPeriodMs) * kMsToMicros;
  // While reports are off the schedule slides forward, so turning them back on queues no backlog.
  if (!m_interpreter.unsolicitedReports()) {
    m_nextReportAt = now + period;
    return;
  }
  // If three periods have passed since the last report, three reports are queued, each at its own
  // time.
  for (; m_nextReportAt <= now; m_nextReportAt += period) m_output.push(periodicReport(), m_nextReportAt);
}

}  // namespace sim
