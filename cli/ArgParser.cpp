/*
 * Splits command words into positional words and named options checked against a spec. A single
 * "-", any word not starting with '-', and every word after "--" are positional. "-h" and "--help"
 * both set "help", even when the spec lacks it. Long options take a value after '=' or from the
 * next word. The first error stops parsing, and entries gathered before it stay in place.
 * parseInteger reads a decimal integer within given bounds.
 */
#include "ArgParser.h"

#include <algorithm>
#include <charconv>

namespace unitctl {

namespace {

const OptionSpec kHelp{"help", false};

// The help option is checked before the spec, so a spec entry named "help" is never used.
const OptionSpec* find(std::span<const OptionSpec> spec, const std::string& name) {
  if (name == kHelp.name) return &kHelp;
  auto it = std::find_if(spec.begin(), spec.end(), [&](const OptionSpec& o) { return name == o.name; });
  return it == spec.end() ? nullptr : &*it;
}

}  // namespace

bool Args::parse(std::span<const std::string> words, std::span<const OptionSpec> spec, std::string& error) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      m_positional.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "-h") {
      m_options["help"] = "";
      continue;
    }
    if (word.rfind("--", 0) != 0) {
      // A negative number is a value, not an option (config set timezone -8).
      if (word.find_first_not_of("0123456789.", 1) == std::string::npos) {
        m_positional.push_back(word);
        continue;
      }
      error = "unknown option '" + word + "'";
      return false;
    }
    const std::size_t equals = word.find('=');
    // For example, "--port=5" gives the name "port" and keeps "5" for the value.
    const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    const OptionSpec* option = find(spec, name);
    if (!option) {
      error = "unknown option '--" + name + "'";
      return false;
    }
    if (!option->takesValue) {
      if (equals != std::string::npos) {
        error = "option '--" + name + "' takes no value";
        return false;
      }
      // A repeated option replaces the value it had before.
      m_options[name] = "";
    } else if (equals != std::string::npos) {
      m_options[name] = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      // Takes the next word even if it starts with '-', so "--timezone -8" works.
      m_options[name] = words[++i];
    } else {
      error = "option '--" + name + "' needs a value";
      return false;
    }
  }
  return true;
}

std::optional<long long> parseInteger(const std::string& text, long long low, long long high) {
  long long value = 0;
  const char* end = text.data() + text.size();
  // from_chars rejects a leading '+' and values outside the range of long long. The checks after
  // it reject trailing text such as "12x" and values outside [low, high].
  const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

// A flag given without a value yields an empty string, which stays distinct from an absent
// option's nullopt.
std::optional<std::string> Args::value(const std::string& name) const {
  auto it = m_options.find(name);
  if (it == m_options.end()) return std::nullopt;
  return it->second;
}

}  // namespace unitctl
