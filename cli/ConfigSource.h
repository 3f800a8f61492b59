// Where a configuration comes from and goes to: the unit (copy 1 of both sectors read, both
// copies written) or a .bin / .txt file.
#pragma once

#include <optional>
#include <string>

#include "Context.h"
#include "service/Database.h"

namespace unitctl {

// ExitOk with db.genProps and db.tpList (32 entries) filled, or the exit code after a message.
int readUnitConfiguration(Context& ctx, vestrano::Database& db);
// A text file with lines the reader could not use is read with a warning; with `whatIsLost` (the
// consequence, for the message) it is refused after listing those lines.
int readConfigurationFile(Context& ctx, const std::string& path, vestrano::Database& db,
                          const std::string& whatIsLost = "");
// --from FILE when given, else the unit.
int readConfiguration(Context& ctx, const std::optional<std::string>& file, vestrano::Database& db);

// The exit code after saying why a write to the unit failed; a write cut midway says that the
// unit may hold part of the new configuration.
int unitWriteFailure(Context& ctx, vestrano::UnitLinkErrors err);
// The exit code after saying why the models could not be encoded.
int encodeFailure(Context& ctx, const vestrano::Database& db);
// ExitOk when `path` (.bin or .txt) now holds the configuration, replaced atomically.
int saveConfigurationFile(Context& ctx, const std::string& path, vestrano::Database& db);

}  // namespace unitctl
