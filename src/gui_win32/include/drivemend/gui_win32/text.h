#pragma once
// The models speak UTF-8; Windows' own controls speak UTF-16. Every text
// crosses here, so that no control ever goes through the ANSI code page
// (which would turn Kurdish into question marks).

#include <string>
#include <string_view>

namespace drivemend::gui_win32 {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view text);

// True when the first letter of the text with a direction of its own is
// written right to left (Arabic script, Hebrew): the way the text reads.
bool readsRightToLeft(std::string_view utf8);

}  // namespace drivemend::gui_win32
