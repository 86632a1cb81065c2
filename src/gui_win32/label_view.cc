#include "drivemend/gui_win32/label_view.h"

#include <algorithm>

#include "drivemend/gui_win32/artwork.h"
#include "drivemend/gui_win32/look.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/gui_win32/window.h"
#include "drivemend/ui/view_text.h"

namespace drivemend::gui_win32 {

namespace {

UINT alignmentOf(ui::Align align) {
  switch (align) {
    case ui::Align::Center: return DT_CENTER;
    case ui::Align::Right: return DT_RIGHT;
    case ui::Align::Left: break;
  }
  return DT_LEFT;
}

// A one-line caption that the font makes too wide for its box is squeezed
// to fit instead of losing its end: the window was drawn for narrower
// faces than a machine may have (Wine has none of them). nullptr: it fits.
HFONT narrowed(HDC dc, const std::wstring& text, int width) {
  RECT measure{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const int needed = measure.right - measure.left;
  if (width <= 0 || needed <= width) return nullptr;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  LOGFONTW lf{};
  GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
  lf.lfWidth = std::max<LONG>(1, metrics.tmAveCharWidth * width / needed);
  return CreateFontIndirectW(&lf);
}

}  // namespace

LabelView::LabelView(ui::Label& label, const ViewContext& context, Surface& surface)
    : WindowlessView(label, context, surface), m_label(label) {
  refresh();
}

bool LabelView::drawsGlyphs() const {
  return ui::writesInSymbolFont(m_label) && !fontInstalled(wide(std::string(ui::kSymbolFont)));
}

void LabelView::paint(HDC dc) {
  const RECT box = rect();
  if (!m_label.transparent()) FillRect(dc, &box, brushFor(colorFor(m_label.backColor(), GetSysColor(COLOR_BTNFACE))));
  const COLORREF fore = colorFor(m_label.foreColor(), GetSysColor(COLOR_WINDOWTEXT));
  RECT area = box;
  if (m_label.borderStyle() == 1) InflateRect(&area, -1, -1);

  if (drawsGlyphs()) {
    paintGlyphs(dc, area, fore);
  } else if (!m_label.caption().empty()) {
    const std::wstring text = wide(m_label.caption());
    HGDIOBJ old = SelectObject(dc, font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fore);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    UINT format = alignmentOf(m_label.alignment()) | DT_TOP | DT_NOPREFIX;
    // A label as high as two lines wraps its words; one line is cut at its
    // edges, as the original labels are.
    if (area.bottom - area.top >= 2 * metrics.tmHeight) format |= DT_WORDBREAK;
    else format |= DT_SINGLELINE;
    if (context().rightToLeft) format |= DT_RTLREADING;
    HFONT squeezed = (format & DT_SINGLELINE) ? narrowed(dc, text, area.right - area.left) : nullptr;
    if (squeezed) SelectObject(dc, squeezed);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
    SelectObject(dc, old);
    if (squeezed) DeleteObject(squeezed);
  }

  if (m_label.borderStyle() == 1) {
    HPEN shadow = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    HPEN light = CreatePen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    HGDIOBJ old = SelectObject(dc, shadow);
    MoveToEx(dc, box.left, box.bottom - 1, nullptr);
    LineTo(dc, box.left, box.top);
    LineTo(dc, box.right - 1, box.top);
    SelectObject(dc, light);
    LineTo(dc, box.right - 1, box.bottom - 1);
    LineTo(dc, box.left - 1, box.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(shadow);
    DeleteObject(light);
  }
}

// The symbol font's check mark and cross, drawn without the font (Windows
// itself does not ship it): one square cell per character.
void LabelView::paintGlyphs(HDC dc, const RECT& area, COLORREF color) const {
  const std::string& text = m_label.caption();
  if (text.empty()) return;
  const int count = static_cast<int>(text.size());
  const int cell = std::min<int>(area.bottom - area.top, (area.right - area.left) / count);
  int x = area.left + (area.right - area.left - cell * count) / 2;
  const int y = area.top + (area.bottom - area.top - cell) / 2;
  LOGBRUSH brush{BS_SOLID, color, 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                          static_cast<DWORD>(std::max(2, cell / 7)), &brush, 0, nullptr);
  HGDIOBJ old = SelectObject(dc, pen);
  for (char c : text) {
    const int left = x + cell * 18 / 100;
    const int top = y + cell * 18 / 100;
    const int size = cell * 64 / 100;
    const ui::SymbolGlyph glyph = ui::symbolGlyph(static_cast<unsigned char>(c));
    if (glyph == ui::SymbolGlyph::Check) {
      MoveToEx(dc, left, top + size * 55 / 100, nullptr);
      LineTo(dc, left + size * 38 / 100, top + size);
      LineTo(dc, left + size, top);
    } else if (glyph == ui::SymbolGlyph::Cross) {
      MoveToEx(dc, left, top, nullptr);
      LineTo(dc, left + size, top + size);
      MoveToEx(dc, left + size, top, nullptr);
      LineTo(dc, left, top + size);
    }
    x += cell;
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void LabelView::mouseMove() {
  if (m_label.onMouseMove) m_label.onMouseMove();
}

void LabelView::mouseDown(bool) {
  if (m_label.onMouseDown) m_label.onMouseDown();
  if (!m_dragHandle) return;
  // Whatever the button: the system takes the press as one on a title bar
  // and moves the window until the button is let go.
  HWND window = GetAncestor(surface().hwnd(), GA_ROOT);
  POINT at;
  GetCursorPos(&at);
  ReleaseCapture();
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
}

void LabelView::click() {
  if (m_label.onClick) m_label.onClick();
}

ImageView::ImageView(ui::Picture& picture, const ViewContext& context, Surface& surface)
    : WindowlessView(picture, context, surface), m_picture(picture) {
  refresh();
}

void ImageView::paint(HDC dc) {
  const RECT box = rect();
  if (m_picture.backColor().kind != ui::Color::Kind::Default)
    FillRect(dc, &box, brushFor(colorFor(m_picture.backColor(), GetSysColor(COLOR_BTNFACE))));
  drawPicture(dc, picture(m_picture.picture()), box, m_picture.stretch());
}

void ImageView::mouseMove() {
  if (m_picture.onMouseMove) m_picture.onMouseMove();
}

}  // namespace drivemend::gui_win32
