#pragma once
// UTF-8 inside the program, UTF-16 at every call of the wide-character API.

#include <string>
#include <string_view>

namespace drivemend::win32 {

// The UTF-16 of valid UTF-8; false (and nothing) for anything else, so that
// a name that is not UTF-8 never reaches a file under another spelling.
bool toWide(std::string_view utf8, std::wstring& wide);
std::wstring wide(std::string_view utf8);  // "" for invalid UTF-8
// The UTF-8 of UTF-16; false for a lone surrogate, which no UTF-8 path can
// hold (a name made so is left alone, as a name that is not UTF-8 is on
// Linux).
bool toUtf8(std::wstring_view wide, std::string& utf8);
std::string utf8(std::wstring_view wide);  // "" for a lone surrogate

}  // namespace drivemend::win32
