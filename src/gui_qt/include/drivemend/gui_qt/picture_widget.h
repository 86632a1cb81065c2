#pragma once
// An image or a picture box: one of the program's pictures, stretched or
// at its own size, over the box's colour (none: what lies behind shows).
// Picture boxes hold other controls as child widgets.

#include <QPixmap>
#include <QWidget>

#include "drivemend/gui_qt/control_binding.h"
#include "drivemend/ui/controls.h"

namespace drivemend::gui_qt {

class PictureWidget : public QWidget {
  Q_OBJECT

 public:
  PictureWidget(ui::Picture& picture, const ViewContext& context, QWidget* parent);
  ui::Picture& model() const { return m_picture; }
  const QPixmap& pixmap() const { return m_pixmap; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void apply(ui::Change what);

  ui::Picture& m_picture;
  ControlBinding m_binding;
  QPixmap m_pixmap;
};

}  // namespace drivemend::gui_qt
