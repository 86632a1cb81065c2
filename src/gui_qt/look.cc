#include "drivemend/gui_qt/look.h"

#include <QFontDatabase>
#include <QStringList>

namespace drivemend::gui_qt {

namespace {

// Narrow sans faces first: the captions were fitted to MS Sans Serif, and a
// wide face pushes "Open Drive At Complete Scan" out of its box.
const QStringList& latinFallbacks() {
  static const QStringList families{"Liberation Sans", "Arimo", "Nimbus Sans", "Noto Sans", "DejaVu Sans"};
  return families;
}

// Fonts that shape Sorani Kurdish. Kept after the Latin ones: Latin text
// stays in the Latin face, and Arabic script falls through to these.
const QStringList& arabicFallbacks() {
  static const QStringList families{"Noto Sans Arabic", "Noto Naskh Arabic", "Noto Kufi Arabic", "DejaVu Sans"};
  return families;
}

}  // namespace

bool fontInstalled(const QString& family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

QFont fontFor(const ui::Font& font, const ui::Font& windowFont) {
  const ui::Font& source = font.family.empty() ? windowFont : font;
  QStringList families;
  if (!source.family.empty()) families << qt(source.family);
  families << latinFallbacks() << arabicFallbacks();
  families.removeDuplicates();
  QFont result;
  result.setFamilies(families);
  result.setStyleHint(QFont::SansSerif);
  result.setPointSizeF(source.points > 0 ? source.points : 8.25);
  result.setBold(source.bold);
  // The old bitmap face is narrower than any of its substitutes; without it
  // " Files        Size:" runs into the size printed after it.
  if (source.family == "MS Sans Serif" && !fontInstalled(qt(source.family))) result.setStretch(92);
  return result;
}

QColor colorFor(const ui::Color& color, const QColor& fallback, const QPalette& palette) {
  switch (color.kind) {
    case ui::Color::Kind::Rgb:
      return QColor(static_cast<int>((color.rgb >> 16) & 0xFF), static_cast<int>((color.rgb >> 8) & 0xFF),
                    static_cast<int>(color.rgb & 0xFF));
    case ui::Color::Kind::SystemWindow: return palette.color(QPalette::Active, QPalette::Base);
    case ui::Color::Kind::SystemWindowText: return palette.color(QPalette::Active, QPalette::Text);
    case ui::Color::Kind::Default: break;
  }
  return fallback;
}

}  // namespace drivemend::gui_qt
