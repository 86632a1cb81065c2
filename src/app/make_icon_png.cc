// Writes the menu icons of the Linux package: the window icon, the folder
// and glass that the window, the task bar and drivemend.exe show, drawn at
// each size of the hicolor theme into OUT/SIZExSIZE/apps/drivemend.png.
// Drawn anew at each size rather than scaled up from the 32-pixel picture,
// so that the large ones stay sharp.
//   make_icon_png OUT

#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QString>

#include "drivemend/gui_qt/artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon_png OUT\n");
    return 2;
  }
  // Drawing needs no display; the build may have none.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    const QString file = folder + QStringLiteral("/drivemend.png");
    if (!QDir().mkpath(folder) || !drivemend::gui_qt::windowIconAt(size).save(file, "PNG")) {
      std::fprintf(stderr, "make_icon_png: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
