#pragma once
// What every lookup of names shares: the patterns of the directory lookup
// and the order folders are listed in. The two backends and the preview's
// layer all go through these, so that a scan sees a drive alike on every
// system, and a preview sees it as the run it previews would.

#include <concepts>
#include <string_view>

namespace drivemend {

// The system's upper case of one character, lent for the length of a call:
// a function of the system's (CharUpperBuffW on Windows), or an object with
// upper(char32_t) (the C library's locale on POSIX). Not a std::function:
// a lookup matches every name of a folder, and each match would pay for
// making one and for calling through it character by character.
class UpperCase {
 public:
  UpperCase(char32_t (*function)(char32_t)) noexcept : m_function(function) {}  // NOLINT: implicit on purpose
  template <typename Cases>
    requires requires(const Cases& cases, char32_t c) {
      { cases.upper(c) } -> std::convertible_to<char32_t>;
    }
  UpperCase(const Cases& cases) noexcept  // NOLINT: implicit on purpose
      : m_object(&cases), m_method([](const void* object, char32_t c) -> char32_t {
          return static_cast<const Cases*>(object)->upper(c);
        }) {}

  char32_t operator()(char32_t c) const { return m_function ? m_function(c) : m_method(m_object, c); }

 private:
  char32_t (*m_function)(char32_t) = nullptr;
  const void* m_object = nullptr;
  char32_t (*m_method)(const void*, char32_t) = nullptr;
};

// Two searches for one character each: the pattern may hold a path
// thousands of names long, and each of these runs through it a word at a
// time.
inline bool hasWildcards(std::string_view pattern) {
  return pattern.find('*') != std::string_view::npos || pattern.find('?') != std::string_view::npos;
}

// "*" is any run of characters, "?" any one character, letters match in
// either case. As on the original platform, "*.*" matches every name (also
// one without a dot), "name.*" also matches "name", and a pattern ending in
// "." matches only names without a dot. A byte that is not UTF-8 is one
// character of its own, equal only to the same byte.
bool matchesWildcard(std::string_view pattern, std::string_view name, UpperCase upper);
// The same for a pattern and a name both upper-cased already (the preview
// upper-cases whole texts through the code page).
bool matchesWildcard(std::string_view upperPattern, std::string_view upperName);

// Whether a comes before b in the order the original platform's own file
// system keeps its folders: ASCII upper case first compared, byte by byte,
// then the names as they are. Every listing is sorted so, rather than left
// in whatever order a file system hands it out: it comes out the same on
// every run and on every system.
bool nameOrderLess(std::string_view a, std::string_view b);

}  // namespace drivemend
