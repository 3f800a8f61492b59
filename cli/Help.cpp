/*
 * Builds everything unitctl prints about itself from the command table that allCommands() returns,
 * plus local tables of global options, option values, argument words and exit codes. Plain help is
 * filled to 80 columns by wrapped(), while the manual page runs every table text through roff() to
 * escape it. The completions first fold the commands into a CompletionTable of next words and
 * options, turn that into case arms ordered longest key first, and then write the same arms as a
 * bash or a zsh script. The completion and manual commands are entries of the same table, so they
 * appear in their own output.
 */
#include "Help.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "ConfigView.h"
#include "TransponderArgs.h"

namespace unitctl {
namespace {

// The fill width for wrapped() and the longest line fitted() keeps as written; longer preformatted
// lines are refilled.
constexpr std::size_t kWidth = 80;

// Several spellings of one option share an entry, separated by commas; globalOptionWords() splits
// them apart for the completion scripts.
struct GlobalOption {
  const char* names;
  const char* help;
};

constexpr GlobalOption kGlobalOptions[] = {
    {"--simulate", "talk to the simulated demo unit instead of USB"},
    {"--simulate-reset", "start the simulated unit over (implies --simulate)"},
    {"--unit", "NODE|PORT|SERIAL: the unit to talk to when several are plugged in (see unitctl list)"},
    {"--json", "machine-readable output"},
    {"--verbose", "show the device library's trace lines on the error output"},
    {"-h, --help", "help; after a command, help on that command"},
    {"--version", "show the version"},
};

// Shared by the overview and the manual page's ENVIRONMENT section, so both say the same.
constexpr const char* kSecretsNote =
    "PINs and PUKs are read from UNITCTL_PIN, UNITCTL_PUK and UNITCTL_NEW_PIN, or asked on the terminal "
    "without echo; never from the command line.";

// Values of options that take one of a few words.
struct OptionValues {
  std::string command;
  std::string option;
  std::vector<std::string> values;
};
// Only these option values get completed; each entry becomes a case arm matched on the typed
// command words plus the previous word, such as "log --format".
std::vector<OptionValues> optionValues() {
  return {{"log", "format", {"table", "csv", "json"}}, {"config export", "format", {"txt", "bin", "json"}}};
}

// Words that a command's arguments take.
struct ArgumentWords {
  std::string command;
  std::vector<std::string> words;
};
// Field names get a trailing '=' so that completing one leaves the cursor right after it; the bash
// script suppresses the added space for such words. Property names come in grid order.
std::vector<ArgumentWords> argumentWords() {
  std::vector<std::string> fields;
  for (const std::string& f : transponderFieldNames()) fields.push_back(f + "=");
  std::vector<std::string> properties;
  for (const vestrano::PropertyInfo* info : propertiesInGridOrder()) properties.push_back(info->name);
  return {{"tp set", fields},
          {"config set", properties},
          {"config get", properties},
          {"sim pin-check", {"on", "off"}},
          {"cert upload", {"ca", "cert", "key"}},
          {"leds", {"off", "green", "red", "keep"}},
          {"completion", {"bash", "zsh"}}};
}

struct ExitStatus {
  int code;
  const char* meaning;
};
// The same codes as ExitCode, written out for the overview's last line and the manual's EXIT
// STATUS section.
constexpr ExitStatus kExitStatus[] = {
    {0, "done"}, {1, "the unit refused or failed"}, {2, "bad usage or input"}, {3, "no unit found"}};

// Words of text filled into lines of at most `width` columns; the first line starts at column
// `first`, the others are indented to `indent`.
std::string wrapped(const std::string& text, std::size_t first, std::size_t indent,
                    std::size_t width = kWidth) {
  // Reading word by word drops the text's own line breaks and runs of spaces. Trace with first 0,
  // indent 2, width 5 on "a bb ccc": "a" ends at column 1, "bb" fits (1+1+2=4), "ccc" would reach
  // 8, so a line break and two spaces come first, giving "a bb" then "  ccc".
  std::istringstream words(text);
  std::string out, word;
  std::size_t column = first;
  bool lineEmpty = true;
  while (words >> word) {
    // A word is never split: one longer than the room on a fresh line is placed there anyway and
    // runs past width. Empty text gives an empty string.
    if (!lineEmpty && column + 1 + word.size() > width) {
      out += '\n' + std::string(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineEmpty = false;
  }
  return out;
}

// Preformatted help lines kept as written where they fit, refilled where they do not.
std::string fitted(const std::string& text) {
  std::istringstream lines(text);
  std::string out, line;
  while (std::getline(lines, line)) out += (line.size() <= kWidth ? line : wrapped(line, 0, 2)) + '\n';
  return out;
}

std::string optionList(const Command& c) {
  std::string list = "-h, --help";
  // Every command accepts -h, --help, so it always comes first; an option that takes a value is
  // shown with " VALUE" after it.
  for (const auto& o : c.options) list += std::string(", --") + o.name + (o.takesValue ? " VALUE" : "");
  return list;
}

// roff text: backslashes, minus signs and a leading control character escaped.
std::string roff(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // A backslash becomes the roff escape for a printed backslash and a hyphen becomes a minus
    // sign, so option names such as --json print as typed.
    if (ch == '\\')
      out += "\\e";
    else if (ch == '-')
      out += "\\-";
    else
      out += ch;
  }
  // A line starting with a period or apostrophe would be read as a roff request; the zero-width
  // escape in front prevents that. Escaping cannot create such a start, so testing afterwards is
  // enough.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// Help lines filled into paragraphs; examples on lines of their own.
std::string roffLines(const std::string& text) {
  std::istringstream lines(text);
  std::string out, line;
  while (std::getline(lines, line))
    out += (line.rfind("Example:", 0) == 0 ? ".br\n" : "") + roff(line) + '\n';
  return out + ".br\n";
}

// Words that may follow the command words typed so far, and each command's options.
struct CompletionTable {
  // Keys are the command words typed so far, joined by single spaces; the empty key holds the
  // first words.
  std::map<std::string, std::set<std::string>> next;  // "" -> first words, "config" -> read, ...
  // Only complete commands get a key here, which is how completionCases tells a command from a
  // group of commands.
  std::map<std::string, std::vector<std::string>> options;
};

// Argument words are merged in only under keys that name an existing command; an argumentWords()
// entry for any other key adds nothing.
CompletionTable completionTable() {
  CompletionTable t;
  // Trace for the words config, set: next[""] gets config, next["config"] gets set, and
  // options["config set"] gets --help plus that command's options. Commands sharing a group add to
  // the same set, without duplicates.
  for (const Command& c : allCommands()) {
    std::string prefix;
    for (const auto& w : c.words) {
      t.next[prefix].insert(w);
      prefix += (prefix.empty() ? "" : " ") + w;
    }
    auto& options = t.options[prefix];
    options.push_back("--help");
    for (const auto& o : c.options) options.push_back(std::string("--") + o.name);
  }
  // The words a command's arguments take: fields and names, colours, slots, switches.
  for (const ArgumentWords& a : argumentWords())
    if (t.options.count(a.command)) t.next[a.command].insert(a.words.begin(), a.words.end());
  return t;
}

// What follows "<command> --<option>" (log --format: table csv json).
std::vector<std::pair<std::string, std::string>> optionValueCases() {
  // Joins each value list into the space-separated form that compgen -W and compadd take, keyed as
  // "command --option".
  std::vector<std::pair<std::string, std::string>> cases;
  for (const OptionValues& v : optionValues()) {
    std::string words;
    for (const auto& w : v.values) words += (words.empty() ? "" : " ") + w;
    cases.emplace_back(v.command + " --" + v.option, words);
  }
  return cases;
}

std::string globalOptionWords() {
  std::string words;
  for (const auto& g : kGlobalOptions) {
    std::istringstream names(g.names);
    std::string name;
    while (std::getline(names, name, ',')) {
      // Names are split at commas and leading spaces trimmed, so "-h, --help" gives -h and --help.
      name.erase(0, name.find_first_not_of(' '));
      words += (words.empty() ? "" : " ") + name;
    }
  }
  return words;
}

std::string spaced(const std::set<std::string>& words) {
  std::string text;
  // A std::set iterates in sorted order, so candidates come out alphabetically whatever the
  // table's order.
  for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// One arm of a completion script's case: the command words typed so far (a group alone matches
// exactly, a command also with its arguments after it) and the words that may come next.
struct CompletionCase {
  std::string key;
  std::string words;
  bool withArguments;
};

// Longest key first, so that "log clear ..." is not taken for "log ...".
std::vector<CompletionCase> completionCases(const CompletionTable& t) {
  // Keys come from both maps, so a group (only in next) and a command with nothing after its words
  // (only in options) each get exactly one arm.
  std::set<std::string> unique;
  for (const auto& [key, _] : t.options) unique.insert(key);
  for (const auto& [key, _] : t.next) unique.insert(key);
  std::vector<std::string> keys(unique.begin(), unique.end());
  // A shell case takes the first arm that matches, and a command's arm also matches any longer
  // line starting with its key and a space; longest first puts "log clear" before "log". The
  // stable sort keeps keys of equal length alphabetical.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::vector<CompletionCase> cases;
  for (const auto& key : keys) {
    std::string words;
    if (auto n = t.next.find(key); n != t.next.end()) words = spaced(n->second);
    const auto o = t.options.find(key);
    if (o != t.options.end())
      for (const auto& option : o->second) words += (words.empty() ? "" : " ") + option;
    // A command's arm also matches its key followed by arguments, so its candidates stay on offer
    // while arguments are typed; a group's arm and the empty key match only exactly, so the empty
    // key does not catch every line.
    cases.push_back({key, words, o != t.options.end() && !key.empty()});
  }
  return cases;
}

void printBash(std::ostream& out, const CompletionTable& t) {
  // Words starting with a dash are left out of line, so options typed anywhere do not break
  // matching against command keys. The first case matches line plus the previous word to offer
  // option values, and returns at once.
  out << "# bash completion for unitctl (generated from its command table)\n"
         "_unitctl() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} words=() i\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    [[ ${COMP_WORDS[i]} == -* ]] || words+=(\"${COMP_WORDS[i]}\")\n"
         "  done\n"
         "  local line=\"${words[*]}\" candidates=\"\"\n"
         "  case \"$line ${COMP_WORDS[COMP_CWORD-1]}\" in\n";
  for (const auto& [key, values] : optionValueCases())
    out << "    \"" << key << "\") COMPREPLY=($(compgen -W \"" << values << "\" -- \"$cur\")); return ;;\n";
  out << "  esac\n"
         "  case \"$line\" in\n";
  for (const CompletionCase& c : completionCases(t))
    out << "    \"" << c.key << "\"" << (c.withArguments ? "|\"" + c.key + " \"*" : "") << ") candidates=\""
        << c.words << "\" ;;\n";
  // Global options are offered in every position. A single completion ending in '=' is a field
  // name, so no space follows it; -o default falls back to file names when nothing matches.
  out << "  esac\n"
         "  COMPREPLY=($(compgen -W \"$candidates "
      << globalOptionWords()
      << "\" -- \"$cur\"))\n"
         "  [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace\n"
         "}\n"
         "complete -o default -F _unitctl unitctl\n";
}

void printZsh(std::ostream& out, const CompletionTable& t) {
  // The same two-step match as the bash script, with typed in place of line; _files adds file
  // names beside the candidates every time.
  out << "#compdef unitctl\n"
         "# zsh completion for unitctl (generated from its command table)\n"
         "local -a typed candidates\n"
         "local w\n"
         "for w in ${words[2,CURRENT-1]}; do [[ $w == -* ]] || typed+=($w); done\n"
         "case \"${typed[*]} ${words[CURRENT-1]}\" in\n";
  for (const auto& [key, values] : optionValueCases())
    out << "  \"" << key << "\") compadd " << values << "; return ;;\n";
  out << "esac\n"
         "case \"${typed[*]}\" in\n";
  for (const CompletionCase& c : completionCases(t))
    out << "  \"" << c.key << "\"" << (c.withArguments ? "|\"" + c.key + " \"*" : "") << ") candidates=("
        << c.words << ") ;;\n";
  out << "esac\n"
         "candidates+=("
      << globalOptionWords()
      << ")\n"
         "compadd -a candidates\n"
         "_files\n";
}

int runCompletion(Context& ctx, const Args& args) {
  // The shell comes from the first positional argument; any name but bash or zsh is a usage error
  // and nothing is printed.
  if (!printCompletion(ctx.out, args.positional()[0]))
    return ctx.fail(ExitUsage, "completion for bash or zsh, not " + args.positional()[0]);
  // Flushing first means a write error that only shows when the buffer is emptied still gives
  // ExitFailed.
  ctx.out.flush();
  return ctx.out ? ExitOk : ExitFailed;  // unitctl reports the output error once, at its end
}

int runManual(Context& ctx, const Args&) {
  printManual(ctx.out);
  ctx.out.flush();
  return ctx.out ? ExitOk : ExitFailed;  // unitctl reports the output error once, at its end
}

}  // namespace

// UNITCTL_VERSION, like UNITCTL_DATE in printManual, is a macro that has to be defined when this
// file is compiled.
const char* version() { return UNITCTL_VERSION; }

std::string usageLine(const Command& c) {
  std::string line = "unitctl";
  for (const auto& w : c.words) line += " " + w;
  if (!c.synopsis.empty()) line += " " + c.synopsis;
  return line;
}

void printOverview(std::ostream& out, const std::vector<std::string>& group) {
  out << "Usage: unitctl [--simulate] <command> [options]\n\nCommands:\n";
  // Only entries of at most 30 characters set the summary column, so one long synopsis does not
  // push every summary to the right.
  constexpr std::size_t kLongest = 30;  // longer entries put their summary on the next line
  std::vector<std::pair<std::string, std::string>> rows;
  std::size_t width = 0;
  for (const Command& c : allCommands()) {
    // The four-iterator std::equal is false when the two ranges differ in length, so a command
    // with fewer words than the group is skipped; an empty group keeps every command.
    if (!std::equal(group.begin(), group.end(), c.words.begin(),
                    c.words.begin() + long(std::min(group.size(), c.words.size()))))
      continue;
    std::string left = c.name() + (c.synopsis.empty() ? "" : " " + c.synopsis);
    if (left.size() <= kLongest) width = std::max(width, left.size());
    rows.emplace_back(left, c.summary);
  }
  // Trace: if the widest short entry has 20 characters, summaries start at column 24; a
  // 12-character entry is padded with 10 spaces, while a 35-character one ends its line and its
  // summary starts on the next, at column 24.
  const std::size_t column = 2 + width + 2;
  for (const auto& [left, summary] : rows) {
    out << "  " << left;
    if (left.size() <= width)
      out << std::string(width + 2 - left.size(), ' ');
    else
      out << '\n' << std::string(column, ' ');
    out << wrapped(summary, column, column) << '\n';
  }
  out << "\nGlobal options (anywhere before --):\n";
  for (const auto& g : kGlobalOptions) {
    const std::string names = g.names;
    // Two spaces of indent plus padding to 18 put the help at column 20 for names of up to 16
    // characters; longer names get just two spaces.
    out << "  " << names << std::string(18 - std::min<std::size_t>(names.size(), 16), ' ')
        << wrapped(g.help, 20, 20) << '\n';
  }
  out << '\n' << wrapped(kSecretsNote, 0, 0) << '\n';
  std::string codes = "Exit codes:";
  for (const auto& e : kExitStatus) codes += " " + std::to_string(e.code) + " " + e.meaning + ",";
  // The last entry's trailing comma becomes the closing period; kExitStatus is never empty, so
  // back() has a character to replace.
  codes.back() = '.';
  out << wrapped(codes, 0, 0) << '\n';
}

void printCommandHelp(std::ostream& out, const Command& c) {
  // "Usage: " takes seven columns, so continuation lines of a long usage line are indented to
  // nine, two past the start of the line itself.
  out << "Usage: " << wrapped(usageLine(c), 7, 9) << "\n\n" << wrapped(c.summary, 0, 0) << '\n';
  if (!c.details.empty()) out << '\n' << fitted(c.details);
  out << '\n' << wrapped("Options: " + optionList(c), 0, 2) << '\n';
  out << wrapped("Global options: --simulate, --simulate-reset, --unit, --json, --verbose (see unitctl --help)", 0, 2)
      << '\n';
}

void printManual(std::ostream& out) {
  out << ".TH UNITCTL 1 \"" << UNITCTL_DATE << "\" \"unitctl " << version() << "\" \"User Commands\"\n"
      << ".SH NAME\n"
         "unitctl \\- configure, test and service the Vestrano unit from the command line\n"
         ".SH SYNOPSIS\n"
         ".B unitctl\n"
         "[\\fIglobal options\\fR] \\fIcommand\\fR [\\fIoptions\\fR] [\\fIarguments\\fR]\n"
         ".SH DESCRIPTION\n"
         "\\fBunitctl\\fR is the headless twin of \\fBvestrano\\fR(1): it reads and writes the unit's\n"
         "configuration, reads and clears its event log, programs firmware and serial numbers,\n"
         "runs the factory self-tests and talks to the modem, over USB or with a simulated unit.\n"
         "With \\fB\\-\\-json\\fR every command gives one JSON result on the standard output: what\n"
         "it shows, or for a command with nothing to show its outcome (command, done, exitCode).\n"
         ".SH COMMANDS\n";
  for (const Command& c : allCommands()) {
    // Only texts from the tables go through roff(); the fixed text of the page already has its
    // escapes written in.
    out << ".TP\n\\fB" << roff(c.name()) << "\\fR";
    if (!c.synopsis.empty()) out << " \\fI" << roff(c.synopsis) << "\\fR";
    out << '\n' << roff(c.summary) << ".\n";
    if (!c.details.empty()) out << ".br\n" << roffLines(c.details);
    out << "Options: " << roff(optionList(c)) << ".\n";
  }
  out << ".SH OPTIONS\n";
  for (const auto& g : kGlobalOptions) out << ".TP\n.B " << roff(g.names) << '\n' << roff(g.help) << ".\n";
  out << ".SH ENVIRONMENT\n"
         ".TP\n.B UNITCTL_PIN\nthe SIM PIN, for the commands that need it.\n"
         ".TP\n.B UNITCTL_PUK\nthe SIM PUK, for unlocking a blocked SIM.\n"
         ".TP\n.B UNITCTL_NEW_PIN\na new SIM PIN, also the PIN stored in the configuration.\n"
         ".TP\n.B XDG_STATE_HOME\nthe folder of the simulated unit's state (\\fB\\-\\-simulate\\fR); "
         "when unset or not an absolute path, \\fI~/.local/state\\fR.\n"
         ".TP\n.B VESTRANO_SIM_DISH_OFFSET\n"
         "degrees by which the simulated unit's dish points off the satellite, e.g. 1.5: the level "
         "falls, and lock goes past about 4 degrees. Anything but a number is refused.\n"
         ".TP\n.B VESTRANO_SIM_VIRTUAL_TIME\n"
         "with the value 1 the simulated unit runs on its virtual clock alone: nothing waits (tests).\n"
         ".TP\n.B VESTRANO_SIM_FAULTY_UNITS\n"
         "comma-separated numbers (from 1) of the units that \\fBline \\-\\-simulate\\fR makes with a "
         "flash that will not program.\n"
         ".TP\n.B LC_ALL\\fR, \\fBLC_CTYPE\\fR, \\fBLANG\n"
         "a locale without UTF-8 gets the monitor's level bar in ASCII.\n"
         ".PP\n"
      << roff(kSecretsNote) << "\n.SH EXIT STATUS\n";
  // One tagged paragraph per exit code, from the same table as the overview's line.
  for (const auto& e : kExitStatus) out << ".TP\n.B " << e.code << '\n' << e.meaning << ".\n";
  out << ".SH FILES\n"
         ".TP\n.I /usr/lib/udev/rules.d/70\\-vestrano.rules\n"
         "gives the logged-in user access to the unit's USB HID device.\n"
         ".TP\n.I $XDG_STATE_HOME/vestrano/simulated\\-unit.bin\n"
         "the simulated unit's flash and SIM (\\fB\\-\\-simulate\\fR), readable by its owner only; "
         "\\fB\\-\\-simulate\\-reset\\fR starts it over.\n"
         ".TP\n.I $XDG_STATE_HOME/vestrano/simulated\\-unit.bin.lock\n"
         "held by the command or window that uses the simulated unit; another one waits for it up to "
         "15 seconds, saying who holds it.\n"
         ".TP\n.I $XDG_STATE_HOME/vestrano/simulated\\-unit.bin.damaged\\fR, \\fI.damaged.2\\fR, ...\n"
         "a state file that could not be read, kept aside before a fresh unit replaced it.\n"
         ".SH SEE ALSO\n"
         "\\fBvestrano\\fR(1)\n";
}

bool printCompletion(std::ostream& out, const std::string& shell) {
  // The completion table is built only for a known shell; an unknown name prints nothing and
  // returns false.
  if (shell == "bash")
    printBash(out, completionTable());
  else if (shell == "zsh")
    printZsh(out, completionTable());
  else
    return false;
  return true;
}

// These are ordinary table entries, so the overview, the manual page and the completion scripts
// list them like any other command.
std::vector<Command> docCommands() {
  return {
      {{"completion"},
       "bash|zsh",
       "print the shell completion script",
       "Example: source <(unitctl completion bash)\n",
       {},
       1,
       1,
       runCompletion},
      {{"manual"},
       "",
       "print the manual page (roff)",
       "Example: unitctl manual | man -l -\n",
       {},
       0,
       0,
       runManual},
  };
}

}  // namespace unitctl
