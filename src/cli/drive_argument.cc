/*
 * Matches typed text against fixed drive shapes, taking ASCII letters only, whatever the locale.
 */
#include "drive_argument.h"

namespace drivemend::cli {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<char> parseDriveLetter(const std::string& text) {
  // Length is settled first, so each index is in range: "E:\" passes all three tests, "EF" stops
  // at the second, "E:x" at the third.
  if (text.empty() || text.size() > 3 || !isLetter(text[0])) return std::nullopt;
  if (text.size() >= 2 && text[1] != ':') return std::nullopt;
  if (text.size() == 3 && text[2] != '\\') return std::nullopt;
  return upper(text[0]);
}

std::optional<char> driveOfPath(const std::string& path) {
  if (path.size() < 3 || !isLetter(path[0]) || path[1] != ':' || path[2] != '\\') return std::nullopt;
  return upper(path[0]);
}

}  // namespace drivemend::cli
