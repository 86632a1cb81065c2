#pragma once
// The two kinds of button: a command button hands its press to the model,
// a check box writes the model's value (whose change raises its click).

#include <QCheckBox>
#include <QPushButton>

#include "drivemend/gui_qt/control_binding.h"
#include "drivemend/ui/controls.h"

namespace drivemend::gui_qt {

class ButtonWidget : public QPushButton {
  Q_OBJECT

 public:
  ButtonWidget(ui::CommandButton& button, const ViewContext& context, QWidget* parent);
  ui::CommandButton& model() const { return m_button; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void apply(ui::Change what);

  ui::CommandButton& m_button;
  ControlBinding m_binding;
};

class CheckBoxWidget : public QCheckBox {
  Q_OBJECT

 public:
  CheckBoxWidget(ui::CheckBox& box, const ViewContext& context, QWidget* parent);
  ui::CheckBox& model() const { return m_box; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void apply(ui::Change what);

  ui::CheckBox& m_box;
  ControlBinding m_binding;
};

// A caption as a button shows it (ui::literalCaption).
QString literalCaption(const std::string& caption);

}  // namespace drivemend::gui_qt
