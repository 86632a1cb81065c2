#include "drivemend/ui/view_text.h"

namespace drivemend::ui {

SymbolGlyph symbolGlyph(char32_t letter) {
  if (letter == U'P') return SymbolGlyph::Check;
  if (letter == U'O') return SymbolGlyph::Cross;
  return SymbolGlyph::None;
}

bool writesInSymbolFont(const Control& control) { return control.font().family == kSymbolFont; }

std::string literalCaption(std::string_view caption) {
  std::string text;
  text.reserve(caption.size());
  // Byte by byte: no byte of a UTF-8 sequence is an ASCII "&".
  for (char c : caption) {
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

}  // namespace drivemend::ui
