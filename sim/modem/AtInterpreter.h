// The simulated modem's command side: echo, line assembly, the AT commands the system sends,
// the usual identity, signal and network queries, the SMS text entry and the answers with
// their modelled delays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/modem/CertStore.h"
#include "sim/modem/ModemOutput.h"
#include "sim/modem/SimCard.h"

namespace sim {

struct SmsMessage {
  std::string number;
  std::string text;  // as entered, without the Ctrl-Z
  int reference = 0;
};

struct ModemFaults {
  bool noSim = false;            // no card in the holder
  bool noAnswer = false;         // the modem takes commands but never says anything
  bool answerWithoutOk = false;  // answers lose their final "OK"
};

// Modelled delays, milliseconds of the unit's virtual clock.
struct ModemTiming {
  unsigned answerDelayMs = 30;       // from the command's CR to its answer
  unsigned smsDelayMs = 800;         // from Ctrl-Z to "+CMGS:"
  unsigned minBootHoldMs = 1000;     // start line 2 must be held this long
  unsigned bootMs = 1000;            // from start line 2 low to taking commands
  unsigned simNoticeDelayMs = 1500;  // from boot to the "^SIMST:" notice
  unsigned reportPeriodMs = 3000;    // periodic unsolicited reports
};

class AtInterpreter {
 public:
  static constexpr std::size_t kMaxLine = 16384;
  // Received signal in the 0..31 steps of +CSQ; the ^RSSI reports give the same figure.
  static constexpr int kRssi = 21;

  AtInterpreter(ModemOutput& out, SimCard& card, CertStore& certs, const ModemFaults& faults,
                const ModemTiming& timing)
      : m_out(out), m_card(card), m_certs(certs), m_faults(faults), m_timing(timing) {}

  // Power-up defaults: echo on, unsolicited reports on, PDU mode, no pending input.
  void reset();
  // Bytes received on the UART at virtual time now.
  void receive(const char* data, std::size_t length, uint64_t nowMicros);
  // End of one bridge frame: a bare "+++" is the escape sequence.
  void endOfFrame(uint64_t nowMicros);

  bool echo() const { return m_echo; }
  bool unsolicitedReports() const { return m_reports; }
  bool textMode() const { return m_textMode; }
  bool inTextEntry() const { return m_textEntry; }
  const std::vector<SmsMessage>& outbox() const { return m_outbox; }
  const std::vector<std::string>& commandLog() const { return m_commandLog; }

 private:
  struct Field {
    std::string text;
    bool quoted = false;
  };

  void lineByte(char c);
  void textByte(char c);
  void execute(const std::string& line);
  static std::vector<Field> fields(const std::string& args);

  void commandCpin(const std::vector<Field>& args);
  void commandCpwd(const std::vector<Field>& args);
  void commandClck(const std::vector<Field>& args);
  void commandCmgs(const std::vector<Field>& args);
  void commandSslmng(const std::vector<Field>& args);
  void commandCops();
  void commandCpinr(const std::vector<Field>& args);

  void answer(const std::string& text, unsigned delayMs);
  void ok(const std::string& info = {});
  void error();
  void cmeError(int code);
  void cmsError(int code);
  void cardResult(int code);

  ModemOutput& m_out;
  SimCard& m_card;
  CertStore& m_certs;
  const ModemFaults& m_faults;
  const ModemTiming& m_timing;

  uint64_t m_now = 0;
  bool m_echo = true;
  bool m_reports = true;
  bool m_textMode = false;
  std::string m_line;
  bool m_overflow = false;
  bool m_textEntry = false;
  SmsMessage m_draft;
  int m_nextReference = 1;
  std::vector<SmsMessage> m_outbox;
  std::vector<std::string> m_commandLog;
};

}  // namespace sim
