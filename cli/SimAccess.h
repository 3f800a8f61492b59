// The SIM for the commands that need it. Each run of the tool starts the unit's modem afresh, and
// a SIM with PIN checking on then asks for its PIN again; commands that need a ready SIM enter it
// first, as the desktop program does with the PIN it keeps for the user.
//
// A code is sent only to a SIM that asks for that code, and every command that spends one of the
// SIM's tries (entering the PIN or PUK, changing the PIN, switching PIN checking) first asks the
// modem how many are left: with one left it warns, and a code from the environment is then not
// tried without --yes (a script would block the SIM). A refused code is told with the tries left.
#pragma once

#include <string>

#include "Context.h"
#include "Secrets.h"
#include "unitlink/CUnitLink.h"

namespace unitctl {

enum class SimCode { Pin, Puk };

// Before a command that spends a try of `code` whose value comes as `source` says: ExitOk to go
// on (after the warning when one try is left), else ExitFailed after saying why.
int checkLastTry(Context& ctx, SimCode code, const SecretSpec& source, bool lastTryAllowed);

// After the SIM refused `code` (`now`: its status since): ExitFailed after "the SIM refused the
// PIN (2 tries left)", with what to do when it now wants its PUK.
int refusedCode(Context& ctx, SimCode code, SimStatus now);

// Why a SIM in `status` is not asked for `code` ("the SIM wants its PUK, not the PIN ..."): a
// one-line message for ctx.fail.
std::string notAskingFor(SimStatus status, SimCode code);

// ExitOk when the SIM is ready (after entering the PIN if it asked for one: `pin` when given and
// not empty, else read as Secrets.h reads codes); otherwise the exit code after a message.
int ensureSimReady(Context& ctx, std::string* pin = nullptr, bool lastTryAllowed = false);

// After a code (`what`: "PIN", "PUK") that the unit did not confirm: a slow modem may have taken
// it all the same, so the SIM is asked again. ExitOk when it is ready now (`status` gets it),
// else ExitFailed after "the SIM refused the PIN (2 tries left)".
int unconfirmedCode(Context& ctx, SimCode code, SimStatus& status);

}  // namespace unitctl
