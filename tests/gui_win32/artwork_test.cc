// The pictures drawn with GDI: each has the size its control was laid out
// for, the colours the window's other controls are matched to, and the
// window icon is clear around its folder (a square icon would show the
// magenta it is drawn on, or black, on the task bar).

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivemend/gui_win32/artwork.h"
#include "drivemend/ui/artwork.h"

namespace drivemend::test {
namespace {

using gui_win32::Bitmap;

// A pixel of a picture as 0xAARRGGBB.
std::uint32_t pixel(const Bitmap& bitmap, int x, int y) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = bitmap.width;
  info.bmiHeader.biHeight = -bitmap.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(bitmap.width * bitmap.height));
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap.handle, 0, static_cast<UINT>(bitmap.height), bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return bits[static_cast<std::size_t>(y * bitmap.width + x)];
}

TEST(Win32Artwork, PicturesHaveTheirSizesAndColours) {
  struct Case {
    const char* name;
    int width;
    int height;
    int x;
    int y;
    std::uint32_t colour;  // at (x, y)
    bool check;
  };
  const Case cases[] = {
      {"skin", 807, 483, 400, 200, 0xFF8EB5BB, true},  // the body
      {"skin-right", 8, 483, 3, 200, 0xFF8EB5BB, true},
      {"banner", 586, 26, 293, 13, 0xFFCFE3E6, true},  // the light middle
      {"please-wait", 157, 42, 0, 0, 0, false},        // below
      {"drive-hdd", 22, 13, 0, 0, 0xFFE1FFA4, true},   // on the list's green
      {"drive-cd", 22, 13, 0, 12, 0xFFE1FFA4, true},
      {"drive-removable", 22, 13, 21, 0, 0xFFE1FFA4, true},
      {"icon", 32, 32, 0, 0, 0x00000000, true},  // a clear corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bitmap b = gui_win32::picture(c.name);
    ASSERT_TRUE(b);
    EXPECT_EQ(c.width, b.width);
    EXPECT_EQ(c.height, b.height);
    if (c.check) {
      EXPECT_EQ(c.colour, pixel(b, c.x, c.y));
    }
  }
  // White letters on blue: the notice is mostly blue, with some white.
  const Bitmap wait = gui_win32::picture("please-wait");
  int white = 0;
  int blue = 0;
  for (int y = 5; y < wait.height - 5; ++y)
    for (int x = 5; x < wait.width - 5; ++x) {
      const std::uint32_t p = pixel(wait, x, y);
      if ((p & 0xFFFFFF) == 0xFFFFFF) ++white;
      else if ((p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x60) ++blue;
    }
  EXPECT_GT(white, 30) << "the notice's words";
  EXPECT_GT(blue, white);
}

// The notice in each language: the same size, band and frame, each with
// words of its own in white.
TEST(Win32Artwork, ThePleaseWaitNoticeIsDrawnAlikeInEachLanguage) {
  std::vector<std::vector<std::uint32_t>> notices;
  for (ui::Language language : ui::kLanguages) {
    const std::string name = ui::pleaseWaitPicture(language);
    SCOPED_TRACE(name);
    const Bitmap wait = gui_win32::picture(name);
    ASSERT_TRUE(wait);
    ASSERT_EQ(157, wait.width);
    ASSERT_EQ(42, wait.height);
    EXPECT_EQ(pixel(gui_win32::picture("please-wait"), 2, 2), pixel(wait, 2, 2)) << "the frame";
    EXPECT_EQ(pixel(gui_win32::picture("please-wait"), 6, 6), pixel(wait, 6, 6)) << "the band";
    std::vector<std::uint32_t> pixels;
    int white = 0;
    for (int y = 5; y < wait.height - 5; ++y)
      for (int x = 5; x < wait.width - 5; ++x) {
        pixels.push_back(pixel(wait, x, y));
        if ((pixels.back() & 0xFFFFFF) == 0xFFFFFF) ++white;
      }
    EXPECT_GT(white, 30) << "the notice's words";
    for (const auto& other : notices) EXPECT_NE(other, pixels);
    notices.push_back(pixels);
  }
}

TEST(Win32Artwork, TheTitleStripIsBlueAcrossTheSkinAndItsRightEdge) {
  const Bitmap skin = gui_win32::picture("skin");
  const Bitmap edge = gui_win32::picture("skin-right");
  for (int y = 2; y < 22; y += 5) {
    const std::uint32_t p = pixel(skin, 400, y);
    EXPECT_EQ(0xFFu, p & 0xFF) << "full blue at row " << y;
    EXPECT_LT((p >> 8) & 0xFF, 0xA0u) << "not grey at row " << y;
    // The edge is the skin's own last columns.
    for (int x = 0; x < edge.width; ++x) EXPECT_EQ(pixel(skin, skin.width - edge.width + x, y), pixel(edge, x, y));
  }
}

TEST(Win32Artwork, UnknownNamesAreNoPicture) {
  EXPECT_FALSE(gui_win32::picture(""));
  EXPECT_FALSE(gui_win32::picture("no-such-picture"));
}

TEST(Win32Artwork, IconsAreMadeAtEachSize) {
  for (int size : {16, 32}) {
    HICON icon = gui_win32::windowIcon(size);
    ASSERT_NE(nullptr, icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(size, colour.bmWidth);
    EXPECT_EQ(size, colour.bmHeight);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_NE(nullptr, gui_win32::renamedFoldersIcon(size));
    // Made once: the same icon each time it is asked for.
    EXPECT_EQ(icon, gui_win32::windowIcon(size));
  }
}

}  // namespace
}  // namespace drivemend::test
