// The transponder that a tuning command names: `--tp N` (from the unit's list) or the four
// values FREQ POL SR STD.
#pragma once

#include "ArgParser.h"
#include "Context.h"
#include <QJsonObject>

#include "models/Transponder.h"
#include "service/Database.h"

namespace unitctl {

// ExitOk with the transponder in `out`, or an exit code after saying what was wrong. `--tp N`
// connects and reads the unit's configuration.
int transponderFromArgs(Context& ctx, const Args& args, const std::string& usage, vestrano::Transponder& out);

// The spellings that tune takes for a polarization (H, V) and a standard (S1, S2, DVB-S, DVB-S2)
// as the member names the transponder list takes (HORIZONTAL, DVB_S2), so that every command
// takes the same words; any other field or value is given back as it is.
std::string transponderValue(const std::string& field, const std::string& value);

// The field names of tp set, in the grid's column order.
std::vector<std::string> transponderFieldNames();

// Row `row` (from 0) of a configuration's transponder list as tp list --json gives it: the field
// names of tp set as keys.
QJsonObject transponderFieldsJson(vestrano::Database& db, int row);

}  // namespace unitctl
