/*
 * Takes the path from a shell command line, matching the command on a lower-case copy of equal
 * length but cutting from the original, so the path keeps its case.
 */
#include "explorer_command.h"

#include "drivemend/platform/ascii_case.h"

namespace drivemend {

namespace {

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string explorerArgument(std::string_view commandLine) {
  const std::string lowered = asciiLower(commandLine);
  std::string_view path;
  for (const std::string_view prefix : {"explorer ", "explorer.exe "}) {
    if (lowered.starts_with(prefix)) {
      path = trimBlanks(commandLine.substr(prefix.size()));
      break;
    }
  }
  // A lone quote stays as it is: with one character, size() - 2 would wrap round.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return std::string(path);
}

std::optional<std::string> driveListEntryOf(std::string_view path) {
  // "c:\x" fails here on its backslash.
  if (path.size() <= 2 || path[1] != ':' || path[2] != ' ') return std::nullopt;
  return asciiLower(path.substr(0, 1)) + std::string(path.substr(1));
}

}  // namespace drivemend
