/*
 * Draws the window's pictures and icons with GDI. A name given to picture() goes to
 * ui::keptPicture, which is handed draw() as the function that picks the drawing routine for a
 * kind and language. Each routine paints on a Canvas and ends with finish(), which sets the alpha
 * bytes and passes the bitmap's handle out. drawPicture() blends such a bitmap onto a device
 * context and relies on those alpha bytes. The two icon functions bypass picture(): they draw the
 * folder at the size asked for, turn it into an HICON and keep it by size.
 */
#include "drivemend/gui_win32/artwork.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "drivemend/gui_win32/look.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/ui/artwork.h"

namespace drivemend::gui_win32 {

namespace {

namespace art = ui::art;

// A COLORREF holds red in its lowest byte, while a 32-bit DIB pixel holds blue there. These values
// are for GDI calls and must not be written straight into Canvas::m_bits.
constexpr COLORREF colorOf(art::Rgb c) { return RGB(c.r, c.g, c.b); }

constexpr COLORREF kFrame = colorOf(art::kFrame);
constexpr COLORREF kBody = colorOf(art::kBody);
constexpr COLORREF kTab = colorOf(art::kTab);
constexpr COLORREF kListBack = colorOf(art::kListBack);
// Stands for "nothing here" while an icon is drawn: no picture uses it.
constexpr COLORREF kClear = RGB(0xFF, 0x00, 0xFF);
constexpr int kStripHeight = art::kStripHeight;

// The grid's points as GDI takes them.
template <std::size_t N>
std::array<POINT, N> gdiPoints(const std::array<art::GridPoint, N>& grid) {
  std::array<POINT, N> points{};
  for (std::size_t i = 0; i < N; ++i) points[i] = {grid[i].x, grid[i].y};
  return points;
}

// A drawing surface over a 32-bit top-down bitmap. GDI leaves the alpha
// bytes alone, so the bitmap is made opaque (or clear where the key colour
// lies) once the drawing is done.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // The negative height makes the rows run from the top down, so m_bits[0] is the top left
    // pixel.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    fill(RECT{0, 0, width, height}, background);
  }
  ~Canvas() {
    if (m_dc) {
      SelectObject(m_dc, m_old);
      DeleteDC(m_dc);
    }
    if (m_bitmap) DeleteObject(m_bitmap);
  }
  // The canvas owns its DC and, until finish(), its bitmap; a copy would release both a second
  // time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return m_dc; }

  void fill(const RECT& r, COLORREF color) { FillRect(m_dc, &r, brushFor(color)); }

