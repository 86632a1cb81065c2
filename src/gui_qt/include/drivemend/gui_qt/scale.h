#pragma once
// Twips to pixels. The window is laid out in twips (1/1440 inch); on screen
// a twip is worth the screen's logical dots per inch divided by 1440, which
// is 15 twips to a pixel at 96 dpi.

#include <cmath>

#include <QRect>

#include "drivemend/ui/control.h"

namespace drivemend::gui_qt {

class Scale {
 public:
  Scale() = default;
  Scale(double dpiX, double dpiY) : m_dpiX(dpiX), m_dpiY(dpiY) {}
  // The logical resolution of the primary screen (96 when there is none).
  static Scale ofScreen();

  int x(int twips) const { return static_cast<int>(std::lround(twips * m_dpiX / 1440.0)); }
  int y(int twips) const { return static_cast<int>(std::lround(twips * m_dpiY / 1440.0)); }
  int twipsX(int px) const { return static_cast<int>(std::lround(px * 1440.0 / m_dpiX)); }
  int twipsY(int px) const { return static_cast<int>(std::lround(px * 1440.0 / m_dpiY)); }

  // Both edges are rounded, not the size, so that controls that meet in
  // twips still meet on screen.
  QRect rect(const ui::Geometry& g) const {
    const int left = x(g.left);
    const int top = y(g.top);
    return QRect(left, top, x(g.left + g.width) - left, y(g.top + g.height) - top);
  }

  double dpiX() const { return m_dpiX; }
  double dpiY() const { return m_dpiY; }

 private:
  double m_dpiX = 96.0;
  double m_dpiY = 96.0;
};

}  // namespace drivemend::gui_qt
