#include "drivemend/platform/name_pattern.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "drivemend/platform/utf8.h"

namespace drivemend {

namespace {

// A text as the characters a pattern compares, upper-cased once each. On
// the stack up to a name's length (no file system holds a longer name):
// a lookup matches every name of a folder, and two allocations for each
// were most of what a match cost.
class Characters {
 public:
  Characters(std::string_view text, const UpperCase* upper) {
    // Never more characters than bytes.
    char32_t* out = m_onStack;
    if (text.size() > kOnStack) {
      m_onHeap = std::make_unique<char32_t[]>(text.size());
      out = m_onHeap.get();
    }
    for (std::size_t pos = 0; pos < text.size();) {
      const Utf8Step step = utf8At(text, pos);
      // A byte that is not UTF-8 stands for itself, out of the way of every
      // real character.
      out[m_size++] = !step.valid                ? 0x110000u + static_cast<unsigned char>(text[pos])
                      : upper ? (*upper)(step.codePoint)
                              : step.codePoint;
      pos += step.length;
    }
    m_data = out;
  }
  Characters(const Characters&) = delete;
  Characters& operator=(const Characters&) = delete;

  std::u32string_view view() const { return {m_data, m_size}; }

 private:
  static constexpr std::size_t kOnStack = 256;
  char32_t m_onStack[kOnStack];
  std::unique_ptr<char32_t[]> m_onHeap;
  const char32_t* m_data = nullptr;
  std::size_t m_size = 0;
};

// Classic glob with one backtracking point for the last "*".
bool glob(std::u32string_view pattern, std::u32string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::u32string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u32string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

bool matches(std::string_view patternText, std::string_view nameText, const UpperCase* upper) {
  if (patternText == "*" || patternText == "*.*") return true;
  const Characters patternCharacters(patternText, upper);
  const Characters nameCharacters(nameText, upper);
  const std::u32string_view p = patternCharacters.view();
  const std::u32string_view n = nameCharacters.view();
  if (glob(p, n)) return true;
  const bool noDot = n.find(U'.') == std::u32string_view::npos;
  if (p.size() >= 2 && p[p.size() - 2] == U'.' && p.back() == U'*' && noDot) return glob(p.substr(0, p.size() - 2), n);
  if (!p.empty() && p.back() == U'.' && noDot) return glob(p.substr(0, p.size() - 1), n);
  return false;
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name, UpperCase upper) {
  return matches(pattern, name, &upper);
}

bool matchesWildcard(std::string_view upperPattern, std::string_view upperName) {
  return matches(upperPattern, upperName, nullptr);
}

bool nameOrderLess(std::string_view a, std::string_view b) {
  const auto upperAscii = [](char c) {
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  };
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Equal bytes are equal in upper case too; most names share a long
    // start ("photo 1", "photo 2").
    if (a[i] == b[i]) continue;
    const unsigned char x = upperAscii(a[i]);
    const unsigned char y = upperAscii(b[i]);
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace drivemend
