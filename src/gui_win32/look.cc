#include "drivemend/gui_win32/look.h"

#include <cmath>
#include <map>
#include <tuple>

#include "drivemend/gui_win32/text.h"

namespace drivemend::gui_win32 {

std::wstring faceFor(const std::string& family) {
  if (family == "MS Sans Serif") return L"Microsoft Sans Serif";
  return wide(family);
}

HFONT fontFor(const ui::Font& font, const ui::Font& windowFont, const Scale& scale) {
  const ui::Font& source = font.family.empty() ? windowFont : font;
  const double points = source.points > 0 ? source.points : 8.25;
  const int height = -static_cast<int>(std::lround(points * scale.dpiY() / 72.0));
  using Key = std::tuple<std::string, int, bool, int>;
  static auto* cache = new std::map<Key, HFONT>;
  const Key key{source.family, height, source.bold, static_cast<int>(source.charset)};
  if (auto it = cache->find(key); it != cache->end()) return it->second;

  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = source.bold ? FW_BOLD : FW_NORMAL;
  // The texts reach the controls in UTF-16, so the character set only
  // chooses the face: asked for Arabic, a face without the Arabic code page
  // loses to any face that has it (under Wine a wide one in place of every
  // face named here). Windows' own faces take their Arabic letters from a
  // linked face either way. The symbol font alone needs its set.
  lf.lfCharSet = source.charset == ui::Charset::Symbol ? SYMBOL_CHARSET : DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  const std::wstring face = faceFor(source.family.empty() ? "Microsoft Sans Serif" : source.family);
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HFONT made = CreateFontIndirectW(&lf);
  cache->emplace(key, made);
  return made;
}

namespace {

int CALLBACK noteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

}  // namespace

bool fontInstalled(const std::wstring& family) {
  static auto* known = new std::map<std::wstring, bool>;
  if (auto it = known->find(family); it != known->end()) return it->second;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, family.c_str(), LF_FACESIZE);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &lf, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  known->emplace(family, found);
  return found;
}

COLORREF colorFor(const ui::Color& color, COLORREF fallback) {
  switch (color.kind) {
    case ui::Color::Kind::Rgb:
      return RGB((color.rgb >> 16) & 0xFF, (color.rgb >> 8) & 0xFF, color.rgb & 0xFF);
    case ui::Color::Kind::SystemWindow: return GetSysColor(COLOR_WINDOW);
    case ui::Color::Kind::SystemWindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case ui::Color::Kind::Default: break;
  }
  return fallback;
}

HBRUSH brushFor(COLORREF color) {
  static auto* cache = new std::map<COLORREF, HBRUSH>;
  if (auto it = cache->find(color); it != cache->end()) return it->second;
  HBRUSH brush = CreateSolidBrush(color);
  cache->emplace(color, brush);
  return brush;
}

}  // namespace drivemend::gui_win32
