/*
 * Builds the one command table that main() searches, by putting together the lists that each
 * command group's builder function returns. Each command's typed name is its words joined by
 * blanks.
 */
#include "Commands.h"

namespace unitctl {

std::string joinedWords(const std::vector<std::string>& words) {
  std::string text;
  // A blank goes only between words, so {"config", "show"} gives "config show" and an empty list
  // gives "".
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

std::string Command::name() const { return joinedWords(words); }

const std::vector<Command>& allCommands() {
  // The table is a function-local static, so the group functions run once, on the first call.
  // Later calls return the same vector, grouped in this loop's order.
  static const std::vector<Command> table = [] {
    std::vector<Command> all;
    for (auto group : {infoCommands, listCommands, configCommands, configDiffCommands, historyCommands,
                       transponderCommands, logCommands, programCommands, testCommands, lineCommands,
                       monitorCommands, simCommands, modemCommands, unitCommands, reportCommands,
                       docCommands}) {
      auto commands = group();
      all.insert(all.end(), commands.begin(), commands.end());
    }
    return all;
  }();
  return table;
}

}  // namespace unitctl