  // A gradient from one colour to the next over the rectangle.
  void gradient(const RECT& r, COLORREF from, COLORREF to, bool vertical) {
    // TRIVERTEX colours have 16 bits a channel, so channel() moves each byte to the upper half:
    // 0x93 becomes 0x9300. The right and bottom edges are not painted, which lets neighbouring
    // gradients share an edge without overlap.
    TRIVERTEX v[2] = {
        {r.left, r.top, channel(GetRValue(from)), channel(GetGValue(from)), channel(GetBValue(from)), 0xFF00},
        {r.right, r.bottom, channel(GetRValue(to)), channel(GetGValue(to)), channel(GetBValue(to)), 0xFF00}};
    GRADIENT_RECT g{0, 1};
    GdiGradientFill(m_dc, v, 2, &g, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
  }

  // LineTo leaves out the end point: with a pen one pixel wide, a line from x = 0 to x = w paints
  // 0 to w - 1. Callers count on this when they pass w as the end.
  void line(int x1, int y1, int x2, int y2, COLORREF color, int width = 1) {
    HPEN pen = CreatePen(PS_SOLID, width, color);
    HGDIOBJ old = SelectObject(m_dc, pen);
    MoveToEx(m_dc, x1, y1, nullptr);
    LineTo(m_dc, x2, y2);
    // The pen has to leave the DC before it is deleted, since GDI does not delete an object that
    // is still selected.
    SelectObject(m_dc, old);
    DeleteObject(pen);
  }

  // The outline of the pixels from (left, top) to (right, bottom), both
  // ends included.
  void frame(int left, int top, int right, int bottom, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = SelectObject(m_dc, pen);
    HGDIOBJ oldBrush = SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    // Rectangle stops one pixel short on the right and at the bottom, hence the + 1. frame(0, 0, w
    // - 1, h - 1, ...) therefore paints the outermost pixels of a w by h canvas.
    Rectangle(m_dc, left, top, right + 1, bottom + 1);
    SelectObject(m_dc, oldBrush);
    SelectObject(m_dc, oldPen);
    DeleteObject(pen);
  }

  void polygon(const POINT* points, int count, COLORREF fill, COLORREF outline, int width = 1) {
    shape(fill, outline, width, [&] { Polygon(m_dc, points, count); });
  }
  void ellipse(int left, int top, int right, int bottom, COLORREF fill, COLORREF outline, int width = 1) {
    shape(fill, outline, width, [&] { Ellipse(m_dc, left, top, right, bottom); });
  }

  // Hands the drawing over: opaque, or clear wherever the key colour lies.
  Bitmap finish(bool keyed) {
    // GDI may still hold drawing calls in its batch; they must reach the bitmap before its memory
    // is read directly.
    GdiFlush();
    for (int i = 0; i < m_width * m_height; ++i) {
      std::uint32_t& px = m_bits[i];
      // The key reads the same in both byte orders because its red and blue are equal. With keyed
      // set, 0x00FF00FF becomes 0, while 0x00E8B820 becomes 0xFFE8B820. Clear pixels get zero
      // colour as well as zero alpha, as blending with premultiplied alpha expects.
      if (keyed && (px & 0xFFFFFF) == 0xFF00FF) px = 0;
      else px |= 0xFF000000u;
    }
    // The bitmap leaves the DC first, because a bitmap can be selected into only one DC at a time
    // and its next user will select it again. Clearing m_bitmap and m_dc then keeps the destructor
    // from touching what was handed over or already deleted. The canvas cannot be drawn on after
    // this.
    SelectObject(m_dc, m_old);
    Bitmap done{m_bitmap, m_width, m_height};
    m_bitmap = nullptr;
    DeleteDC(m_dc);
    m_dc = nullptr;
    return done;
  }

 private:
  static COLOR16 channel(BYTE value) { return static_cast<COLOR16>(value << 8); }

  // Sets up pen and brush around one drawing call, for polygon() and ellipse(). The pen is made
  // and deleted here; the brush comes from brushFor and is only borrowed.
  void shape(COLORREF fill, COLORREF outline, int width, const std::function<void()>& draw) {
    HPEN pen = CreatePen(PS_SOLID, width, outline);
    HGDIOBJ oldPen = SelectObject(m_dc, pen);
    HGDIOBJ oldBrush = SelectObject(m_dc, brushFor(fill));
    draw();
    SelectObject(m_dc, oldBrush);
    SelectObject(m_dc, oldPen);
    DeleteObject(pen);
  }

  int m_width;
  int m_height;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  // Points into the memory of m_bitmap, so it is valid only as long as that bitmap is.
  std::uint32_t* m_bits = nullptr;
};

// Dark top and left edges with light bottom and right ones make the area look pressed in. For a
// rectangle {0, 0, 10, 5} the dark top line covers x = 0 to 8, and the light right line takes the
// corner at x = 9.
void sunkenFrame(Canvas& c, const RECT& r) {
  c.line(r.left, r.top, r.right - 1, r.top, RGB(0x4F, 0x73, 0x79));
  c.line(r.left, r.top, r.left, r.bottom - 1, RGB(0x4F, 0x73, 0x79));
  c.line(r.left, r.bottom - 1, r.right, r.bottom - 1, RGB(0xF2, 0xF8, 0xF9));
  c.line(r.right - 1, r.top, r.right - 1, r.bottom, RGB(0xF2, 0xF8, 0xF9));
}

// The title strip shades from the light blue at the top edge into the deep
// blue, so that the cyan title stands out wherever the window is cut.
Bitmap skin() {
  const int w = art::kSkin.width;
  const int h = art::kSkin.height;
  Canvas c(w, h, kBody);
  const int middle = kStripHeight * 45 / 100;
  c.gradient({0, 0, w, middle}, RGB(0x93, 0x93, 0xFF), RGB(0x37, 0x37, 0xFF), true);
  c.gradient({0, middle, w, kStripHeight}, RGB(0x37, 0x37, 0xFF), RGB(0x4B, 0x4B, 0xFF), true);
  // The tab the small icon sits on.
  const POINT tab[] = {{0, kStripHeight}, {0, 3}, {3, 1}, {22, 1}, {27, 2}, {29, 6}, {33, kStripHeight}};
  c.polygon(tab, 7, kTab, kFrame);
  c.line(0, kStripHeight, w - 1, kStripHeight, kFrame);
  // Drawn after the gradients and the tab, which reach the window's edges and would otherwise
  // paint over it.
  c.frame(0, 0, w - 1, h - 1, kFrame);
  // A lighter line inside the frame gives the body its edge.
  c.line(1, kStripHeight + 1, w - 2, kStripHeight + 1, RGB(0xC4, 0xDC, 0xE0));
  c.line(1, kStripHeight + 1, 1, h - 2, RGB(0xC4, 0xDC, 0xE0));
  // The status strip along the bottom.
  const RECT status{art::kStatusStrip.left, art::kStatusStrip.top, art::kStatusStrip.right, art::kStatusStrip.bottom};
  c.fill(status, RGB(0xA8, 0xC8, 0xCD));
  sunkenFrame(c, status);
  return c.finish(false);
}

Bitmap skinRight() {
  // This runs as part of one keptPicture call and starts another, so keptPicture has to allow
  // being entered again from its drawing function. The skin's handle is only read here and is not
  // deleted.
  const Bitmap whole = picture("skin");
  const int w = art::kSkinRightWidth;
  Canvas c(w, whole.height, kBody);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, whole.handle);
  // Copies the rightmost w columns at full height.
  BitBlt(c.dc(), 0, 0, w, whole.height, source, whole.width - w, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  return c.finish(false);
}

Bitmap banner() {
  const int w = art::kBanner.width;
  const int h = art::kBanner.height;
  Canvas c(w, h, kBody);
  const COLORREF dark = RGB(0x30, 0x74, 0x61);
  const COLORREF light = RGB(0xCF, 0xE3, 0xE6);
  c.gradient({0, 0, w * 35 / 100, h}, dark, light, false);
  c.fill({w * 35 / 100, 0, w * 65 / 100, h}, light);
  c.gradient({w * 65 / 100, 0, w, h}, light, dark, false);
  // Slanted stripes at both ends, like a tape across the window: a grey pen
  // merged into what lies below lightens it.
  const int oldMode = SetROP2(c.dc(), R2_MERGEPEN);
  // Starting at -h makes the first stripe end exactly in the top left corner; the second line
  // mirrors each stripe at the right end. R2_MERGEPEN ORs the pen into the pixel, so the dark
  // 0x30, 0x74, 0x61 becomes 0x76, 0x76, 0x67, while the light 0xCF, 0xE3, 0xE6 only becomes 0xCF,
  // 0xE7, 0xE6. The stripes thus fade towards the middle.
  for (int x = -h; x < 150; x += 11) {
    c.line(x, h, x + h, 0, RGB(0x46, 0x46, 0x46), 3);
    c.line(w - x, h, w - x - h, 0, RGB(0x46, 0x46, 0x46), 3);
  }
  // Without this the bottom line would be merged with the gradient and not show as kFrame.
  SetROP2(c.dc(), oldMode);
  c.line(0, 0, w, 0, RGB(0xFF, 0xFF, 0xFF));
  c.line(0, h - 1, w, h - 1, kFrame);
  return c.finish(false);
}

// The face that writes the notice: the first installed of a few that shape
// Sorani (Windows has Tahoma; a Linux box under Wine has the Noto faces).
std::wstring noticeFace() {
  for (const wchar_t* face : {L"Tahoma", L"Noto Naskh Arabic", L"Noto Sans Arabic"})
    if (fontInstalled(face)) return face;
  // If none is installed, the name still goes to CreateFontW, and GDI's font mapper chooses a
  // substitute.
  return L"Tahoma";
}

Bitmap pleaseWait(ui::Language language) {
  const int w = art::kPleaseWait.width;
  const int h = art::kPleaseWait.height;
  Canvas c(w, h, RGB(0, 0, 0xB4));
  c.gradient({0, 0, w, h}, RGB(0x3C, 0x50, 0xFF), RGB(0x00, 0x00, 0xA0), true);
  c.frame(2, 2, w - 3, h - 3, RGB(0xFF, 0xFF, 0xFF));

  // White on blue, as large as fits.
  const std::wstring text = wide(std::string(ui::text(ui::Text::PleaseWait, language)));
  const UINT reading = ui::readsRightToLeft(language) ? DT_RTLREADING : 0u;
  SetBkMode(c.dc(), TRANSPARENT);
  SetTextColor(c.dc(), RGB(0xFF, 0xFF, 0xFF));
  const std::wstring face = noticeFace();
  // Tries sizes from 20 down to 9 and draws once, at the first whose measured width leaves 16
  // pixels spare: a notice 200 wide takes text up to 184. Size 9 is accepted whatever it measures,
  // so the notice is never left blank for want of room. The negative height asks for character
  // height, without the internal leading.
  for (int pixels = 20; pixels >= 9; --pixels) {
    HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ARABIC_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face.c_str());
    HGDIOBJ old = SelectObject(c.dc(), font);
    RECT measure{0, 0, w, h};
    DrawTextW(c.dc(), text.c_str(), static_cast<int>(text.size()), &measure,
              DT_CALCRECT | DT_SINGLELINE | reading | DT_NOPREFIX);
    const bool fits = measure.right - measure.left <= w - 16 || pixels == 9;
    if (fits) {
      RECT area{4, 2, w - 4, h - 2};
      DrawTextW(c.dc(), text.c_str(), static_cast<int>(text.size()), &area,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | reading | DT_NOPREFIX);
    }
    SelectObject(c.dc(), old);
    DeleteObject(font);
    if (fits) break;
  }
  return c.finish(false);
}

