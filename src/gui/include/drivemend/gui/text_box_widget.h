#pragma once
// A text box: typing writes the model's text (its change event runs) and
// reports each key's character code first, Enter as 13.

#include <QLineEdit>

#include "drivemend/gui/control_binding.h"
#include "drivemend/ui/controls.h"

namespace drivemend::gui {

class TextBoxWidget : public QLineEdit {
  Q_OBJECT

 public:
  TextBoxWidget(ui::TextBox& box, const ViewContext& context, QWidget* parent);
  ui::TextBox& model() const { return m_box; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void apply(ui::Change what);
  // Shows the model's text, when it changed since it was last shown.
  void showText();
  void edited(const QString& text);

  ui::TextBox& m_box;
  ControlBinding m_binding;
  bool m_textPending = false;
};

}  // namespace drivemend::gui
