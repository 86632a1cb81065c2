#pragma once
// Twips to pixels (ui::Scale) at the resolution of the screen.

#include <windows.h>

#include "drivemend/ui/scale.h"

namespace drivemend::gui_win32 {

class Scale : public ui::Scale {
 public:
  using ui::Scale::Scale;
  // The logical resolution of the screen (the program declares itself
  // aware of it, so Windows does not stretch the window's bitmap).
  static Scale ofScreen();

  RECT rect(const ui::Geometry& g) const {
    const ui::PixelEdges e = edges(g);
    return {e.left, e.top, e.right, e.bottom};
  }
};

}  // namespace drivemend::gui_win32
