// sms NUMBER TEXT | at COMMAND | cert upload ca|cert|key FILE: the unit's modem.
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <fstream>

#include "Commands.h"
#include "Output.h"
#include "ProgressBar.h"
#include "Session.h"
#include "SimAccess.h"
#include "service/UnitLink.h"
#include "unitlink/modem/SmsText.h"

namespace unitctl {

using namespace vestrano;

namespace {

// An optional "+" and digits; several numbers are not one recipient.
bool validNumber(const std::string& number) {
  // start skips a leading "+", and size > start demands at least one digit. "+15550100" passes,
  // while "+" alone, "" and "555 0100" fail. The limit is 20 characters, counting the "+".
  const std::size_t start = !number.empty() && number[0] == '+' ? 1 : 0;
  return number.size() > start && number.size() <= 20 &&
         std::all_of(number.begin() + long(start), number.end(),
                     [](unsigned char c) { return std::isdigit(c); });
}


// Every check on the arguments runs before the SIM is touched, so bad input ends with a usage
// error and nothing is sent.
int runSms(Context& ctx, const Args& args) {
  const std::string& number = args.positional()[0];
  const std::string& text = args.positional()[1];
  if (!validNumber(number)) return ctx.fail(ExitUsage, "NUMBER: an optional + and digits, e.g. +15550100");
  if (text.empty()) return ctx.fail(ExitUsage, "TEXT: the message is empty");
  // What one message carries, as the modem takes it (Ctrl-Z and ESC, which end or cancel the
  // text in the modem, among the refused characters).
  if (const std::string problem = unitlink::modem::smsTextProblem(text); !problem.empty())
    return ctx.fail(ExitUsage, "TEXT: " + problem + "; nothing was sent");
  if (int rc = ensureSimReady(ctx)) return rc;
  if (!UnitLink::getInstance().sendSms(fromUtf8(number), fromUtf8(text)))
    return ctx.fail(ExitFailed, "the modem did not send the SMS");
  ctx.err << "SMS sent.\n";
  return ExitOk;
}

int runAt(Context& ctx, const Args& args) {
  // The default wait is 20 polls; --wait 0 is accepted as well.
  int polls = 20;
  if (const auto wait = args.value("wait")) {
    const auto value = parseInteger(*wait, 0, 600);
    if (!value) return ctx.fail(ExitUsage, "--wait takes 0..600 (tenths of a second without traffic)");
    polls = int(*value);
  }
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  // The traffic as the library sees it; the library masks codes in it.
  const auto handler = link.modemTransEvent.add([&ctx](bool received, const QString& data) {
    QString text = data;
    text.remove(QLatin1Char('\r'));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      ctx.out << (received ? "< " : "> ") << utf8(line) << '\n';
    ctx.out.flush();
  });
  const bool ok = link.sendATCmdWaitOK(fromUtf8(args.positional()[0]), polls);
  // Removed before returning, because the handler holds a reference to ctx.
  link.modemTransEvent.remove(handler);
  if (!ok) return ctx.fail(ExitFailed, "no OK from the modem");
  return ExitOk;
}

int runCertUpload(Context& ctx, const Args& args) {
  const std::string& slot = args.positional()[0];
  const std::string& path = args.positional()[1];
  CertType type;
  if (slot == "ca")
    type = CACERT_PEM;
  else if (slot == "cert")
    type = CERT_PEM;
  else if (slot == "key")
    type = KEY_PEM;
  else
    return ctx.fail(ExitUsage, "the slot is ca, cert or key");
  std::ifstream in(path);
  // The isFile check refuses a directory or any other path that is not a regular file. The stream
  // serves only the PEM check below; the library is given the path itself.
  if (!QFileInfo(fromUtf8(path)).isFile() || !in) return ctx.fail(ExitUsage, "cannot open " + path);
  bool pem = false;
  // Stops at the first line that begins with "-----BEGIN "; rfind from position 0 acts as a prefix
  // test.
  for (std::string line; !pem && std::getline(in, line);) pem = line.rfind("-----BEGIN ", 0) == 0;
  if (!pem) return ctx.fail(ExitUsage, path + ": no PEM block (-----BEGIN ...)");
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  bool stored = false;
  {
    ProgressBar bar("Uploading", ctx.err);
    const auto handler = link.progressEvent.add([&bar](int value) { bar.update(value); });
    stored = link.sslStoreCertificate(fromUtf8(path), type);
    link.progressEvent.remove(handler);
  }
  if (!stored) return ctx.fail(ExitFailed, "the modem did not store the file (too large, or refused)");
  ctx.err << "Stored in the modem.\n";
  return ExitOk;
}

}  // namespace

std::vector<Command> modemCommands() {
  return {
      {{"sms"},
       "NUMBER TEXT",
       "send an SMS through the unit's modem",
       "TEXT is one message: at most 160 characters of ASCII letters, digits, signs\n"
       "and line ends ([ ] { } \\ ^ ~ | count two; no accents, no \"`\"); anything else\n"
       "is refused before a byte is sent.\n"
       "A SIM that asks for its PIN gets it first (UNITCTL_PIN, or asked on the\n"
       "terminal).\n"
       "Example: unitctl "
       "sms +15550100 \"Test from the roof\"\n",
       {},
       2,
       2,
       runSms},
      {{"at"},
       "COMMAND [--wait N]",
       "send a raw AT command and print the modem traffic",
       "Waits for OK during up to N quiet tenths of a second (default 20). Exit code 1 without OK.\n"
       "Example: unitctl at \"AT+CSQ\"\n",
       {{"wait", true}},
       1,
       1,
       runAt},
      {{"cert", "upload"},
       "ca|cert|key FILE",
       "store a PEM certificate or key in the modem",
       "Example: unitctl cert upload ca ca.pem\n",
       {},
       2,
       2,
       runCertUpload},
  };
}

}  // namespace unitctl
