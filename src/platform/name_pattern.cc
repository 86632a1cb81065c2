#include "name_pattern.h"

#include <algorithm>
#include <utility>

#include "drivemend/platform/utf8.h"

namespace drivemend {

namespace {

std::vector<char32_t> upperCodePoints(std::string_view text, const UpperCase& upper) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = utf8At(text, pos);
    // A byte that is not UTF-8 stands for itself, out of the way of every
    // real character.
    out.push_back(step.valid ? upper(step.codePoint) : 0x110000u + static_cast<unsigned char>(text[pos]));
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

bool hasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool matchesWildcard(std::string_view pattern, std::string_view name, const UpperCase& upper) {
  if (pattern == "*" || pattern == "*.*") return true;
  const std::vector<char32_t> p = upperCodePoints(pattern, upper);
  const std::vector<char32_t> n = upperCodePoints(name, upper);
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

void sortInNameOrder(std::vector<std::string>& names) {
  // Each name is upper-cased once, not at every comparison.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    std::string upper = name;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    keyed.emplace_back(std::move(upper), std::move(name));
  }
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
}

bool nameOrderLess(std::string_view a, std::string_view b) {
  const auto upperAscii = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = static_cast<unsigned char>(upperAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(upperAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace drivemend
