#include "arguments.h"

#include "drivemend/platform/ascii_case.h"
#include "output.h"

namespace drivemend::cli {

namespace {

// The options that carry a value; everything else that starts with "--" is
// a flag, checked against the command later.
bool takesValue(const std::string& name) { return name == "--drives" || name == "--home"; }

// The name the program's messages go by: the one it was started by,
// without its folder. Windows hands over the whole path with its ".exe"
// ("E:\tools\drivemend-cli.exe"), which would make every message and
// the version line name a folder on the stick.
std::string programName(const std::string& argv0) {
#ifdef _WIN32
  std::string name = argv0.substr(argv0.find_last_of("/\\:") + 1);
  if (name.size() > 4) {
    if (asciiLower(std::string_view(name).substr(name.size() - 4)) == ".exe") name.resize(name.size() - 4);
  }
  return name;
#else
  return argv0.substr(argv0.find_last_of('/') + 1);
#endif
}

}  // namespace

ParsedArguments parseArguments(const std::vector<std::string>& words) {
  ParsedArguments parsed;
  Invocation& inv = parsed.invocation;
  if (!words.empty()) {
    const std::string name = programName(words.front());
    if (!name.empty()) inv.program = name;
  }
  bool optionsEnded = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    const bool looksLikeOption = !optionsEnded && word.size() > 1 && word[0] == '-';
    if (!looksLikeOption) {
      if (inv.command.empty()) {
        inv.command = word;
      } else {
        inv.operands.push_back(word);
      }
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      inv.help = true;
      continue;
    }
    if (word == "--version") {
      inv.version = true;
      continue;
    }
    std::string name = word;
    std::optional<std::string> value;
    if (const auto equals = word.find('='); equals != std::string::npos && word.rfind("--", 0) == 0) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    if (takesValue(name)) {
      if (!value) {
        if (i + 1 >= words.size()) {
          parsed.error = "option " + name + " needs a value";
          return parsed;
        }
        value = words[++i];
      }
      (name == "--drives" ? inv.drives : inv.home) = *value;
      continue;
    }
    if (value || word.rfind("--", 0) != 0) {
      parsed.error = "unknown option " + quoteInput(word);
      return parsed;
    }
    inv.flags.insert(word);
  }
  return parsed;
}

}  // namespace drivemend::cli
