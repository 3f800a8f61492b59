/*
 * Holds the SIM messages and checks that the sim commands share. Each one reads the SIM's status,
 * or its tries left, from the unit link before a code is sent, and words what went wrong.
 * ensureSimReady connects and enters the PIN only when the SIM asks for it. After an unconfirmed
 * unlock it hands over to unconfirmedCode, which reads the status again and then either accepts a
 * late unlock or falls to refusedCode. checkLastTry has to run before a code is read, since it may
 * stop the command.
 */
#include "SimAccess.h"

#include "Session.h"
#include "UnitText.h"
#include "service/UnitLink.h"
#include "unitlink/modem/SimReadings.h"

namespace unitctl {

using namespace vestrano;

namespace {

const char* name(SimCode code) { return code == SimCode::Pin ? "PIN" : "PUK"; }
const char* cpinrName(SimCode code) { return code == SimCode::Pin ? "SIM PIN" : "SIM PUK"; }

// Empty when the modem gives no count; checkLastTry then goes on and refusedCode leaves the count
// out.
std::optional<int> triesLeft(SimCode code) {
  return unitlink::modem::readTriesLeft(CUnitLink::getInstance(), cpinrName(code));
}

// tries(1) gives "1 try" and tries(3) gives "3 tries".
std::string tries(int left) { return std::to_string(left) + (left == 1 ? " try" : " tries"); }

}  // namespace

std::string notAskingFor(SimStatus status, SimCode code) {
  switch (status) {
    case SIM_READY:
      return std::string("the SIM is ready and needs no ") + name(code);
    case SIM_NEED_PIN:
      return std::string("the SIM asks for its PIN, not the ") + name(code) + " (unitctl sim pin)";
    case SIM_NEED_PUK:
      return std::string("the SIM wants its PUK, not the ") + name(code) +
             "; nothing was sent (unitctl sim puk sets a new PIN with it)";
    case SIM_NOT_INSERTED:
      return "there is no SIM in the unit";
    case SIM_NEED_PIN2:
    case SIM_NEED_PUK2:
      return "the SIM asks for its " + std::string(status == SIM_NEED_PIN2 ? "PIN2" : "PUK2") +
             ", which unitctl does not enter";
    // SIM_UNKNOWN and any status not listed above.
    default:
      return "the modem did not tell the SIM's status";
  }
}

int checkLastTry(Context& ctx, SimCode code, const SecretSpec& source, bool lastTryAllowed) {
  const std::optional<int> left = triesLeft(code);
  // With no count, or with two or more tries left, there is nothing to warn about.
  if (!left || *left > 1) return ExitOk;
  if (*left == 0)
    return ctx.fail(ExitFailed, std::string("the SIM takes no more ") + name(code) + " tries");
  const std::string warning =
      std::string("the SIM takes one more ") + name(code) + " try: a wrong " + name(code) +
      (code == SimCode::Pin ? " now blocks it until its PUK is given" : " now makes the SIM unusable for good");
  // Only a code from the environment is held back; a code typed at the terminal goes on after the
  // warning below, because the caller reads it only after this check.
  if (fromEnvironment(source) && !lastTryAllowed)
    return ctx.fail(ExitFailed, warning + "; " + source.variable + " is not tried without --yes" +
                                    (code == SimCode::Pin ? " (unitctl sim pin --yes)" : ""));
  ctx.err << "unitctl: warning: " << warning << '\n';
  return ExitOk;
}

int refusedCode(Context& ctx, SimCode code, SimStatus now) {
  std::string message = std::string("the SIM refused the ") + name(code);
  // Example: a refused PIN with 2 tries left and a SIM that now wants its PUK gives "the SIM
  // refused the PIN (2 tries left); it now wants its PUK (unitctl sim puk)".
  if (const std::optional<int> left = triesLeft(code)) message += " (" + tries(*left) + " left)";
  if (code == SimCode::Pin && now == SIM_NEED_PUK)
    message += "; it now wants its PUK (unitctl sim puk)";
  else if (now == SIM_UNKNOWN && code == SimCode::Puk)
    message += "; the SIM does not answer any more";
  return ctx.fail(ExitFailed, message);
}

int ensureSimReady(Context& ctx, std::string* pin, bool lastTryAllowed) {
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  const SimStatus status = link.getSimStatus();
  if (status == SIM_READY) return ExitOk;
  if (status != SIM_NEED_PIN) return ctx.fail(ExitFailed, "the SIM is not ready: " + notAskingFor(status, SimCode::Pin));
  std::string own;
  // A PIN read here lands in *pin when that is given, so the caller can use it again; only the
  // local copy is wiped below.
  std::string& code = pin ? *pin : own;
  if (int rc = checkLastTry(ctx, SimCode::Pin, kPin, lastTryAllowed)) return rc;
  if (code.empty())
    if (int rc = readSecret(ctx, kPin, code)) return rc;
  const bool unlocked = link.unlockSimSetNewPin(QString::fromLatin1(code.c_str()), QString());
  wipe(own);
  if (!unlocked) {
    SimStatus now = SIM_UNKNOWN;
    return unconfirmedCode(ctx, SimCode::Pin, now);
  }
  return ExitOk;
}

int unconfirmedCode(Context& ctx, SimCode code, SimStatus& status) {
  status = UnitLink::getInstance().getSimStatus();
  if (status == SIM_READY) {
    ctx.err << "unitctl: the modem confirmed the " << name(code) << " late; the SIM is ready\n";
    return ExitOk;
  }
  return refusedCode(ctx, code, status);
}

}  // namespace unitctl
