#pragma once
// Fonts and colours of the models as Qt sees them. The window was drawn for
// fonts that a Linux desktop rarely has; each named font falls back to one
// of similar width, and Arabic script always reaches a font that shapes it.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include "drivemend/ui/control.h"

namespace drivemend::gui_qt {

// The font of a control; an empty family means the window's font.
QFont fontFor(const ui::Font& font, const ui::Font& windowFont);

// True when a font of that family is installed (no substitute counts).
bool fontInstalled(const QString& family);

// A model colour; Default gives the fallback, the system roles come from
// the palette.
QColor colorFor(const ui::Color& color, const QColor& fallback, const QPalette& palette);

// UTF-8 of the models to Qt and back.
inline QString qt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace drivemend::gui_qt
