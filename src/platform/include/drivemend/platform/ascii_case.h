#pragma once
// Letters A to Z without case, and nothing else: how the program compares
// the words it knows itself (file extensions, program names, option
// values, drive types), whatever the code page or the locale says of the
// other characters.

#include <string>
#include <string_view>

namespace drivemend {

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

}  // namespace drivemend
