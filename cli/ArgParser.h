// A small argument parser: long options (--name, --name=value, --name value), "-h" for --help,
// "--" ending the options, and positional arguments in order.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace unitctl {

struct OptionSpec {
  const char* name;  // without the dashes
  bool takesValue;
};

class Args {
 public:
  // False with a one-line message in `error` for an unknown option or a missing value.
  bool parse(std::span<const std::string> words, std::span<const OptionSpec> spec, std::string& error);

  bool has(const std::string& name) const { return m_options.count(name) > 0; }
  std::optional<std::string> value(const std::string& name) const;
  const std::vector<std::string>& positional() const { return m_positional; }
  bool help() const { return has("help"); }

 private:
  std::map<std::string, std::string> m_options;
  std::vector<std::string> m_positional;
};

// A whole decimal integer within [low, high]: digits with an optional leading "-", nothing before
// or after, no overflow. Every number unitctl takes from its command line goes through this.
std::optional<long long> parseInteger(const std::string& text, long long low, long long high);

}  // namespace unitctl
