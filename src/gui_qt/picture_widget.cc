#include "drivemend/gui_qt/picture_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "drivemend/gui_qt/artwork.h"
#include "drivemend/gui_qt/look.h"

namespace drivemend::gui_qt {

PictureWidget::PictureWidget(ui::Picture& picture, const ViewContext& context, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_binding(picture, *this, context, [this](ui::Change what) { apply(what); }) {
  setMouseTracking(true);
  m_binding.refresh();
}

void PictureWidget::apply(ui::Change what) {
  if (what == ui::Change::Picture) m_pixmap = gui_qt::picture(m_picture.picture());
  // A box with a back colour fills itself (see paintEvent): what lies under
  // it is not drawn first, whenever anything in it changes.
  setAttribute(Qt::WA_OpaquePaintEvent, m_picture.backColor().kind != ui::Color::Kind::Default);
  update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_picture.backColor().kind != ui::Color::Kind::Default)
    p.fillRect(rect(), colorFor(m_picture.backColor(), palette().color(QPalette::Window), palette()));
  if (m_pixmap.isNull()) return;
  if (m_picture.stretch()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_pixmap);
  } else {
    p.drawPixmap(0, 0, m_pixmap);
  }
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // Moves that reach us from a control inside the box are that control's.
  if (childAt(event->position().toPoint()) != nullptr) return;
  if (m_picture.onMouseMove) m_picture.onMouseMove();
}

void PictureWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

}  // namespace drivemend::gui_qt
