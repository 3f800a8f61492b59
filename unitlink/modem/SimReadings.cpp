/*
 * Reads PIN checking and tries left. query writes a command without waiting, then joins up to
 * three collected answers with CRLF, stopping once "OK" or "ERROR" appears. The parsers split that
 * text into lines, pick those with a given prefix and read a leading number. A later matching line
 * overrides an earlier one.
 */
#include "unitlink/modem/SimReadings.h"

#include <string>

#include "unitlink/modem/ModemText.h"

namespace unitlink::modem {

namespace {

constexpr int kAnswerPolls = 2;
constexpr int kMaxCollections = 3;

// The decimal number at the front of `text` after blanks; nothing when there is none.
std::optional<int> leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int value = 0;
  std::size_t digits = 0;
  // At most six digits are read, so the value stays within 999999; "12345678" gives 123456.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 6; ++i, ++digits)
    value = value * 10 + (text[i] - '0');
  if (digits == 0) return std::nullopt;
  return value;
}

// The text of the answer's lines that begin with `prefix`, after the prefix.
template <class F>
void forEachLine(std::string_view answer, std::string_view prefix, F f) {
  std::size_t start = 0;
  while (start < answer.size()) {
    // CR and LF each end a line; the empty line between them matches no prefix.
    std::size_t end = answer.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = answer.size();
    std::string_view line = answer.substr(start, end - start);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.substr(0, prefix.size()) == prefix) f(line.substr(prefix.size()));
    // At the text's end this passes its size and the loop stops.
    start = end + 1;
  }
}

bool hasFinalResult(const std::string& text) {
  // Plain substring search: "OK" or "ERROR" anywhere counts as final.
  return text.find("OK") != std::string::npos || text.find("ERROR") != std::string::npos;
}

// The command's answer up to its final result; an unsolicited notice that came first (the SIM
// notice after a start) is collected with it.
std::optional<std::string> query(CUnitLink& link, const std::string& command) {
  // A timeout of 0 makes sendATCmd only write; rcvATCmd below reads the reply.
  if (!link.sendATCmd(command, 0)) return std::nullopt;
  std::string all;
  for (int collected = 0; collected < kMaxCollections && !hasFinalResult(all); ++collected) {
    std::string answer;
    if (!link.rcvATCmd(answer, kAnswerPolls)) break;
    // The CRLF keeps each collected piece on its own line for forEachLine.
    all += "\r\n" + answer;
  }
  // Nothing collected gives nothing; an ERROR reply is still returned and the parsers find no
  // value.
  if (all.empty()) return std::nullopt;
  return all;
}

}  // namespace

std::optional<bool> pinCheckingFromAnswer(std::string_view answer) {
  std::optional<bool> on;
  forEachLine(answer, "+CLCK:", [&](std::string_view rest) {
    // Statuses other than 0 and 1 are skipped.
    if (const auto status = leadingNumber(rest); status && (*status == 0 || *status == 1)) on = *status == 1;
  });
  return on;
}

std::optional<int> triesLeftFromAnswer(std::string_view answer, std::string_view code) {
  std::optional<int> left;
  // The closing quote keeps "SIM PIN" from matching "SIM PIN2".
  const std::string quoted = "\"" + std::string(code) + "\"";
  forEachLine(answer, "+CPINR:", [&](std::string_view rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.substr(0, quoted.size()) != quoted) return;
    rest.remove_prefix(quoted.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty() || rest.front() != ',') return;
    // Example: for +CPINR: "SIM PIN",2,3 the rest is ",2,3", and leadingNumber("2,3") gives 2.
    left = leadingNumber(rest.substr(1));
  });
  return left;
}

std::optional<bool> readPinChecking(CUnitLink& link) {
  const auto answer = query(link, "AT+CLCK=\"SC\",2");
  return answer ? pinCheckingFromAnswer(*answer) : std::nullopt;
}

std::optional<int> readTriesLeft(CUnitLink& link, std::string_view code) {
  const auto answer = query(link, "AT+CPINR=\"" + std::string(code) + "\"");
  return answer ? triesLeftFromAnswer(*answer, code) : std::nullopt;
}

}  // namespace unitlink::modem
