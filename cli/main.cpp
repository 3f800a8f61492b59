// unitctl: the Vestrano unit from the command line.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "Help.h"
#include "Output.h"
#include "HistoryCommands.h"
#include "Session.h"
#include "unitlink/Platform.h"
#include "UnitChoice.h"

namespace unitctl {
namespace {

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
// Whether the standard output is a pipe whose reader has gone (an earlier write failed there).
bool readerGone() {
  struct stat info {};
  if (::fstat(STDOUT_FILENO, &info) != 0 || !S_ISFIFO(info.st_mode)) return false;
  pollfd out{STDOUT_FILENO, 0, 0};
  return ::poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0;
}

int checkStandardOutput(int rc) {
  errno = 0;
  std::cout.flush();
  const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!failed) return rc;
  // The reason is known when this last flush failed; an earlier failure left only the stream's mark.
  const int error = errno;
  if (error == EPIPE || readerGone()) {
    // The reader is gone (unitctl log | head -1): end as other tools end there, quietly, through
    // the signal, now that the command's work is done and kept.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    return rc == ExitOk ? ExitFailed : rc;  // still here: quietly all the same
  }
  std::cerr << "unitctl: cannot write to the standard output" << (error != 0 ? ": " : "")
            << (error != 0 ? std::strerror(error) : "") << '\n';
  return rc == ExitOk ? ExitFailed : rc;
}

// Counts the characters that pass to a stream, for as long as it lives.
class OutputCount : private std::streambuf {
 public:
  explicit OutputCount(std::ostream& stream) : m_stream(stream), m_next(stream.rdbuf(this)) {}
  ~OutputCount() override { m_stream.rdbuf(m_next); }
  OutputCount(const OutputCount&) = delete;
  OutputCount& operator=(const OutputCount&) = delete;
  std::size_t count() const { return m_count; }

 private:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    ++m_count;
    return m_next->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* data, std::streamsize n) override {
    m_count += std::size_t(n);
    return m_next->sputn(data, n);
  }
  int sync() override { return m_next->pubsync(); }

  std::ostream& m_stream;
  std::streambuf* m_next;
  std::size_t m_count = 0;
};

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
    else if (arg == "--unit" || arg.rfind("--unit=", 0) == 0) {
      if (arg == "--unit" && i + 1 >= argc) {
        std::cerr << "unitctl: --unit needs a node, USB port or serial number (see unitctl list)\n";
        return ExitUsage;
      }
      options.unit = arg == "--unit" ? argv[++i] : arg.substr(std::strlen("--unit="));
      if (options.unit.empty()) {
        std::cerr << "unitctl: --unit needs a node, USB port or serial number (see unitctl list)\n";
        return ExitUsage;
      }
    }
    else if (arg == "--version") {
      std::cout << "unitctl " << version() << '\n';
      return ExitOk;
    } else {
      if (arg == "--") optionsEnded = true;
      if (arg == "--help" || arg == "-h") help = true;
      words.push_back(arg);
    }
  }
  // From the first call into the library on, its trace lines go to the error output with
  // --verbose and nowhere otherwise: the standard output carries the command's results alone.
  if (options.verbose)
    unitlink::setTraceSink([](const char* text) { std::cerr << text << std::flush; });
  else
    unitlink::setTraceSink([](const char*) {});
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
    std::cerr << "unitctl: unknown command '" << joinedWords(leading) << "' (see unitctl --help)\n";
    return ExitUsage;
  }

  Args args;
  std::string error;
  const std::vector<std::string> rest(words.begin() + long(used), words.end());
  if (!args.parse(rest, command->options, error)) {
    std::cerr << "unitctl " << command->name() << ": " << error << " (see --help)\n";
    return ExitUsage;
  }
  if (args.help()) {
    printCommandHelp(std::cout, *command);
    return ExitOk;
  }
  const std::size_t count = args.positional().size();
  if (count < command->minArgs || count > command->maxArgs) {
    std::cerr << "unitctl " << command->name() << ": "
              << (count < command->minArgs ? "missing" : "too many")
              << " arguments; usage: " << usageLine(*command) << '\n';
    return ExitUsage;
  }

  if (const std::optional<int> done = chooseUnitFor(*command, args, options, std::cout, std::cerr)) return *done;
  Session session(options, std::cerr);
  if (int rc = session.start()) return rc;
  Context ctx{options, std::cout, std::cerr, session};
  // Any configuration write of the command keeps what the unit held, named after the command.
  vestrano::ConfigWrite history(QString::fromStdString("unitctl " + command->name()));
  const OutputCount printed(std::cout);
  int rc = command->run(ctx, args);
  reportHistory(ctx, history);
  if (int end = session.finish(); end != ExitOk && rc == ExitOk) rc = end;
  // Every command gives one JSON result: those with nothing of their own to show, their outcome.
  if (options.json && printed.count() == 0)
    printJson(std::cout, QJsonObject{{"command", QString::fromStdString(command->name())},
                                     {"done", rc == ExitOk},
                                     {"exitCode", rc}});
  return rc;
}

}  // namespace
}  // namespace unitctl

int main(int argc, char** argv) {
  // Output errors come back as errors, not as signals that end a command half done: a closed pipe
  // (EPIPE) and a file over the size limit (EFBIG, ulimit -f) are reported, and files being saved
  // are left as they were with their temporaries removed.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return unitctl::checkStandardOutput(unitctl::run(argc, argv));
}
