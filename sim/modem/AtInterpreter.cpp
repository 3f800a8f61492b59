/*
 * Emulates a modem's AT command interface byte by byte. receive echoes the input and feeds each
 * byte to lineByte, or to textByte while an SMS text is being typed. A CR hands the line to
 * execute, which parses it with parseLine and runs each command through run and its helpers.
 * Answers are queued in m_out with a delay from m_timing, counted from the time of the last
 * receive or endOfFrame; the faults can remove the card or the final OK.
 */
#include "sim/modem/AtInterpreter.h"

#include <algorithm>
#include <charconv>

namespace sim {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kEsc = 0x1B;
constexpr uint64_t kMsToMicros = 1000;

// +CMS ERROR codes.
constexpr int kCmsNotAllowed = 302;
constexpr int kCmsNoSim = 310;
constexpr int kCmsSimPinRequired = 311;
// Also the +CME code returned for unsupported facilities and for refused certificate chunks.
constexpr int kCmeNotSupported = 4;

// One identity for ATI and the +CGMx queries.
constexpr const char* kManufacturer = "VESTRANO-SIM";
constexpr const char* kModel = "SM3G";
constexpr const char* kRevision = "1.02.07";
constexpr const char* kImei = "356938035643809";
constexpr const char* kOperator = "SIMNET";

std::string infoLine(const std::string& text) { return "\r\n" + text + "\r\n"; }

std::string identity() {
  return std::string("\r\nManufacturer: ") + kManufacturer + "\r\nModel: " + kModel + "\r\nRevision: " + kRevision +
         "\r\nIMEI: " + kImei + "\r\n";
}

// Covers ASCII letters only and does not depend on the locale.
char upperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), upperChar);
  return s;
}

// The whole string must parse, with an optional leading minus: "12" parses, while "12a" and an
// empty string do not.
bool toInt(const std::string& s, int& value) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

// Turns echo and reports back on and text mode off, and drops a partial line or SMS draft. The
// outbox, command log and reference counter keep their contents.
void AtInterpreter::reset() {
  m_echo = true;
  m_reports = true;
  m_textMode = false;
  m_line.clear();
  m_overflow = false;
  m_textEntry = false;
  m_draft = {};
}

void AtInterpreter::receive(const char* data, std::size_t length, uint64_t nowMicros) {
  m_now = nowMicros;
  // The whole chunk is echoed before it is processed, including SMS text and its Ctrl-Z.
  if (m_echo) m_out.push(std::string(data, length), m_now);
  for (std::size_t i = 0; i < length; ++i) {
    // The mode is checked per byte, so after an AT+CMGS line ends in CR, the rest of the same
    // chunk is already SMS text.
    if (m_textEntry)
      textByte(data[i]);
    else
      lineByte(data[i]);
  }
}

void AtInterpreter::endOfFrame(uint64_t nowMicros) {
  m_now = nowMicros;
  // The escape counts only when "+++" sits alone in the buffer, without a CR, at the end of a
  // frame.
  if (!m_textEntry && m_line == "+++") {
    m_line.clear();
    m_commandLog.push_back("+++");
    answerOk({});
  }
}

void AtInterpreter::lineByte(char c) {
  if (c == '\n') return;
  if (c != '\r') {
    // Bytes past kMaxLine are dropped, and the whole line then answers ERROR at its CR.
    if (m_line.size() < kMaxLine)
      m_line.push_back(c);
    else
      m_overflow = true;
    return;
  }
  std::string line;
  line.swap(m_line);
  bool overflow = m_overflow;
  m_overflow = false;
  // A bare CR is neither logged nor answered.
  if (line.empty()) return;
  m_commandLog.push_back(line);
  if (overflow)
    answer(error().text, m_timing.answerDelayMs);
  else
    execute(line);
}

// Text of an SMS: closed by Ctrl-Z, cancelled by ESC; a CR continues on a new prompt.
void AtInterpreter::textByte(char c) {
  if (c == kCtrlZ) {
    m_textEntry = false;
    // References count up from m_nextReference, one per message sent.
    m_draft.reference = m_nextReference++;
    m_outbox.push_back(m_draft);
    std::string info = "\r\n+CMGS: " + std::to_string(m_draft.reference) + "\r\n";
    m_draft = {};
    // The +CMGS answer waits smsDelayMs instead of the normal answer delay.
    if (m_faults.answerWithoutOk)
      answer(info, m_timing.smsDelayMs);
    else
      answer(info + "\r\nOK\r\n", m_timing.smsDelayMs);
    return;
  }
  if (c == kEsc) {
    m_textEntry = false;
    m_draft = {};
    // ESC cancels the draft and still answers OK.
    answerOk({});
    return;
  }
  // Text beyond kMaxLine characters is dropped without an error. A CR stays in the text, and its
  // new prompt is pushed at once, with no answer delay.
  if (m_draft.text.size() < kMaxLine) m_draft.text.push_back(c);
  if (c == '\r') m_out.push("\r\n> ", m_now);
}

