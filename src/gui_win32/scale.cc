#include "drivemend/gui_win32/scale.h"

namespace drivemend::gui_win32 {

Scale Scale::ofScreen() {
  HDC screen = GetDC(nullptr);
  if (!screen) return {};
  const Scale scale(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  return scale;
}

}  // namespace drivemend::gui_win32
