#include "drivemend/gui_qt/artwork.h"

#include <array>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "drivemend/gui_qt/look.h"
#include "drivemend/ui/artwork.h"

namespace drivemend::gui_qt {

namespace {

namespace art = ui::art;

QColor colorOf(art::Rgb c) { return QColor(c.r, c.g, c.b); }

const QColor kFrame = colorOf(art::kFrame);
const QColor kBody = colorOf(art::kBody);
const QColor kTab = colorOf(art::kTab);
const QColor kListBack = colorOf(art::kListBack);
constexpr int kStripHeight = art::kStripHeight;

// The outline through the grid's points, closed.
template <std::size_t N>
QPainterPath pathThrough(const std::array<art::GridPoint, N>& points) {
  QPainterPath path;
  path.moveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < N; ++i) path.lineTo(points[i].x, points[i].y);
  path.closeSubpath();
  return path;
}

QPixmap canvas(int width, int height, const QColor& fill) {
  QPixmap pixmap(width, height);
  pixmap.fill(fill);
  return pixmap;
}

void sunkenFrame(QPainter& p, const QRect& r) {
  p.setPen(QColor(0x4F, 0x73, 0x79));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QColor(0xF2, 0xF8, 0xF9));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// The title strip shades from the light blue at the top edge into the deep
// blue, so that the cyan title stands out wherever the window is cut.
QPixmap skin() {
  const int w = art::kSkin.width;
  const int h = art::kSkin.height;
  QPixmap pixmap = canvas(w, h, kBody);
  QPainter p(&pixmap);
  QLinearGradient strip(0, 0, 0, kStripHeight);
  strip.setColorAt(0.0, QColor(0x93, 0x93, 0xFF));
  strip.setColorAt(0.45, QColor(0x37, 0x37, 0xFF));
  strip.setColorAt(1.0, QColor(0x4B, 0x4B, 0xFF));
  p.fillRect(0, 0, w, kStripHeight, strip);

  // The tab the small icon sits on.
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tab;
  tab.moveTo(0, kStripHeight);
  tab.lineTo(0, 3);
  tab.quadTo(0, 1, 3, 1);
  tab.lineTo(22, 1);
  tab.quadTo(27, 1, 29, 6);
  tab.lineTo(33, kStripHeight);
  tab.closeSubpath();
  p.fillPath(tab, kTab);
  p.setPen(QPen(kFrame, 1));
  p.drawPath(tab);
  p.setRenderHint(QPainter::Antialiasing, false);

  p.setPen(kFrame);
  p.drawLine(0, kStripHeight, w - 1, kStripHeight);
  p.drawRect(0, 0, w - 1, h - 1);
  // A lighter line inside the frame gives the body its edge.
  p.setPen(QColor(0xC4, 0xDC, 0xE0));
  p.drawLine(1, kStripHeight + 1, w - 2, kStripHeight + 1);
  p.drawLine(1, kStripHeight + 1, 1, h - 2);

  // The status strip along the bottom.
  const QRect status(art::kStatusStrip.left, art::kStatusStrip.top, art::kStatusStrip.width(),
                     art::kStatusStrip.height());
  p.fillRect(status, QColor(0xA8, 0xC8, 0xCD));
  sunkenFrame(p, status);
  return pixmap;
}

QPixmap skinRight() {
  return picture("skin").copy(art::kSkin.width - art::kSkinRightWidth, 0, art::kSkinRightWidth, art::kSkin.height);
}

QPixmap banner() {
  const int w = art::kBanner.width;
  const int h = art::kBanner.height;
  QPixmap pixmap = canvas(w, h, kBody);
  QPainter p(&pixmap);
  QLinearGradient band(0, 0, w, 0);
  band.setColorAt(0.0, QColor(0x30, 0x74, 0x61));
  band.setColorAt(0.35, QColor(0xCF, 0xE3, 0xE6));
  band.setColorAt(0.65, QColor(0xCF, 0xE3, 0xE6));
  band.setColorAt(1.0, QColor(0x30, 0x74, 0x61));
  p.fillRect(0, 0, w, h, band);
  // Slanted stripes at both ends, like a tape across the window.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 255, 255, 70), 3));
  for (int x = -h; x < 150; x += 11) {
    p.drawLine(x, h, x + h, 0);
    p.drawLine(w - x, h, w - x - h, 0);
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(255, 255, 255));
  p.drawLine(0, 0, w - 1, 0);
  p.setPen(kFrame);
  p.drawLine(0, h - 1, w - 1, h - 1);
  return pixmap;
}

QPixmap pleaseWait(ui::Language language) {
  const int w = art::kPleaseWait.width;
  const int h = art::kPleaseWait.height;
  QPixmap pixmap = canvas(w, h, QColor(0, 0, 0xB4));
  QPainter p(&pixmap);
  QLinearGradient blue(0, 0, 0, h);
  blue.setColorAt(0.0, QColor(0x3C, 0x50, 0xFF));
  blue.setColorAt(1.0, QColor(0x00, 0x00, 0xA0));
  p.fillRect(0, 0, w, h, blue);
  p.setPen(QPen(Qt::white, 1));
  p.drawRect(2, 2, w - 5, h - 5);

  // White on blue.
  const std::string_view words = ui::text(ui::Text::PleaseWait, language);
  const QString text = QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
  QFont font = fontFor(ui::Font{"Noto Naskh Arabic", 14, true, ui::Charset::Arabic}, {});
  font.setPixelSize(20);
  while (font.pixelSize() > 9 && QFontMetricsF(font).horizontalAdvance(text) > w - 16)
    font.setPixelSize(font.pixelSize() - 1);
  p.setFont(font);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setLayoutDirection(ui::readsRightToLeft(language) ? Qt::RightToLeft : Qt::LeftToRight);
  p.drawText(QRect(4, 2, w - 8, h - 4), Qt::AlignCenter, text);
  return pixmap;
}

// Drive icons, on the drive list's own green.
QPixmap driveIcon() { return canvas(art::kDriveIcon.width, art::kDriveIcon.height, kListBack); }

QPixmap driveHdd() {
  QPixmap pixmap = driveIcon();
  QPainter p(&pixmap);
  QLinearGradient metal(0, 3, 0, 11);
  metal.setColorAt(0, QColor(0xE4, 0xE4, 0xE4));
  metal.setColorAt(1, QColor(0x90, 0x90, 0x90));
  p.fillRect(2, 3, 18, 8, metal);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.drawRect(1, 2, 19, 9);
  p.setPen(QColor(0x60, 0x60, 0x60));
  p.drawLine(3, 8, 13, 8);
  p.fillRect(16, 7, 2, 2, QColor(0x00, 0xC0, 0x00));
  return pixmap;
}

QPixmap driveCd() {
  QPixmap pixmap = driveIcon();
  QPainter p(&pixmap);
  QLinearGradient metal(0, 6, 0, 12);
  metal.setColorAt(0, QColor(0xE4, 0xE4, 0xE4));
  metal.setColorAt(1, QColor(0x90, 0x90, 0x90));
  p.fillRect(2, 7, 18, 5, metal);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.drawRect(1, 6, 19, 6);
  p.fillRect(16, 9, 2, 2, QColor(0x00, 0xC0, 0x00));
  // The disc, lying in its open tray.
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient shine(QPointF(9, 4), 6);
  shine.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  shine.setColorAt(0.5, QColor(0xB8, 0xD8, 0xF0));
  shine.setColorAt(1, QColor(0xC8, 0xA8, 0xE0));
  p.setBrush(shine);
  p.setPen(QPen(QColor(0x50, 0x50, 0x70), 0.8));
  p.drawEllipse(QPointF(10, 5), 7, 4.2);
  p.setBrush(kListBack);
  p.drawEllipse(QPointF(10, 5), 1.5, 1);
  return pixmap;
}

QPixmap driveRemovable() {
  QPixmap pixmap = driveIcon();
  QPainter p(&pixmap);
  QLinearGradient metal(0, 5, 0, 10);
  metal.setColorAt(0, QColor(0xF0, 0xF0, 0xF0));
  metal.setColorAt(1, QColor(0xA0, 0xA0, 0xA0));
  p.fillRect(2, 5, 18, 5, metal);
  p.setPen(QColor(0x40, 0x40, 0x40));
  p.drawRect(1, 4, 19, 6);
  // The slot and the busy light.
  p.setPen(QColor(0x30, 0x30, 0x30));
  p.drawLine(4, 7, 12, 7);
  p.fillRect(16, 7, 2, 2, QColor(0xE0, 0x20, 0x20));
  return pixmap;
}

// The yellow folder with a magnifying glass (the program) or an arrow
// (folders that moved).
QPixmap folderIcon(int size, bool withGlass) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double unit = size / static_cast<double>(art::kFolderGrid);
  p.scale(unit, unit);
  const QColor outline(0x80, 0x60, 0x00);
  p.setPen(QPen(outline, 1.2));
  p.setBrush(QColor(0xE8, 0xB8, 0x20));
  p.drawPath(pathThrough(art::kFolderBack));
  QLinearGradient front(0, 11, 0, 27);
  front.setColorAt(0, QColor(0xFF, 0xF0, 0x60));
  front.setColorAt(1, QColor(0xF0, 0xC8, 0x10));
  p.setBrush(front);
  p.drawPath(pathThrough(art::kFolderFlap));
  if (withGlass) {
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 24), QPointF(30, 30));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    QRadialGradient lens(QPointF(18, 16), 7);
    lens.setColorAt(0, QColor(0xFF, 0xFF, 0xFF, 230));
    lens.setColorAt(1, QColor(0x80, 0xC0, 0xFF, 210));
    p.setBrush(lens);
    p.drawEllipse(QPointF(20, 19), 6.5, 6.5);
  } else {
    // A blue arrow across the folder: folders that were moved.
    p.setPen(QPen(QColor(0x10, 0x30, 0xC0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(7, 19), QPointF(22, 19));
    p.drawLine(QPointF(17, 14), QPointF(22, 19));
    p.drawLine(QPointF(17, 24), QPointF(22, 19));
  }
  return pixmap;
}

QPixmap draw(ui::PictureKind kind, ui::Language language) {
  switch (kind) {
    case ui::PictureKind::Skin: return skin();
    case ui::PictureKind::SkinRight: return skinRight();
    case ui::PictureKind::Banner: return banner();
    case ui::PictureKind::PleaseWait: return pleaseWait(language);
    case ui::PictureKind::DriveHdd: return driveHdd();
    case ui::PictureKind::DriveCd: return driveCd();
    case ui::PictureKind::DriveRemovable: return driveRemovable();
    case ui::PictureKind::Icon: return folderIcon(32, true);
  }
  return {};
}

}  // namespace

QPixmap picture(const std::string& name) { return ui::keptPicture(name, draw); }

QIcon windowIcon() {
  QIcon icon;
  icon.addPixmap(folderIcon(32, true));
  icon.addPixmap(folderIcon(16, true));
  return icon;
}

QPixmap windowIconAt(int size) { return folderIcon(size, true); }

QIcon renamedFoldersIcon() {
  QIcon icon;
  icon.addPixmap(folderIcon(16, false));
  return icon;
}

}  // namespace drivemend::gui_qt