// The commands of the line in order: their information texts, then one "OK"; or what they said
// up to the first failure, then its error.
void AtInterpreter::execute(const std::string& line) {
  std::vector<Command> commands;
  // A line that fails to parse answers a single ERROR, and none of its commands runs.
  if (!parseLine(line, commands)) return answer(error().text, m_timing.answerDelayMs);
  std::string said;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // The SMS text follows the prompt: nothing may come after it on its line.
    const bool textEntryInside = commands[i].name == "+CMGS" && i + 1 < commands.size();
    const Result result = textEntryInside ? error() : run(commands[i]);
    said += result.text;
    // A Prompt result is not Ok either, so the prompt goes out after any earlier information text
    // and without OK.
    if (result.kind != Result::Ok) return answer(said, m_timing.answerDelayMs);
  }
  answerOk(said);
}

bool AtInterpreter::parseLine(const std::string& line, std::vector<Command>& commands) {
  // Blanks outside quotes go, letters outside quotes in upper case.
  std::string text;
  bool inQuotes = false;
  for (char c : line) {
    if (c == '"') {
      // Quote characters stay in the text; fields strips them later.
      inQuotes = !inQuotes;
    } else if (!inQuotes) {
      if (c == ' ' || c == '\t') continue;
      c = upperChar(c);
    }
    text.push_back(c);
  }
  // Example: "at e0" becomes ATE0. A bare AT yields no commands and answers OK.
  if (text.compare(0, 2, "AT") != 0) return false;

  const std::size_t size = text.size();
  std::size_t p = 2;
  while (p < size) {
    const char c = text[p];
    if (c == ';') {  // ends an extended command; allowed after a basic one too
      ++p;
      continue;
    }
    Command command;
    if (c == '+' || c == '^') {
      std::size_t end = p + 1;
      while (end < size && text[end] != '=' && text[end] != '?' && text[end] != ';') ++end;
      command.name = text.substr(p, end - p);
      // A lone '+' or '^' is not a name.
      if (command.name.size() < 2) return false;
      p = end;
      if (p < size && text[p] == '?') {
        command.form = Form::Read;
        ++p;
      } else if (p < size && text[p] == '=') {
        ++p;
        if (p < size && text[p] == '?') {
          command.form = Form::Test;
          ++p;
        } else {
          command.form = Form::Set;
          std::size_t argsEnd = p;
          // Arguments end at the first ';' outside quotes, so a quoted ';' stays inside its field.
          for (bool quoted = false; argsEnd < size && (quoted || text[argsEnd] != ';'); ++argsEnd)
            if (text[argsEnd] == '"') quoted = !quoted;
          command.args = fields(text.substr(p, argsEnd - p));
          p = argsEnd;
        }
      }
      // After '?' or '=?' only ';' may follow, so AT+CMGF?1 fails.
      if (p < size && text[p] != ';') return false;
    } else if (isLetter(c) || c == '&') {
      std::size_t end = p + 1;
      if (c == '&') {
        if (end >= size || !isLetter(text[end])) return false;
        ++end;
      }
      command.name = text.substr(p, end - p);
      std::size_t digitsEnd = end;
      while (digitsEnd < size && isDigit(text[digitsEnd])) ++digitsEnd;
      if (digitsEnd > end) command.args.push_back({text.substr(end, digitsEnd - end), false});
      p = digitsEnd;
    } else {
      // Any other character where a command should start fails the whole line.
      return false;
    }
    commands.push_back(std::move(command));
  }
  return true;
}

