#pragma once
// Twips to pixels (ui::Scale) at the resolution of Qt's primary screen.

#include <QRect>

#include "drivemend/ui/scale.h"

namespace drivemend::gui_qt {

class Scale : public ui::Scale {
 public:
  using ui::Scale::Scale;
  // The logical resolution of the primary screen (96 when there is none).
  static Scale ofScreen();

  QRect rect(const ui::Geometry& g) const {
    const ui::PixelEdges e = edges(g);
    return QRect(e.left, e.top, e.width(), e.height());
  }
};

}  // namespace drivemend::gui_qt
