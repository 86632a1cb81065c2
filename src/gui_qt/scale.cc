#include "drivemend/gui_qt/scale.h"

#include <QGuiApplication>
#include <QScreen>

namespace drivemend::gui_qt {

Scale Scale::ofScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return Scale(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

}  // namespace drivemend::gui_qt
