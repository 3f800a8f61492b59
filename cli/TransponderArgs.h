// The transponder that a tuning command names: `--tp N` (from the unit's list) or the four
// values FREQ POL SR STD.
#pragma once

#include "ArgParser.h"
#include "Context.h"
#include "models/Transponder.h"

namespace unitctl {

// ExitOk with the transponder in `out`, or an exit code after saying what was wrong. `--tp N`
// connects and reads the unit's configuration.
int transponderFromArgs(Context& ctx, const Args& args, const std::string& usage, vestrano::Transponder& out);

}  // namespace unitctl
