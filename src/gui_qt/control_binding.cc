#include "drivemend/gui_qt/control_binding.h"

#include "drivemend/gui_qt/look.h"

namespace drivemend::gui_qt {

ControlBinding::ControlBinding(ui::Control& control, QWidget& widget, const ViewContext& context, Apply apply)
    : m_control(control), m_widget(widget), m_context(context), m_apply(std::move(apply)) {
  m_widget.setObjectName(qt(control.name()));
  m_observer = m_control.observe([this](ui::Change what) { this->apply(what); });
}

ControlBinding::~ControlBinding() { m_control.unobserve(m_observer); }

QFont ControlBinding::font() const { return fontFor(m_control.font(), m_context.windowFont); }

void ControlBinding::refresh() {
  for (ui::Change what : {ui::Change::Style, ui::Change::Geometry, ui::Change::Text, ui::Change::Items,
                          ui::Change::Index, ui::Change::Value, ui::Change::Picture, ui::Change::Visibility})
    apply(what);
}

void ControlBinding::apply(ui::Change what) {
  ++m_applying;
  switch (what) {
    case ui::Change::Geometry: m_widget.setGeometry(m_context.scale.rect(m_control.geometry())); break;
    case ui::Change::Visibility: m_widget.setVisible(m_control.visible()); break;
    case ui::Change::Style:
      m_widget.setEnabled(m_control.enabled());
      m_widget.setFont(font());
      m_widget.setToolTip(QString::fromStdString(m_control.toolTip()));
      break;
    default: break;
  }
  if (m_apply) m_apply(what);
  --m_applying;
}

}  // namespace drivemend::gui_qt
