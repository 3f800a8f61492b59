// The command table of unitctl: each group of commands (one source file each) contributes its
// entries; main() finds the entry by its words, parses its options and runs it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ArgParser.h"
#include "Context.h"

namespace unitctl {

struct Command {
  std::vector<std::string> words;  // "config", "show"
  std::string synopsis;            // arguments after the words, e.g. "NAME VALUE"
  std::string summary;             // one line
  std::string details;             // further help text, may be empty
  std::vector<OptionSpec> options;
  std::size_t minArgs;
  std::size_t maxArgs;
  int (*run)(Context& ctx, const Args& args);

  std::string name() const;  // the words as typed: "config show"
};

// Words joined by single blanks, as a command line shows them.
std::string joinedWords(const std::vector<std::string>& words);

std::vector<Command> infoCommands();
std::vector<Command> listCommands();
std::vector<Command> configCommands();
std::vector<Command> configDiffCommands();
std::vector<Command> historyCommands();   // config history, config restore
std::vector<Command> reportCommands();    // report (support bundle)
std::vector<Command> transponderCommands();
std::vector<Command> logCommands();
std::vector<Command> programCommands();
std::vector<Command> testCommands();
std::vector<Command> lineCommands();
std::vector<Command> monitorCommands();
std::vector<Command> simCommands();
std::vector<Command> modemCommands();
std::vector<Command> unitCommands();
std::vector<Command> docCommands();  // completion, manual

// Every command, in the order of the help text.
const std::vector<Command>& allCommands();

}  // namespace unitctl
