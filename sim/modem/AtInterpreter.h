// The simulated modem's command side: echo, line assembly, the AT commands the system sends,
// the usual identity, signal and network queries, the SMS text entry and the answers with
// their modelled delays.
//
// A command line is read as V.250 has it: "AT", then basic commands ("E1", "I") and extended
// ones ("+CPIN=...", "^CURC?") separated by ";"; blanks outside double quotes are ignored and
// letters outside them may be in either case. The commands run in order, their information
// text in turn, and one final "OK" closes the line; the first command that fails ends it with
// its error, and the rest of the line does not run. "+CMGS" must end its line.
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
  // "+CMGF=1": Set; "+CMGF?": Read; "+CMGF=?": Test; "+CSQ", "E1", "I": Exec.
  enum class Form { Exec, Set, Read, Test };
  struct Command {
    std::string name;         // upper case, with its prefix: "E", "I", "+CPIN", "^CURC"
    Form form = Form::Exec;
    std::vector<Field> args;  // Set: its fields; a basic command: its number, if any
  };
  // What one command gives: its information text (Ok), the error that ends the line (Failed),
  // or the prompt of a text entry (Prompt).
  struct Result {
    enum Kind { Ok, Failed, Prompt } kind = Ok;
    std::string text;
  };

  void lineByte(char c);
  void textByte(char c);
  void execute(const std::string& line);
  // False when the line is not a command line the modem can read.
  static bool parseLine(const std::string& line, std::vector<Command>& commands);
  static std::vector<Field> fields(const std::string& args);
  Result run(const Command& command);

  Result commandCpin(const std::vector<Field>& args);
  Result commandCpwd(const std::vector<Field>& args);
  Result commandClck(const std::vector<Field>& args);
  Result commandCmgs(const std::vector<Field>& args);
  Result commandSslmng(const std::vector<Field>& args);
  Result commandCops();
  Result commandCpinr(const std::vector<Field>& args);

  void answer(const std::string& text, unsigned delayMs);
  // The information text and the final "OK" (lost with the answerWithoutOk fault).
  void answerOk(const std::string& info);
  static Result ok(std::string info = {});
  static Result error();
  static Result cmeError(int code);
  static Result cmsError(int code);
  static Result cardResult(int code);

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
