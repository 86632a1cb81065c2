#pragma once
// The program's pictures, drawn with GDI once and kept. The models name a
// picture by a word ("skin", "drive-cd", ...); an unknown word or the empty
// one is no picture.

#include <windows.h>

#include <string>

namespace drivemend::gui_win32 {

// A 32-bit bitmap with premultiplied alpha (fully opaque, except where the
// window icon's folder leaves its corners clear).
struct Bitmap {
  HBITMAP handle = nullptr;
  int width = 0;
  int height = 0;
  explicit operator bool() const { return handle != nullptr; }
};

Bitmap picture(const std::string& name);

// Draws a picture into the rectangle: stretched to fill it, or at its own
// size from the rectangle's corner and cut by it.
void drawPicture(HDC dc, const Bitmap& bitmap, const RECT& area, bool stretch);

// The window icon (a yellow folder with a magnifying glass) and the
// renamed-folders window's own (a folder with an arrow), at a size in pixels.
HICON windowIcon(int size);
HICON renamedFoldersIcon(int size);

}  // namespace drivemend::gui_win32
