#pragma once
// A label: its caption painted over its own background or over what lies
// behind it, a thin sunken border when the model asks for one, and the
// mouse handed to the model (press, move, click).

#include <QPoint>
#include <QWidget>

#include "drivemend/gui_qt/control_binding.h"
#include "drivemend/ui/controls.h"

namespace drivemend::gui_qt {

class LabelWidget : public QWidget {
  Q_OBJECT

 public:
  LabelWidget(ui::Label& label, const ViewContext& context, QWidget* parent);

  ui::Label& model() const { return m_label; }
  // A drag handle moves its window while a mouse button is held on it.
  void setDragHandle(bool on) { m_dragHandle = on; }
  bool dragHandle() const { return m_dragHandle; }
  // The caption as painted.
  QString caption() const;
  // True when the caption is drawn as check mark and cross because the
  // symbol font it was written for is not installed.
  bool drawsGlyphs() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintCaption(class QPainter& painter, const QRect& area) const;
  void paintGlyphs(class QPainter& painter, const QRect& area, const QColor& color) const;
  void startMove(QMouseEvent* event);

  ui::Label& m_label;
  ControlBinding m_binding;
  bool m_dragHandle = false;
  bool m_pressed = false;
  bool m_moving = false;
  QPoint m_grab;  // the press point relative to the window's corner
};

}  // namespace drivemend::gui_qt
