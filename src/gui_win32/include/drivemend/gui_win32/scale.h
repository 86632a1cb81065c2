#pragma once
// Twips to pixels. The window is laid out in twips (1/1440 inch); on screen
// a twip is worth the screen's logical dots per inch divided by 1440, which
// is 15 twips to a pixel at 96 dpi.

#include <windows.h>

#include <cmath>

#include "drivemend/ui/control.h"

namespace drivemend::gui_win32 {

class Scale {
 public:
  Scale() = default;
  Scale(double dpiX, double dpiY) : m_dpiX(dpiX), m_dpiY(dpiY) {}
  // The logical resolution of the screen (the program declares itself
  // aware of it, so Windows does not stretch the window's bitmap).
  static Scale ofScreen();

  int x(int twips) const { return static_cast<int>(std::lround(twips * m_dpiX / 1440.0)); }
  int y(int twips) const { return static_cast<int>(std::lround(twips * m_dpiY / 1440.0)); }
  int twipsX(int px) const { return static_cast<int>(std::lround(px * 1440.0 / m_dpiX)); }
  int twipsY(int px) const { return static_cast<int>(std::lround(px * 1440.0 / m_dpiY)); }

  // Both edges are rounded, not the size, so that controls that meet in
  // twips still meet on screen.
  RECT rect(const ui::Geometry& g) const { return {x(g.left), y(g.top), x(g.left + g.width), y(g.top + g.height)}; }

  double dpiX() const { return m_dpiX; }
  double dpiY() const { return m_dpiY; }

 private:
  double m_dpiX = 96.0;
  double m_dpiY = 96.0;
};

}  // namespace drivemend::gui_win32