AtInterpreter::Result AtInterpreter::run(const Command& command) {
  const std::string& name = command.name;
  const std::vector<Field>& args = command.args;
  const bool exec = command.form == Form::Exec;
  const bool set = command.form == Form::Set;
  const bool read = command.form == Form::Read;
  const std::string number = args.empty() ? std::string() : args[0].text;

  if (name == "I" && (number.empty() || number == "0")) return ok(identity());
  if (name == "E" && (number.empty() || number == "0" || number == "1")) {
    // A bare ATE turns echo off, like ATE0.
    m_echo = number == "1";
    return ok();
  }
  if (name == "+CGMI" && exec) return ok(infoLine(kManufacturer));
  if (name == "+CGMM" && exec) return ok(infoLine(kModel));
  if (name == "+CGMR" && exec) return ok(infoLine(kRevision));
  if (name == "+CGSN" && exec) return ok(infoLine(kImei));
  // The radio measures without a card; 99: no bit error rate figure.
  if (name == "+CSQ" && exec) return ok(infoLine("+CSQ: " + std::to_string(kRssi) + ",99"));
  // Registered on the home network once the card is ready, else not registered and not searching.
  if (name == "+CREG" && read) {
    // +CREG reports 0,1 only with a card inserted and ready.
    const bool registered = !m_faults.noSim && m_card.state() == SimState::Ready;
    return ok(infoLine(registered ? "+CREG: 0,1" : "+CREG: 0,0"));
  }
  if (name == "+COPS" && read) return commandCops();
  if (name == "+CPINR" && (exec || set)) return commandCpinr(args);
  if (name == "^CURC" && set && args.size() == 1 && (args[0].text == "0" || args[0].text == "1")) {
    m_reports = args[0].text == "1";
    return ok();
  }
  if (name == "^CURC" && read) return ok(std::string("\r\n^CURC: ") + (m_reports ? "1" : "0") + "\r\n");
  if (name == "+CMGF" && set && args.size() == 1 && (args[0].text == "0" || args[0].text == "1")) {
    m_textMode = args[0].text == "1";
    return ok();
  }
  if (name == "+CMGF" && read) return ok(std::string("\r\n+CMGF: ") + (m_textMode ? "1" : "0") + "\r\n");
  if (name == "+CPIN" && read) {
    if (m_faults.noSim) return cmeError(CmeNotInserted);
    if (m_card.state() == SimState::Blocked) return cmeError(CmeSimFailure);
    return ok(std::string("\r\n+CPIN: ") + m_card.cpinText() + "\r\n");
  }
  if (name == "+CPIN" && set) return commandCpin(args);
  if (name == "+CPWD" && set) return commandCpwd(args);
  if (name == "+CLCK" && set) return commandClck(args);
  if (name == "+CMGS" && set) return commandCmgs(args);
  if (name == "^SSLMNG" && set) return commandSslmng(args);
  // Unknown names, and known names in a form not handled above, answer ERROR.
  return error();
}

// Comma-separated fields; commas inside double quotes belong to the field.
std::vector<AtInterpreter::Field> AtInterpreter::fields(const std::string& args) {
  // The list starts with one empty field, so an empty string gives one empty argument, and a,"b,c"
  // gives a and a quoted b,c.
  std::vector<Field> out(1);
  bool inQuotes = false;
  for (char c : args) {
    if (c == '"') {
      inQuotes = !inQuotes;
      // A field is marked quoted if it holds any quote character.
      out.back().quoted = true;
    } else if (c == ',' && !inQuotes) {
      out.emplace_back();
    } else {
      out.back().text.push_back(c);
    }
  }
  return out;
}

AtInterpreter::Result AtInterpreter::commandCpin(const std::vector<Field>& args) {
  if (m_faults.noSim) return cmeError(CmeNotInserted);
  if (args.size() == 1) return cardResult(m_card.enterPin(args[0].text));
  if (args.size() != 2) return error();
  // Two arguments mean PUK and new PIN only while the card wants its PUK; otherwise the first is
  // taken as the PIN and the second is ignored.
  if (m_card.state() == SimState::NeedPuk) return cardResult(m_card.enterPuk(args[0].text, args[1].text));
  return cardResult(m_card.enterPin(args[0].text));  // a new PIN is only taken with the PUK
}

AtInterpreter::Result AtInterpreter::commandCpwd(const std::vector<Field>& args) {
  // The argument count is checked before the card, so a wrong count answers ERROR even without a
  // card.
  if (args.size() != 3) return error();
  if (m_faults.noSim) return cmeError(CmeNotInserted);
  if (upper(args[0].text) != "SC") return cmeError(kCmeNotSupported);
  return cardResult(m_card.changePin(args[1].text, args[2].text));
}

AtInterpreter::Result AtInterpreter::commandClck(const std::vector<Field>& args) {
  if (args.size() < 2 || args.size() > 3) return error();
  if (m_faults.noSim) return cmeError(CmeNotInserted);
  if (upper(args[0].text) != "SC") return cmeError(kCmeNotSupported);
  const std::string& mode = args[1].text;
  // Mode 2 queries the lock without a password and needs a ready card; modes 0 and 1 need the
  // password as a third argument.
  if (mode == "2" && args.size() == 2) {
    if (int code = m_card.readyError()) return cmeError(code);
    return ok(std::string("\r\n+CLCK: ") + (m_card.lockEnabled ? "1" : "0") + "\r\n");
  }
  if ((mode == "0" || mode == "1") && args.size() == 3) return cardResult(m_card.setLock(mode == "1", args[2].text));
  return error();
}

