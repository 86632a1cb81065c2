#include "drivemend/gui_qt/button_widgets.h"

#include <QMouseEvent>

#include "drivemend/gui_qt/look.h"
#include "drivemend/ui/view_text.h"

namespace drivemend::gui_qt {

QString literalCaption(const std::string& caption) { return qt(ui::literalCaption(caption)); }

ButtonWidget::ButtonWidget(ui::CommandButton& button, const ViewContext& context, QWidget* parent)
    : QPushButton(parent), m_button(button), m_binding(button, *this, context, [this](ui::Change what) { apply(what); }) {
  setMouseTracking(true);
  // Enter in a window never presses a button on its own: each window's
  // keys are its controls' business.
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (!m_binding.applying()) m_button.click();
  });
  m_binding.refresh();
}

void ButtonWidget::apply(ui::Change what) {
  if (what == ui::Change::Text) {
    setText(literalCaption(m_button.caption()));
  } else if (what == ui::Change::Style) {
    QPalette pal = palette();
    pal.setColor(QPalette::Button, colorFor(m_button.backColor(), pal.color(QPalette::Button), pal));
    pal.setColor(QPalette::ButtonText, colorFor(m_button.foreColor(), pal.color(QPalette::ButtonText), pal));
    setPalette(pal);
  }
}

void ButtonWidget::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  event->accept();
}

CheckBoxWidget::CheckBoxWidget(ui::CheckBox& box, const ViewContext& context, QWidget* parent)
    : QCheckBox(parent), m_box(box), m_binding(box, *this, context, [this](ui::Change what) { apply(what); }) {
  setMouseTracking(true);
  setAutoFillBackground(true);
  connect(this, &QCheckBox::clicked, this, [this] {
    if (m_binding.applying()) return;
    m_box.setValue(checkState() == Qt::Checked ? 1 : 0);
    // The model has the last word (its handler may have set it back).
    apply(ui::Change::Value);
  });
  m_binding.refresh();
}

void CheckBoxWidget::apply(ui::Change what) {
  if (what == ui::Change::Text || what == ui::Change::Style) {
    setText(literalCaption(m_box.caption()));
    QPalette pal = palette();
    // Whatever roles the style paints a check box with.
    pal.setColor(backgroundRole(), colorFor(m_box.backColor(), pal.color(backgroundRole()), pal));
    pal.setColor(foregroundRole(), colorFor(m_box.foreColor(), pal.color(foregroundRole()), pal));
    setPalette(pal);
  } else if (what == ui::Change::Value) {
    const QSignalBlocker quiet(this);
    const int value = m_box.value();
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
  }
}

void CheckBoxWidget::mouseMoveEvent(QMouseEvent* event) {
  QCheckBox::mouseMoveEvent(event);
  event->accept();
}

}  // namespace drivemend::gui_qt
