#include "SimAccess.h"

#include "Secrets.h"
#include "Session.h"
#include "UnitText.h"
#include "service/UnitLink.h"

namespace unitctl {

using namespace vestrano;

int ensureSimReady(Context& ctx, std::string* pin) {
  if (int rc = ctx.session.connect()) return rc;
  auto& link = UnitLink::getInstance();
  const SimStatus status = link.getSimStatus();
  if (status == SIM_READY) return ExitOk;
  if (status != SIM_NEED_PIN)
    return ctx.fail(ExitFailed, "the SIM is not ready: " + simStatusText(status) +
                                    (status == SIM_NEED_PUK ? " (unitctl sim puk)" : ""));
  std::string own;
  std::string& code = pin ? *pin : own;
  if (code.empty())
    if (int rc = readSecret(ctx, kPin, code)) return rc;
  const bool unlocked = link.unlockSimSetNewPin(QString::fromLatin1(code.c_str()), QString());
  wipe(own);
  if (!unlocked) {
    SimStatus now = SIM_UNKNOWN;
    return unconfirmedCode(ctx, "PIN", now);
  }
  return ExitOk;
}

int unconfirmedCode(Context& ctx, const std::string& what, SimStatus& status) {
  status = UnitLink::getInstance().getSimStatus();
  if (status == SIM_READY) {
    ctx.err << "unitctl: the modem confirmed the " << what << " late; the SIM is ready\n";
    return ExitOk;
  }
  return ctx.fail(ExitFailed, "the SIM refused the " + what + " (now: " + simStatusText(status) + ")");
}

}  // namespace unitctl