AtInterpreter::Result AtInterpreter::commandCmgs(const std::vector<Field>& args) {
  // The checks run in this order: a quoted non-empty number, a card, text mode, a ready card. Text
  // entry starts only after all of them pass.
  if (args.size() != 1 || !args[0].quoted || args[0].text.empty()) return error();
  if (m_faults.noSim) return cmsError(kCmsNoSim);
  if (!m_textMode) return cmsError(kCmsNotAllowed);
  if (m_card.state() != SimState::Ready) return cmsError(kCmsSimPinRequired);
  m_textEntry = true;
  m_draft = {args[0].text, {}, 0};
  return {Result::Prompt, "\r\n> "};
}

// AT^SSLMNG=1,<type>,0,"<name>",<k>,<n>,"<base64 chunk>"
AtInterpreter::Result AtInterpreter::commandSslmng(const std::vector<Field>& args) {
  int op = 0, type = 0, zero = 0, k = 0, n = 0;
  // Example: AT^SSLMNG=1,0,0,"ca",1,3,"..." passes. An unquoted name or chunk, a type above 2 or a
  // first field other than 1 gives ERROR.
  if (args.size() != 7 || !toInt(args[0].text, op) || op != 1 || !toInt(args[1].text, type) || type < 0 ||
      type > 2 || !toInt(args[2].text, zero) || zero != 0 || !args[3].quoted || args[3].text.empty() ||
      !toInt(args[4].text, k) || !toInt(args[5].text, n) || !args[6].quoted)
    return error();
  // A chunk the certificate store refuses answers +CME ERROR: 4.
  if (!m_certs.addChunk(type, args[3].text, k, n, args[6].text)) return cmeError(kCmeNotSupported);
  return ok();
}

// Automatic selection, long alphanumeric name, UTRAN.
AtInterpreter::Result AtInterpreter::commandCops() {
  if (m_faults.noSim) return cmeError(CmeNotInserted);
  if (int code = m_card.readyError()) return cmeError(code);
  return ok(infoLine(std::string("+COPS: 0,0,\"") + kOperator + "\",2"));
}

// AT+CPINR lists both codes; AT+CPINR="<code>" only that one (none for a code the card lacks).
AtInterpreter::Result AtInterpreter::commandCpinr(const std::vector<Field>& args) {
  if (args.size() > 1 || (args.size() == 1 && !args[0].quoted)) return error();
  if (m_faults.noSim) return cmeError(CmeNotInserted);
  const std::string wanted = args.empty() ? std::string() : upper(args[0].text);
  std::string info;
  auto add = [&](const char* code, int left, int max) {
    // Example: AT+CPINR="sim pin" is upper-cased and matches only the PIN line; an unknown code
    // lists nothing and answers just OK.
    if (wanted.empty() || wanted == code)
      info += std::string("\r\n+CPINR: \"") + code + "\"," + std::to_string(left) + "," + std::to_string(max);
  };
  add("SIM PIN", m_card.pinTriesLeft, SimCard::kPinTries);
  add("SIM PUK", m_card.pukTriesLeft, SimCard::kPukTries);
  // When nothing is listed, no extra CR LF comes before OK.
  return ok(info.empty() ? info : info + "\r\n");
}

void AtInterpreter::answer(const std::string& text, unsigned delayMs) {
  // Delays are in milliseconds: 150 ms with a current time of 1000000 µs queues the answer for
  // 1150000 µs.
  m_out.pushAnswer(text, m_now + delayMs * kMsToMicros);
}

void AtInterpreter::answerOk(const std::string& info) {
  // The answerWithoutOk fault drops the final OK but keeps the information text.
  answer(m_faults.answerWithoutOk ? info : info + "\r\nOK\r\n", m_timing.answerDelayMs);
}

AtInterpreter::Result AtInterpreter::ok(std::string info) { return {Result::Ok, std::move(info)}; }

AtInterpreter::Result AtInterpreter::error() { return {Result::Failed, "\r\nERROR\r\n"}; }

AtInterpreter::Result AtInterpreter::cmeError(int code) {
  return {Result::Failed, "\r\n+CME ERROR: " + std::to_string(code) + "\r\n"};
}

AtInterpreter::Result AtInterpreter::cmsError(int code) {
  return {Result::Failed, "\r\n+CMS ERROR: " + std::to_string(code) + "\r\n"};
}

// Any non-zero card code becomes +CME ERROR with that number.
AtInterpreter::Result AtInterpreter::cardResult(int code) { return code == CmeOk ? ok() : cmeError(code); }

}  // namespace sim
