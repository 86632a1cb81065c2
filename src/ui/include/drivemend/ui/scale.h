#pragma once
// Twips to pixels. The window is laid out in twips (1/1440 inch); on screen
// a twip is worth the screen's logical dots per inch divided by 1440, which
// is 15 twips to a pixel at 96 dpi. Each view asks its toolkit for the
// screen's resolution and turns the edges into its own rectangle.

#include <cmath>

#include "drivemend/ui/control.h"

namespace drivemend::ui {

// A rectangle in pixels by its edges; right and bottom lie just past it.
struct PixelEdges {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const PixelEdges&) const = default;
};

class Scale {
 public:
  Scale() = default;
  Scale(double dpiX, double dpiY) : m_dpiX(dpiX), m_dpiY(dpiY) {}

  int x(int twips) const { return static_cast<int>(std::lround(twips * m_dpiX / 1440.0)); }
  int y(int twips) const { return static_cast<int>(std::lround(twips * m_dpiY / 1440.0)); }
  int twipsX(int px) const { return static_cast<int>(std::lround(px * 1440.0 / m_dpiX)); }
  int twipsY(int px) const { return static_cast<int>(std::lround(px * 1440.0 / m_dpiY)); }

  // Both edges are rounded, not the size, so that controls that meet in
  // twips still meet on screen.
  PixelEdges edges(const Geometry& g) const { return {x(g.left), y(g.top), x(g.left + g.width), y(g.top + g.height)}; }

  double dpiX() const { return m_dpiX; }
  double dpiY() const { return m_dpiY; }

 private:
  double m_dpiX = 96.0;
  double m_dpiY = 96.0;
};

}  // namespace drivemend::ui
