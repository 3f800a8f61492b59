// Each run of the tool starts the unit's modem afresh, and a SIM with PIN checking on then asks
// for its PIN again. Commands that need a ready SIM enter the PIN first, as the desktop program
// does with the PIN it keeps for the user.
#pragma once

#include <string>

#include "Context.h"
#include "unitlink/CUnitLink.h"

namespace unitctl {

// ExitOk when the SIM is ready (after entering the PIN if it asked for one: `pin` when given and
// not empty, else read as Secrets.h reads codes); otherwise the exit code after a message.
int ensureSimReady(Context& ctx, std::string* pin = nullptr);

// After a code (`what`: "PIN", "PUK") that the unit did not confirm: a slow modem may have taken
// it all the same, so the SIM is asked again. ExitOk when it is ready now (`status` gets it),
// else ExitFailed after "the SIM refused the PIN (now: Need PIN)".
int unconfirmedCode(Context& ctx, const std::string& what, SimStatus& status);

}  // namespace unitctl
