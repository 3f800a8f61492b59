#include "Commands.h"

namespace unitctl {

const std::vector<Command>& allCommands() {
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
