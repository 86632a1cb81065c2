#pragma once
// The command line as typed: the global options, the command, its options
// and its operands. Which options and how many operands a command takes is
// the command table's business (commands.h); this only splits the words.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace drivemend::cli {

struct Invocation {
  std::string program = "drivemend-cli";
  std::string command;  // empty: none given
  std::vector<std::string> operands;
  std::set<std::string> flags;  // options without a value, as typed ("--json")
  std::optional<std::string> drives;  // --drives TABLE
  std::optional<std::string> home;    // --home DIR
  bool help = false;
  bool version = false;

  bool has(const std::string& flag) const { return flags.count(flag) != 0; }
};

struct ParsedArguments {
  Invocation invocation;
  std::string error;  // empty when the words made sense
};

// Options may come before or after the command; "--" ends them, so that an
// operand may begin with "-". "--drives=TABLE" and "--home=DIR" work too.
ParsedArguments parseArguments(const std::vector<std::string>& words);

}  // namespace drivemend::cli
