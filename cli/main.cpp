// unitctl: the Vestrano unit from the command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Help.h"
#include "Session.h"

namespace unitctl {
namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The entry whose words begin the command line, the longest one first ("log clear" over "log").
const Command* findCommand(const std::vector<std::string>& words, std::size_t& used) {
  const Command* best = nullptr;
  for (const Command& c : allCommands()) {
    if (c.words.size() > words.size() || (best && c.words.size() <= best->words.size())) continue;
    if (std::equal(c.words.begin(), c.words.end(), words.begin())) best = &c;
  }
  used = best ? best->words.size() : 0;
  return best;
}

bool isGroup(const std::string& word) {
  return std::any_of(allCommands().begin(), allCommands().end(),
                     [&](const Command& c) { return c.words.size() > 1 && c.words[0] == word; });
}

// What a command printed must have reached its destination: a full disk or a closed pipe behind
// the standard output is a failure, not a success with nothing written.
int checkStandardOutput(int rc) {
  errno = 0;
  std::cout.flush();
  const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!failed) return rc;
  // The reason is known when this last flush failed; an earlier failure left only the stream's mark.
  const int error = errno;
  std::cerr << "unitctl: cannot write to the standard output" << (error != 0 ? ": " : "")
            << (error != 0 ? std::strerror(error) : "") << '\n';
  return rc == ExitOk ? ExitFailed : rc;
}

int run(int argc, char** argv) {
  GlobalOptions options;
  bool help = false;
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded)
      words.push_back(arg);
    else if (arg == "--simulate")
      options.simulate = true;
    else if (arg == "--simulate-reset")
      options.simulate = options.reset = true;
    else if (arg == "--json")
      options.json = true;
    else if (arg == "--verbose")
      options.verbose = true;
    else if (arg == "--version") {
      std::cout << "unitctl " << version() << '\n';
      return ExitOk;
    } else {
      if (arg == "--") optionsEnded = true;
      if (arg == "--help" || arg == "-h") help = true;
      words.push_back(arg);
    }
  }
  std::vector<std::string> leading;  // the command words before the first option
  for (const auto& w : words) {
    if (!w.empty() && w[0] == '-') break;
    leading.push_back(w);
  }

  std::size_t used = 0;
  const Command* command = findCommand(leading, used);
  if (!command) {
    const bool group = !leading.empty() && isGroup(leading[0]);
    if (help || leading.empty() || (group && leading.size() == 1)) {
      if (leading.empty() && !help && options.reset && words.empty()) {
        Session session(options, std::cerr);  // --simulate-reset alone: start over and stop
        if (int rc = session.start()) return rc;
        return session.finish();
      }
      if (leading.empty() && !help && !words.empty()) {
        std::cerr << "unitctl: unknown option '" << words[0] << "' (see unitctl --help)\n";
        return ExitUsage;
      }
      printOverview(help ? std::cout : std::cerr,  // asked for, or a usage error
                    group ? std::vector<std::string>{leading[0]} : std::vector<std::string>{});
      return help ? ExitOk : ExitUsage;
    }
    std::cerr << "unitctl: unknown command '" << joined(leading) << "' (see unitctl --help)\n";
    return ExitUsage;
  }

  Args args;
  std::string error;
  const std::vector<std::string> rest(words.begin() + long(used), words.end());
  if (!args.parse(rest, command->options, error)) {
    std::cerr << "unitctl " << joined(command->words) << ": " << error << " (see --help)\n";
    return ExitUsage;
  }
  if (args.help()) {
    printCommandHelp(std::cout, *command);
    return ExitOk;
  }
  const std::size_t count = args.positional().size();
  if (count < command->minArgs || count > command->maxArgs) {
    std::cerr << "unitctl " << joined(command->words) << ": "
              << (count < command->minArgs ? "missing" : "too many")
              << " arguments; usage: " << usageLine(*command) << '\n';
    return ExitUsage;
  }

  Session session(options, std::cerr);
  if (int rc = session.start()) return rc;
  Context ctx{options, std::cout, std::cerr, session};
  int rc = command->run(ctx, args);
  if (int end = session.finish(); end != ExitOk && rc == ExitOk) rc = end;
  return rc;
}

}  // namespace
}  // namespace unitctl

int main(int argc, char** argv) { return unitctl::checkStandardOutput(unitctl::run(argc, argv)); }
