#pragma once
// The program's pictures, drawn in code once and kept. The models name a
// picture by a word ("skin", "drive-cd", ...); an unknown word or the empty
// one is no picture.

#include <string>

#include <QIcon>
#include <QPixmap>

namespace drivemend::gui_qt {

QPixmap picture(const std::string& name);

// The window icon: a yellow folder with a magnifying glass, 32 and 16 pixels.
QIcon windowIcon();
// The same folder and glass drawn at any size (the Linux package's menu
// icons, up to 256 pixels).
QPixmap windowIconAt(int size);
// The renamed-folders window's own small icon.
QIcon renamedFoldersIcon();

}  // namespace drivemend::gui_qt