// Drive icons, on the drive list's own green.
Bitmap driveHdd() {
  Canvas c(art::kDriveIcon.width, art::kDriveIcon.height, kListBack);
  // The gradient fills x = 2 to 19 and y = 3 to 10, just inside the frame at 1, 2, 20 and 11.
  c.gradient({2, 3, 20, 11}, RGB(0xE4, 0xE4, 0xE4), RGB(0x90, 0x90, 0x90), true);
  c.frame(1, 2, 20, 11, RGB(0x40, 0x40, 0x40));
  c.line(3, 8, 14, 8, RGB(0x60, 0x60, 0x60));
  c.fill({16, 7, 18, 9}, RGB(0x00, 0xC0, 0x00));
  return c.finish(false);
}

Bitmap driveCd() {
  Canvas c(art::kDriveIcon.width, art::kDriveIcon.height, kListBack);
  c.gradient({2, 7, 20, 12}, RGB(0xE4, 0xE4, 0xE4), RGB(0x90, 0x90, 0x90), true);
  c.frame(1, 6, 20, 12, RGB(0x40, 0x40, 0x40));
  c.fill({16, 9, 18, 11}, RGB(0x00, 0xC0, 0x00));
  // The disc, lying in its open tray.
  c.ellipse(3, 1, 18, 10, RGB(0xB8, 0xD8, 0xF0), RGB(0x50, 0x50, 0x70));
  // The hole is painted in the list's colour, not left clear, because finish(false) makes the
  // whole icon opaque.
  c.ellipse(9, 4, 12, 7, kListBack, RGB(0x50, 0x50, 0x70));
  return c.finish(false);
}

