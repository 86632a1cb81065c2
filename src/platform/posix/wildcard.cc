#include "wildcard.h"

#include <algorithm>
#include <vector>

namespace drivemend::posix {

namespace {

std::vector<char32_t> upperCodePoints(std::string_view text, const CaseMapper& cases) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = utf8At(text, pos);
    // A byte that is not UTF-8 stands for itself, out of the way of every
    // real character.
    out.push_back(step.valid ? cases.upper(step.codePoint) : 0x110000u + static_cast<unsigned char>(text[pos]));
    pos += step.length;
  }
  return out;
}

// Classic glob with one backtracking point for the last "*".
bool glob(const std::vector<char32_t>& pattern, const std::vector<char32_t>& name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace

// Two searches for one character each: the pattern may hold a path
// thousands of names long, and each of these runs through it a word at a time.
bool hasWildcards(std::string_view pattern) {
  return pattern.find('*') != std::string_view::npos || pattern.find('?') != std::string_view::npos;
}

bool matchesWildcard(std::string_view pattern, std::string_view name, const CaseMapper& cases) {
  if (pattern == "*" || pattern == "*.*") return true;
  const std::vector<char32_t> p = upperCodePoints(pattern, cases);
  const std::vector<char32_t> n = upperCodePoints(name, cases);
  if (glob(p, n)) return true;
  const bool noDot = std::find(n.begin(), n.end(), U'.') == n.end();
  if (p.size() >= 2 && p[p.size() - 2] == U'.' && p.back() == U'*' && noDot) {
    return glob(std::vector<char32_t>(p.begin(), p.end() - 2), n);
  }
  if (!p.empty() && p.back() == U'.' && noDot) {
    return glob(std::vector<char32_t>(p.begin(), p.end() - 1), n);
  }
  return false;
}

}  // namespace drivemend::posix
