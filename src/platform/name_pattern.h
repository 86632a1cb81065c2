#pragma once
// What both backends share about names: the patterns of the directory
// lookup and the order folders are listed in. Kept in one place so that a
// scan sees a drive alike on every system.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace drivemend {

// The system's upper case of one character.
using UpperCase = std::function<char32_t(char32_t)>;

bool hasWildcards(std::string_view pattern);

// "*" is any run of characters, "?" any one character, letters match in
// either case. As on the original platform, "*.*" matches every name (also
// one without a dot), "name.*" also matches "name", and a pattern ending in
// "." matches only names without a dot.
bool matchesWildcard(std::string_view pattern, std::string_view name, const UpperCase& upper);

// Sorts names the way the original platform's own file system keeps its
// folders (ASCII upper case first compared, then the bytes), rather than in
// whatever order a file system hands them out: every listing comes out the
// same on every run and on every system.
void sortInNameOrder(std::vector<std::string>& names);
// The same order for two names.
bool nameOrderLess(std::string_view a, std::string_view b);

}  // namespace drivemend
