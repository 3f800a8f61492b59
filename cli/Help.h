// What unitctl says about itself: the overview and per-command help (80 columns), and the manual
// page and shell completions made from the same command table at build time.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Commands.h"

namespace unitctl {

// The project version (from the build).
const char* version();

// "unitctl config set NAME VALUE"
std::string usageLine(const Command& c);

// The commands (all, or those of one group) and the global options.
void printOverview(std::ostream& out, const std::vector<std::string>& group);
void printCommandHelp(std::ostream& out, const Command& c);

// roff manual page unitctl(1).
void printManual(std::ostream& out);
// Completion script for "bash" or "zsh"; false for another shell.
bool printCompletion(std::ostream& out, const std::string& shell);

}  // namespace unitctl
