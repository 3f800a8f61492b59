// The 2G/3G modem behind the unit's UART bridge (commands 0x22 write, 0x23 poll). It powers up
// only after the start sequence on the output lines, then answers AT commands with modelled
// delays on the unit's virtual clock.
//
// Power: line 11 pulsed high and back low while line 16 is low arms the modem (and restarts a
// running one); line 2 (bit 10) then held high for at least minBootHoldMs and released boots
// it, bootMs later it takes commands. Until then UART bytes are lost and polls bring nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/SimUnit.h"
#include "sim/modem/AtInterpreter.h"
#include "sim/modem/CertStore.h"
#include "sim/modem/ModemOutput.h"
#include "sim/modem/SimCard.h"

namespace sim {

class SimModem final : public SimPeripheral {
 public:
  enum class Power { Off, Armed, Booting, On };

  static constexpr uint32_t kStartLine2 = 0x400;
  static constexpr uint32_t kStartLine1 = 0x800;
  static constexpr uint32_t kPowerLine = 0x10000;

  SimModem() : m_interpreter(m_output, m_card, m_certs, m_faults, m_timing) {}

  bool accepts(uint8_t command) const override;
  void handle(const unitlink::Request& request, SimUnit& unit) override;
  void onLines(uint32_t before, uint32_t after, SimUnit& unit) override;

  // State for tests. Call with the unit's lock held when another thread talks to the unit.
  Power power() const { return m_power; }
  bool echo() const { return m_interpreter.echo(); }
  bool unsolicitedReports() const { return m_interpreter.unsolicitedReports(); }
  bool textMode() const { return m_interpreter.textMode(); }
  bool inTextEntry() const { return m_interpreter.inTextEntry(); }
  const std::vector<SmsMessage>& outbox() const { return m_interpreter.outbox(); }
  const std::map<std::string, StoredCert>& certStore() const { return m_certs.entries(); }
  // Every command line the modem executed, as received.
  const std::vector<std::string>& commandLog() const { return m_interpreter.commandLog(); }
  SimCard& card() { return m_card; }
  ModemFaults& faults() { return m_faults; }
  ModemTiming& timing() { return m_timing; }

  // Cuts the next answer at these offsets; each later piece comes gapMs after the one before
  // and never in the same poll as the piece before it.
  void splitNextAnswer(std::vector<std::size_t> offsets, unsigned gapMs) {
    m_output.planSplit(std::move(offsets), gapMs);
  }
  // Queues unsolicited text from the modem at the unit's current time.
  void say(const std::string& text, SimUnit& unit) { m_output.push(text, unit.clock().nowMicros()); }

 private:
  void advanceTo(uint64_t now);
  void restart();

  ModemFaults m_faults;
  ModemTiming m_timing;
  ModemOutput m_output;
  SimCard m_card;
  CertStore m_certs;
  AtInterpreter m_interpreter;

  Power m_power = Power::Off;
  uint64_t m_line2RoseAt = 0;
  uint64_t m_readyAt = 0;
  bool m_simNoticePending = false;
  uint64_t m_simNoticeAt = 0;
  uint64_t m_nextReportAt = 0;
};

}  // namespace sim
