/*
 * Helpers that settle how text is drawn: symbol letters, ampersands in captions and reading
 * direction. Direction is decided by walking the code points and sorting them into right-to-left
 * letters, Latin letters and the rest, which have no say.
 */
#include "drivemend/ui/view_text.h"

#include "drivemend/platform/utf8.h"

namespace drivemend::ui {

namespace {

// Hebrew, Arabic, Syriac, Thaana, NKo and the Arabic presentation forms.
bool rightToLeftLetter(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool latinLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0x24F); }

}  // namespace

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
    // Doubles the ampersand: "A&B" becomes "A&&B".
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

bool messageReadsRightToLeft(std::string_view text, bool languageReadsRightToLeft) {
  bool firstLetterSeen = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Step step = utf8At(text, pos);
    // Advances before the validity check, so invalid bytes are skipped and not read again.
    pos += step.length;
    if (!step.valid) continue;
    if (rightToLeftLetter(step.codePoint)) {
      if (languageReadsRightToLeft || !firstLetterSeen) return true;
    } else if (latinLetter(step.codePoint)) {
      // In a left-to-right language the first letter decides; otherwise the search goes on, so
      // "E:" before Arabic words still gives true.
      if (!languageReadsRightToLeft) return false;
      firstLetterSeen = true;
    }
  }
  // Reached without any right-to-left letter, as with empty text or digits alone.
  return false;
}

}  // namespace drivemend::ui
