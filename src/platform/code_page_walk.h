#pragma once
// The walks through a text that the code page of either system makes
// alike, over the one thing each system tells: the bytes of one character
// in the code page, "" when the page lacks it. ASCII (but NUL) is its own
// byte in every code page the program takes, and is passed without asking.

#include <string>
#include <string_view>

#include "drivemend/platform/utf8.h"

namespace drivemend::code_page_walk {

inline bool isPlainAscii(unsigned char byte) { return byte >= 0x01 && byte < 0x80; }

// Every character in the code page, and the text valid UTF-8.
template <typename BytesOf>
bool representable(std::string_view utf8, const BytesOf& bytesOf) {
  // Paths are mostly ASCII, and long ones are checked whole at every
  // operation: no look-up for what the code page is known to keep.
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (isPlainAscii(static_cast<unsigned char>(utf8[pos]))) {
      ++pos;
      continue;
    }
    const Utf8Step step = utf8At(utf8, pos);
    if (!step.valid || bytesOf(step.codePoint).empty()) return false;
    pos += step.length;
  }
  return true;
}

// Where the run of plain ASCII that starts at pos ends: such a run is
// copied whole.
inline std::size_t asciiRunEnd(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isPlainAscii(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

// The text as the code page shows it, still in UTF-8: "?" for each
// character it lacks and each byte that is not UTF-8.
template <typename BytesOf>
std::string render(std::string_view utf8, const BytesOf& bytesOf) {
  std::size_t pos = asciiRunEnd(utf8, 0);
  if (pos == utf8.size()) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  out.append(utf8.substr(0, pos));
  while (pos < utf8.size()) {
    const Utf8Step step = utf8At(utf8, pos);
    if (step.valid && !bytesOf(step.codePoint).empty()) {
      out.append(utf8.substr(pos, step.length));
    } else {
      out += '?';
    }
    pos += step.length;
    const std::size_t run = asciiRunEnd(utf8, pos);
    out.append(utf8.substr(pos, run - pos));
    pos = run;
  }
  return out;
}

// The text in the code page's bytes, "?" for what it cannot hold.
template <typename BytesOf>
std::string encode(std::string_view utf8, const BytesOf& bytesOf) {
  std::size_t pos = asciiRunEnd(utf8, 0);
  if (pos == utf8.size()) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  out.append(utf8.substr(0, pos));
  while (pos < utf8.size()) {
    const Utf8Step step = utf8At(utf8, pos);
    if (step.valid) {
      const auto& bytes = bytesOf(step.codePoint);
      out += bytes.empty() ? std::string_view("?") : std::string_view(bytes);
    } else {
      out += '?';
    }
    pos += step.length;
    const std::size_t run = asciiRunEnd(utf8, pos);
    out.append(utf8.substr(pos, run - pos));
    pos = run;
  }
  return out;
}

}  // namespace drivemend::code_page_walk
