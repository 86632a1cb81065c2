#pragma once
// How a window stands on screen, the same in both windows' views: where
// the model puts it in pixels, what the model learns when the user moves
// it, and how a window shown modally looks.

#include "drivemend/ui/form.h"
#include "drivemend/ui/scale.h"

namespace drivemend::ui {

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// The window's top-left corner as its model places it.
PixelPoint placeOnScreen(const Form& form, const Scale& scale);

// The user (or the desktop) moved the window there: the model learns where
// it is, unless it already says so to the pixel.
void followMove(Form& form, const Scale& scale, PixelPoint at);

// A window shown modally. The access prompt has no control box and stands
// where the main window puts it; the renamed-folders window has its close
// box and its own icon, and opens centred over its owner.
struct DialogLook {
  bool closeBox = true;
  bool centred = true;
  bool renamedFoldersIcon = false;
};
DialogLook dialogLook(const Form& form);

}  // namespace drivemend::ui
