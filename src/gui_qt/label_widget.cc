#include "drivemend/gui_qt/label_widget.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWindow>

#include "drivemend/gui_qt/look.h"
#include "drivemend/ui/view_text.h"

namespace drivemend::gui_qt {

namespace {

Qt::Alignment alignmentOf(ui::Align align) {
  switch (align) {
    case ui::Align::Center: return Qt::AlignHCenter;
    case ui::Align::Right: return Qt::AlignRight;
    case ui::Align::Left: break;
  }
  return Qt::AlignLeft;
}

}  // namespace

LabelWidget::LabelWidget(ui::Label& label, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_label(label), m_binding(label, *this, context, [this](ui::Change) { update(); }) {
  // A label with a back colour fills its box (see paintEvent): what lies
  // under it is not drawn first. A scan changes labels at every tick, over
  // the window's pictures. Whether a label has one is settled when its form
  // is made.
  setAttribute(Qt::WA_OpaquePaintEvent, !label.transparent());
  setMouseTracking(true);
  m_binding.refresh();
}

QString LabelWidget::caption() const { return qt(m_label.caption()); }

bool LabelWidget::drawsGlyphs() const {
  return ui::writesInSymbolFont(m_label) && !fontInstalled(qt(std::string(ui::kSymbolFont)));
}

void LabelWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_label.transparent())
    p.fillRect(rect(), colorFor(m_label.backColor(), palette().color(QPalette::Button), palette()));
  const QColor fore = colorFor(m_label.foreColor(), palette().color(QPalette::WindowText), palette());
  QRect area = rect();
  if (m_label.borderStyle() == 1) area.adjust(1, 1, -1, -1);

  if (drawsGlyphs()) {
    paintGlyphs(p, area, fore);
  } else {
    p.setPen(fore);
    p.setFont(font());
    paintCaption(p, area);
  }

  if (m_label.borderStyle() == 1) {
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
}

// A label as high as two lines wraps its words; a one-line label that our
// fonts make too wide for its box is squeezed to fit instead of losing its
// end (the window was drawn for narrower fonts than a desktop may have).
void LabelWidget::paintCaption(QPainter& p, const QRect& box) const {
  const QString text = caption();
  const Qt::Alignment align =
      QStyle::visualAlignment(layoutDirection(), alignmentOf(m_label.alignment())) | Qt::AlignTop;
  const QFontMetricsF metrics(p.font());
  if (box.height() >= 2 * metrics.height()) {
    p.drawText(box, static_cast<int>(align | Qt::TextWordWrap), text);
    return;
  }
  const qreal width = metrics.horizontalAdvance(text);
  QRect area = box;
  // A label that runs past its window's edge keeps its text on the part
  // that shows, when the text would otherwise be cut there.
  if (parentWidget()) {
    const QRect shown = area & QRect(-pos(), parentWidget()->size());
    qreal start = area.left();
    if (align & Qt::AlignRight) start = area.right() + 1 - width;
    else if (align & Qt::AlignHCenter) start = area.left() + (area.width() - width) / 2;
    if (!shown.isEmpty() && (start < shown.left() || start + width > shown.right() + 1)) area = shown;
  }
  if (width <= area.width() || area.width() <= 0) {
    p.drawText(area, static_cast<int>(align), text);
    return;
  }
  p.save();
  p.translate(area.left(), 0);
  p.scale(area.width() / width, 1.0);
  p.drawText(QRectF(0, area.top(), width, area.height()), static_cast<int>(align), text);
  p.restore();
}

// The symbol font's check mark and cross, drawn without the font: one
// square cell per character.
void LabelWidget::paintGlyphs(QPainter& p, const QRect& area, const QColor& color) const {
  const QString text = caption();
  if (text.isEmpty()) return;
  const auto count = static_cast<qreal>(text.size());
  const qreal cell = std::min<qreal>(area.height(), area.width() / count);
  qreal x = area.left() + (area.width() - cell * count) / 2;
  const qreal y = area.top() + (area.height() - cell) / 2;
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, std::max<qreal>(2.0, cell / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (const QChar c : text) {
    const QRectF box(x + cell * 0.18, y + cell * 0.18, cell * 0.64, cell * 0.64);
    const ui::SymbolGlyph glyph = ui::symbolGlyph(c.unicode());
    if (glyph == ui::SymbolGlyph::Check) {
      QPainterPath check;
      check.moveTo(box.left(), box.top() + box.height() * 0.55);
      check.lineTo(box.left() + box.width() * 0.38, box.bottom());
      check.lineTo(box.right(), box.top());
      p.drawPath(check);
    } else if (glyph == ui::SymbolGlyph::Cross) {
      p.drawLine(box.topLeft(), box.bottomRight());
      p.drawLine(box.topRight(), box.bottomLeft());
    }
    x += cell;
  }
}

void LabelWidget::startMove(QMouseEvent* event) {
  // The system moves the window where it can (the left button on a desktop
  // that supports it); otherwise we follow the mouse ourselves.
  QWindow* handle = window()->windowHandle();
  if (event->button() == Qt::LeftButton && handle && handle->startSystemMove()) return;
  m_moving = true;
  m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (m_label.onMouseDown) m_label.onMouseDown();
  if (m_dragHandle) {
    startMove(event);
    return;
  }
  if (event->button() == Qt::LeftButton) m_pressed = true;
}

void LabelWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (m_moving && event->buttons() != Qt::NoButton) window()->move(event->globalPosition().toPoint() - m_grab);
  if (m_label.onMouseMove) m_label.onMouseMove();
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (m_moving) {
    if (event->buttons() == Qt::NoButton) m_moving = false;
    return;
  }
  const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) m_pressed = false;
  if (click && m_label.onClick) m_label.onClick();
}

}  // namespace drivemend::gui_qt
