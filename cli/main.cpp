// unitctl: the Vestrano unit from the command line.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Session.h"

namespace unitctl {
namespace {

constexpr const char* kVersion = "1.0.0";

const char* const kGlobalHelp =
    "Global options (anywhere before --):\n"
    "  --simulate        talk to the simulated demo unit instead of USB\n"
    "  --simulate-reset  start the simulated unit over (implies --simulate)\n"
    "  --json            machine-readable output\n"
    "  --verbose         show the device library's trace lines on the error output\n"
    "  -h, --help        help; after a command, help on that command\n"
    "  --version         show the version\n"
    "\n"
    "PINs and PUKs are read from UNITCTL_PIN, UNITCTL_PUK and UNITCTL_NEW_PIN, or asked on the\n"
    "terminal without echo; never from the command line.\n"
    "Exit codes: 0 done, 1 the unit refused or failed, 2 bad usage or input, 3 no unit found.\n";

std::string usageLine(const Command& c) {
  std::string line = "unitctl";
  for (const auto& w : c.words) line += " " + w;
  if (!c.synopsis.empty()) line += " " + c.synopsis;
  return line;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

void printOverview(std::ostream& out, const std::vector<std::string>& group) {
  out << "Usage: unitctl [--simulate] <command> [options]\n\nCommands:\n";
  std::vector<std::pair<std::string, std::string>> rows;
  std::size_t width = 0;
  for (const Command& c : allCommands()) {
    if (!std::equal(group.begin(), group.end(), c.words.begin(),
                    c.words.begin() + long(std::min(group.size(), c.words.size()))))
      continue;
    std::string left = joined(c.words) + (c.synopsis.empty() ? "" : " " + c.synopsis);
    width = std::max(width, left.size());
    rows.emplace_back(left, c.summary);
  }
  for (const auto& [left, summary] : rows)
    out << "  " << left << std::string(width + 2 - left.size(), ' ') << summary << '\n';
  out << '\n' << kGlobalHelp;
}

void printCommandHelp(std::ostream& out, const Command& c) {
  out << "Usage: " << usageLine(c) << "\n\n" << c.summary << '\n';
  if (!c.details.empty()) out << '\n' << c.details;
  out << "\nOptions: -h, --help";
  for (const auto& o : c.options) out << ", --" << o.name << (o.takesValue ? " VALUE" : "");
  out << "\nGlobal options: --simulate, --simulate-reset, --json, --verbose (see unitctl --help)\n";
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
      std::cout << "unitctl " << kVersion << '\n';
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
      if (leading.empty() && !help && options.reset) {
        Session session(options, std::cerr);  // --simulate-reset alone: start over and stop
        return ExitOk;
      }
      printOverview(help || leading.empty() ? std::cout : std::cerr,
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
  Context ctx{options, std::cout, std::cerr, session};
  return command->run(ctx, args);
}

}  // namespace
}  // namespace unitctl

int main(int argc, char** argv) { return unitctl::run(argc, argv); }
