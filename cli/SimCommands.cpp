// sim status | pin | puk | change-pin | pin-check [on|off]: the unit's SIM card. Codes come from
// the environment or the terminal (Secrets.h), never from the arguments.
#include <QJsonObject>

#include "Commands.h"
#include "Output.h"
#include "Secrets.h"
#include "Session.h"
#include "SimAccess.h"
#include "UnitText.h"
#include "service/TextConv.h"
#include "service/UnitLink.h"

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

int runPin(Context& ctx, const Args& args) {
  if (int rc = refuseCodesInArguments(ctx, args)) return rc;
  Codes codes;
  if (int rc = readSecret(ctx, kPin, codes.first)) return rc;
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  if (!link.unlockSimSetNewPin(QString::fromLatin1(codes.first.c_str()), QString())) {
    SimStatus now = SIM_UNKNOWN;
    if (int rc = unconfirmedCode(ctx, "PIN", now)) return rc;
    return report(ctx, now);
  }
  return report(ctx, link.getSimStatus());
}

int runPuk(Context& ctx, const Args& args) {
  if (int rc = refuseCodesInArguments(ctx, args)) return rc;
  Codes codes;
  if (int rc = readSecret(ctx, kPuk, codes.first)) return rc;
  if (int rc = readSecret(ctx, kNewPinAfterPuk, codes.second)) return rc;
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  // An 8-digit PUK takes the wrapper's unlock path (a 4-character first code would be a PIN change).
  if (!link.unlockSimSetNewPin(QString::fromLatin1(codes.first.c_str()),
                               QString::fromLatin1(codes.second.c_str()))) {
    SimStatus now = SIM_UNKNOWN;
    if (int rc = unconfirmedCode(ctx, "PUK", now)) return rc;
    return report(ctx, now);
  }
  return report(ctx, link.getSimStatus());
}

int runChangePin(Context& ctx, const Args& args) {
  if (int rc = refuseCodesInArguments(ctx, args)) return rc;
  Codes codes;
  if (int rc = readSecret(ctx, kPin, codes.first)) return rc;
  if (int rc = readSecret(ctx, kNewPin, codes.second)) return rc;
  if (int rc = ensureSimReady(ctx, &codes.first)) return rc;
  // The library's PIN change itself: the wrapper takes a current PIN of other than 4 digits for a
  // PUK, which would be the wrong command here.
  if (!CUnitLink::getInstance().setNewPin(codes.first, codes.second))
    return ctx.fail(ExitFailed, "the SIM refused to change the PIN (wrong PIN, or the SIM is not unlocked)");
  ctx.err << "SIM PIN changed.\n";
  return ExitOk;
}

int runPinCheck(Context& ctx, const Args& args) {
  const auto& p = args.positional();
  auto& link = UnitLink::getInstance();
  if (p.empty()) {
    if (int rc = ctx.session.connect()) return rc;
    const bool enabled = link.getPinChecking();
    if (ctx.options.json)
      printJson(ctx.out, QJsonObject{{"pinChecking", enabled}});
    else
      ctx.out << "PIN checking: " << (enabled ? "on" : "off") << '\n';
    return ExitOk;
  }
  if (p[0] != "on" && p[0] != "off") return ctx.fail(ExitUsage, "pin-check takes on or off");
  const bool enable = p[0] == "on";
  Codes codes;
  if (int rc = readSecret(ctx, kPin, codes.first)) return rc;
  if (int rc = ensureSimReady(ctx, &codes.first)) return rc;
  if (!link.setPinChecking(QString::fromLatin1(codes.first.c_str()), enable))
    return ctx.fail(ExitFailed, "the SIM refused (wrong PIN?)");
  ctx.err << "PIN checking " << (enable ? "on" : "off") << ".\n";
  return ExitOk;
}

}  // namespace

std::vector<Command> simCommands() {
  const std::string codes =
      "Codes come from UNITCTL_PIN, UNITCTL_PUK and UNITCTL_NEW_PIN when set, else they are asked on\n"
      "the terminal without echo; they are never taken from the command line.\n";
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
       "enter the SIM PIN",
       codes + "Example: UNITCTL_PIN=1234 unitctl --simulate sim pin\n",
       {},
       0,
       1,
       runPin},
      {{"sim", "puk"},
       "",
       "unblock the SIM with its PUK and set a new 4-digit PIN",
       codes + "Example: unitctl sim puk   (asks for the PUK and the new PIN)\n",
       {},
       0,
       1,
       runPuk},
      {{"sim", "change-pin"},
       "",
       "change the SIM PIN (asks for the current and the new PIN)",
       codes + "Example: unitctl sim change-pin\n",
       {},
       0,
       1,
       runChangePin},
      {{"sim", "pin-check"},
       "[on|off]",
       "show, or switch on or off, the SIM's PIN checking (needs the PIN)",
       codes + "Example: UNITCTL_PIN=1234 unitctl sim pin-check off\n",
       {},
       0,
       1,
       runPinCheck},
  };
}

}  // namespace unitctl
