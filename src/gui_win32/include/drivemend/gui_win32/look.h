#pragma once
// Fonts and colours of the models as GDI takes them. Fonts and brushes are
// made once per look and kept for the life of the program: a window has a
// few dozen controls and they share a handful of each.

#include <windows.h>

#include <string>

#include "drivemend/gui_win32/scale.h"
#include "drivemend/ui/control.h"

namespace drivemend::gui_win32 {

// The font of a control; an empty family means the window's font.
HFONT fontFor(const ui::Font& font, const ui::Font& windowFont, const Scale& scale);

// The face GDI is asked for. The old bitmap face has no Arabic letters and
// does not scale: its TrueType successor stands in, as Windows itself
// substitutes it.
std::wstring faceFor(const std::string& family);

// True when a font of that family is installed (no substitute counts).
bool fontInstalled(const std::wstring& family);

// A model colour; Default gives the fallback, the system roles come from
// the system's current colours.
COLORREF colorFor(const ui::Color& color, COLORREF fallback);

// A solid brush of that colour, kept.
HBRUSH brushFor(COLORREF color);

}  // namespace drivemend::gui_win32
