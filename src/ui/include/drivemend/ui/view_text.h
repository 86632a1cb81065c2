#pragma once
// Texts of the models as both windows' views show them.

#include <string>
#include <string_view>

#include "drivemend/ui/control.h"

namespace drivemend::ui {

// The font the status glyph (frmMain's Label7) is written in. Neither
// Windows nor a Linux desktop ships it: a view without it draws the
// glyphs of its letters itself.
inline constexpr std::string_view kSymbolFont = "Wingdings 2";

enum class SymbolGlyph { None, Check, Cross };

// In the symbol font "P" is a check mark and "O" a cross; the status
// glyph uses no other letter.
SymbolGlyph symbolGlyph(char32_t letter);

// Whether the control writes in the symbol font.
bool writesInSymbolFont(const Control& control);

// A caption as a button shows it: "&" is an ampersand, not a mnemonic
// (Windows' buttons and Qt's alike take a lone one for the access key).
std::string literalCaption(std::string_view caption);

// Whether a message box reads right to left. In a window whose language
// reads so, every message written in its script does, even one that starts
// with a date or a drive; in any window, a message whose first letter with
// a direction of its own is Arabic script or Hebrew.
bool messageReadsRightToLeft(std::string_view utf8, bool languageReadsRightToLeft);

}  // namespace drivemend::ui