Bitmap driveRemovable() {
  Canvas c(art::kDriveIcon.width, art::kDriveIcon.height, kListBack);
  c.gradient({2, 5, 20, 10}, RGB(0xF0, 0xF0, 0xF0), RGB(0xA0, 0xA0, 0xA0), true);
  c.frame(1, 4, 20, 10, RGB(0x40, 0x40, 0x40));
  // The slot and the busy light.
  c.line(4, 7, 13, 7, RGB(0x30, 0x30, 0x30));
  c.fill({16, 7, 18, 9}, RGB(0xE0, 0x20, 0x20));
  return c.finish(false);
}

// The yellow folder with a magnifying glass (the program) or an arrow
// (folders that moved).
Bitmap folder(int size, bool withGlass) {
  Canvas c(size, size, kClear);
  SetGraphicsMode(c.dc(), GM_ADVANCED);
  const float unit = static_cast<float>(size) / static_cast<float>(art::kFolderGrid);
  const XFORM scale{unit, 0, 0, unit, 0, 0};
  SetWorldTransform(c.dc(), &scale);
  const COLORREF outline = RGB(0x80, 0x60, 0x00);
  const auto back = gdiPoints(art::kFolderBack);
  c.polygon(back.data(), static_cast<int>(back.size()), RGB(0xE8, 0xB8, 0x20), outline);
  const auto flap = gdiPoints(art::kFolderFlap);
  c.polygon(flap.data(), static_cast<int>(flap.size()), RGB(0xF8, 0xDC, 0x38), outline);
  if (withGlass) {
    c.line(24, 24, 30, 30, RGB(0x20, 0x20, 0x20), 3);
    c.ellipse(14, 13, 27, 26, RGB(0xC8, 0xE4, 0xFF), RGB(0x30, 0x30, 0x30), 2);
  } else {
    const COLORREF blue = RGB(0x10, 0x30, 0xC0);
    c.line(7, 19, 22, 19, blue, 3);
    c.line(17, 14, 22, 19, blue, 3);
    c.line(17, 24, 22, 19, blue, 3);
  }
  return c.finish(true);
}

