// Where a configuration comes from: the unit (copy 1 of both sectors) or a .bin / .txt file.
#pragma once

#include <optional>
#include <string>

#include "Context.h"
#include "vestrano/core/Database.h"

namespace unitctl {

// ExitOk with db.genProps and db.tpList (32 entries) filled, or the exit code after a message.
int readUnitConfiguration(Context& ctx, vestrano::Database& db);
int readConfigurationFile(Context& ctx, const std::string& path, vestrano::Database& db);
// --from FILE when given, else the unit.
int readConfiguration(Context& ctx, const std::optional<std::string>& file, vestrano::Database& db);

}  // namespace unitctl
