// The configuration history of a unit, for the commands that read it (config history, restore,
// diff history:N).
#pragma once

#include <optional>
#include <string>

#include "Context.h"
#include "service/ConfigHistory.h"
#include "service/Database.h"
#include "service/UnitLink.h"

namespace unitctl {

// "history:N" names entry N (1 the newest) of the connected unit's history.
bool isHistorySide(const std::string& side);
// ExitOk with the entry of "history:N" decoded into db, or the exit code after a message.
int readHistorySide(Context& ctx, const std::string& side, vestrano::Database& db);

// Completes the write's history entry and says what the user should know about it (why no entry
// could be kept, older entries dropped).
void reportHistory(Context& ctx, vestrano::ConfigWrite& write);

}  // namespace unitctl
