#pragma once
// Walking UTF-8 text one character at a time. Every layer meets text that
// came from a file system and may not be valid UTF-8; they all read it the
// same way through these.

#include <cstddef>
#include <string>
#include <string_view>

namespace drivemend {

// One step through a UTF-8 text: the code point at pos and how many bytes
// it takes. An invalid byte (a stray continuation, an overlong form, a
// surrogate, a truncated sequence) is one byte long and not valid.
struct Utf8Step {
  char32_t codePoint = 0;
  std::size_t length = 1;
  bool valid = false;
};

Utf8Step utf8At(std::string_view text, std::size_t pos);
bool isValidUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace drivemend