HICON iconOf(const Bitmap& bitmap) {
  // The mask is all "opaque": the colour bitmap's alpha decides.
  std::string zeros(static_cast<std::size_t>(bitmap.width * bitmap.height / 8 + bitmap.height * 2), '\0');
  HBITMAP mask = CreateBitmap(bitmap.width, bitmap.height, 1, 1, zeros.data());
  ICONINFO info{TRUE, 0, 0, mask, bitmap.handle};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  return icon;
}

Bitmap draw(ui::PictureKind kind, ui::Language language) {
  switch (kind) {
    case ui::PictureKind::Skin: return skin();
    case ui::PictureKind::SkinRight: return skinRight();
    case ui::PictureKind::Banner: return banner();
    case ui::PictureKind::PleaseWait: return pleaseWait(language);
    case ui::PictureKind::DriveHdd: return driveHdd();
    case ui::PictureKind::DriveCd: return driveCd();
    case ui::PictureKind::DriveRemovable: return driveRemovable();
    case ui::PictureKind::Icon: return folder(32, true);
  }
  // A kind without a case gives an empty Bitmap, which drawPicture() skips.
  return {};
}

}  // namespace

Bitmap picture(const std::string& name) { return ui::keptPicture(name, draw); }

void drawPicture(HDC dc, const Bitmap& bitmap, const RECT& area, bool stretch) {
  if (!bitmap) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap.handle);
  // Source alpha is used as it stands, with 255 adding no further fading.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (stretch) {
    if (width > 0 && height > 0)
      GdiAlphaBlend(dc, area.left, area.top, width, height, source, 0, 0, bitmap.width, bitmap.height, blend);
  } else {
    // Without stretching, the picture keeps its size and is cut at the right and bottom: in an
    // area 16 wide, a wider picture shows its left 16 columns.
    const int w = std::min(width, bitmap.width);
    const int h = std::min(height, bitmap.height);
    if (w > 0 && h > 0) GdiAlphaBlend(dc, area.left, area.top, w, h, source, 0, 0, w, h, blend);
  }
  SelectObject(source, old);
  DeleteDC(source);
}

HICON windowIcon(int size) {
  // The icons stay in the map for the rest of the program and are shared between callers, so a
  // caller must not destroy the one it gets.
  static auto* cache = new std::map<int, HICON>;
  if (auto it = cache->find(size); it != cache->end()) return it->second;
  const Bitmap drawn = folder(size, true);
  HICON icon = iconOf(drawn);
  // CreateIconIndirect copies the bitmaps it is given, so the drawing can go once the icon exists.
  DeleteObject(drawn.handle);
  cache->emplace(size, icon);
  return icon;
}

HICON renamedFoldersIcon(int size) {
  // Keyed by size alone, so it has to be a separate map from the one in windowIcon(), or the two
  // drawings would be mixed up.
  static auto* cache = new std::map<int, HICON>;
  if (auto it = cache->find(size); it != cache->end()) return it->second;
  const Bitmap drawn = folder(size, false);
  HICON icon = iconOf(drawn);
  DeleteObject(drawn.handle);
  cache->emplace(size, icon);
  return icon;
}

}  // namespace drivemend::gui_win32
