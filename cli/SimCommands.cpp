// sim status | pin | puk | change-pin | pin-check [on|off]: the unit's SIM card. Codes come from
// the environment or the terminal (Secrets.h), never from the arguments.
#include <QJsonObject>
#include <optional>

#include "Commands.h"
#include "Output.h"
#include "Secrets.h"
#include "Session.h"
#include "SimAccess.h"
#include "UnitText.h"
#include "service/TextConv.h"
#include "service/UnitLink.h"
#include "unitlink/modem/SimReadings.h"

namespace unitctl {

using namespace vestrano;

namespace {

// Wipes the codes it holds when the command ends, on every path.
struct Codes {
  std::string first;
  std::string second;
  ~Codes() {
    wipe(first);
    wipe(second);
  }
};

int refuseCodesInArguments(Context& ctx, const Args& args) {
  if (args.positional().empty()) return ExitOk;
  return ctx.fail(ExitUsage,
                  "codes are not taken from the command line (shell history, process list): set UNITCTL_PIN, "
                  "UNITCTL_PUK, UNITCTL_NEW_PIN or type them when asked");
}

int report(Context& ctx, SimStatus status) {
  if (ctx.options.json)
    printJson(ctx.out, QJsonObject{{"simStatus", QString::fromStdString(simStatusText(status))},
                                   {"code", int(status)}});
  else
    ctx.out << "SIM status: " << simStatusText(status) << '\n';
  return ExitOk;
}

int runStatus(Context& ctx, const Args&) {
  if (int rc = ctx.session.connect()) return rc;
  return report(ctx, UnitLink::getInstance().getSimStatus());
}

// The SIM's status before a code is entered: ExitOk when it asks for `code`; a SIM that is ready
// is told and left alone (`done`); any other status fails, and no code is sent.
int askingFor(Context& ctx, SimCode code, bool& done) {
  done = false;
  if (int rc = ctx.session.connect()) return rc;
  const SimStatus status = UnitLink::getInstance().getSimStatus();
  if (status == (code == SimCode::Pin ? SIM_NEED_PIN : SIM_NEED_PUK)) return ExitOk;
  if (status != SIM_READY) return ctx.fail(ExitFailed, notAskingFor(status, code));
  ctx.err << "unitctl: " << notAskingFor(status, code) << "; nothing was sent\n";
  done = true;
  return report(ctx, status);
}

int runPin(Context& ctx, const Args& args) {
  if (int rc = refuseCodesInArguments(ctx, args)) return rc;
  bool ready = false;
  if (int rc = askingFor(ctx, SimCode::Pin, ready); rc || ready) return rc;
  if (int rc = checkLastTry(ctx, SimCode::Pin, kPin, args.has("yes"))) return rc;
  Codes codes;
  if (int rc = readSecret(ctx, kPin, codes.first)) return rc;
  auto& link = UnitLink::getInstance();
  if (!link.unlockSimSetNewPin(QString::fromLatin1(codes.first.c_str()), QString())) {
    SimStatus now = SIM_UNKNOWN;
    if (int rc = unconfirmedCode(ctx, SimCode::Pin, now)) return rc;
    return report(ctx, now);
  }
  return report(ctx, link.getSimStatus());
}

int runPuk(Context& ctx, const Args& args) {
  if (int rc = refuseCodesInArguments(ctx, args)) return rc;
  bool ready = false;
  if (int rc = askingFor(ctx, SimCode::Puk, ready); rc || ready) return rc;
  if (int rc = checkLastTry(ctx, SimCode::Puk, kPuk, args.has("yes"))) return rc;
  Codes codes;
  if (int rc = readSecret(ctx, kPuk, codes.first)) return rc;
  if (int rc = readSecret(ctx, kNewPinAfterPuk, codes.second)) return rc;
  auto& link = UnitLink::getInstance();
  // An 8-digit PUK takes the wrapper's unlock path (a 4-character first code would be a PIN change).
  if (!link.unlockSimSetNewPin(QString::fromLatin1(codes.first.c_str()),
                               QString::fromLatin1(codes.second.c_str()))) {
    SimStatus now = SIM_UNKNOWN;
    if (int rc = unconfirmedCode(ctx, SimCode::Puk, now)) return rc;
    return report(ctx, now);
  }
  return report(ctx, link.getSimStatus());
}

int runChangePin(Context& ctx, const Args& args) {
  if (int rc = refuseCodesInArguments(ctx, args)) return rc;
  Codes codes;
  const bool lastTryAllowed = args.has("yes");
  // A SIM that asks for its PIN gets it first; the same PIN then opens the change.
  if (int rc = ensureSimReady(ctx, &codes.first, lastTryAllowed)) return rc;
  if (codes.first.empty()) {
    if (int rc = checkLastTry(ctx, SimCode::Pin, kPin, lastTryAllowed)) return rc;
    if (int rc = readSecret(ctx, kPin, codes.first)) return rc;
  }
  if (int rc = readSecret(ctx, kNewPin, codes.second)) return rc;
  // The library's PIN change itself: the wrapper takes a current PIN of other than 4 digits for a
  // PUK, which would be the wrong command here.
  if (!CUnitLink::getInstance().setNewPin(codes.first, codes.second))
    return refusedCode(ctx, SimCode::Pin, UnitLink::getInstance().getSimStatus());
  ctx.err << "SIM PIN changed.\n";
  return ExitOk;
}

// Whether PIN checking is on, as far as the SIM tells: a SIM that asks for its PIN has it on; a
// ready SIM is asked; a SIM that wants its PUK (or none) leaves it unknown.
int showPinCheck(Context& ctx) {
  if (int rc = ctx.session.connect()) return rc;
  const SimStatus status = UnitLink::getInstance().getSimStatus();
  std::optional<bool> enabled;
  std::string why;
  if (status == SIM_NEED_PIN) {
    enabled = true;
    why = "the SIM asks for its PIN";
  } else if (status == SIM_READY) {
    enabled = unitlink::modem::readPinChecking(CUnitLink::getInstance());
    if (!enabled) why = "the modem did not answer the PIN-checking query";
  } else if (status == SIM_NEED_PUK) {
    why = "the SIM wants its PUK first (unitctl sim puk)";
  } else {
    why = notAskingFor(status, SimCode::Pin);
  }
  if (!enabled) return ctx.fail(ExitFailed, "PIN checking unknown: " + why);
  if (ctx.options.json)
    printJson(ctx.out, QJsonObject{{"pinChecking", *enabled}});
  else
    ctx.out << "PIN checking: " << (*enabled ? "on" : "off") << (why.empty() ? "" : " (" + why + ")") << '\n';
  return ExitOk;
}

int runPinCheck(Context& ctx, const Args& args) {
  const auto& p = args.positional();
  if (p.empty()) return showPinCheck(ctx);
  if (p[0] != "on" && p[0] != "off") return ctx.fail(ExitUsage, "pin-check takes on or off");
  const bool enable = p[0] == "on";
  Codes codes;
  const bool lastTryAllowed = args.has("yes");
  if (int rc = ensureSimReady(ctx, &codes.first, lastTryAllowed)) return rc;
  if (codes.first.empty()) {
    if (int rc = checkLastTry(ctx, SimCode::Pin, kPin, lastTryAllowed)) return rc;
    if (int rc = readSecret(ctx, kPin, codes.first)) return rc;
  }
  auto& link = UnitLink::getInstance();
  if (!link.setPinChecking(QString::fromLatin1(codes.first.c_str()), enable))
    return refusedCode(ctx, SimCode::Pin, link.getSimStatus());
  ctx.err << "PIN checking " << (enable ? "on" : "off") << ".\n";
  return ExitOk;
}

}  // namespace

std::vector<Command> simCommands() {
  const std::string codes =
      "Codes come from UNITCTL_PIN, UNITCTL_PUK and UNITCTL_NEW_PIN when set, else they are asked on\n"
      "the terminal without echo; they are never taken from the command line. A code is sent only\n"
      "to a SIM that asks for it. When the SIM takes one more try of a code, unitctl warns, and a\n"
      "code from the environment is then tried only with --yes (a wrong one blocks the SIM).\n";
  return {
      {{"sim", "status"},
       "",
       "show the SIM status (Ready, Need PIN, ...)",
       "Example: unitctl sim status\n",
       {},
       0,
       0,
       runStatus},
      {{"sim", "pin"},
       "",
       "enter the SIM PIN (a ready SIM is left alone)",
       codes + "Example: UNITCTL_PIN=1234 unitctl --simulate sim pin\n",
       {{"yes", false}},
       0,
       1,
       runPin},
      {{"sim", "puk"},
       "",
       "unblock the SIM with its PUK and set a new 4-digit PIN",
       codes + "Example: unitctl sim puk   (asks for the PUK and the new PIN)\n",
       {{"yes", false}},
       0,
       1,
       runPuk},
      {{"sim", "change-pin"},
       "",
       "change the SIM PIN (asks for the current and the new PIN)",
       codes + "Example: unitctl sim change-pin\n",
       {{"yes", false}},
       0,
       1,
       runChangePin},
      {{"sim", "pin-check"},
       "[on|off]",
       "show, or switch on or off, the SIM's PIN checking (switching needs the PIN)",
       "Without an argument: on, off, or exit 1 when the SIM does not tell (it wants its PUK).\n" + codes +
           "Example: UNITCTL_PIN=1234 unitctl sim pin-check off\n",
       {{"yes", false}},
       0,
       1,
       runPinCheck},
  };
}

}  // namespace unitctl
