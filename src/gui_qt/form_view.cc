#include "drivemend/gui_qt/form_view.h"

#include "drivemend/gui_qt/button_widgets.h"
#include "drivemend/gui_qt/drive_list_widget.h"
#include "drivemend/gui_qt/label_widget.h"
#include "drivemend/gui_qt/list_widget.h"
#include "drivemend/gui_qt/look.h"
#include "drivemend/gui_qt/picture_widget.h"
#include "drivemend/gui_qt/text_box_widget.h"

namespace drivemend::gui_qt {

FormView::FormView(ui::Form& form, QWidget& surface, const Scale& scale)
    : m_form(form), m_surface(surface), m_context{scale, form.font()} {
  m_observer = m_form.observe([this](ui::Change what) { apply(what); });
  for (ui::Change what : {ui::Change::Style, ui::Change::Text, ui::Change::Geometry}) apply(what);
  build();
}

FormView::~FormView() { m_form.unobserve(m_observer); }

QWidget* FormView::widgetFor(const ui::Control& control) const {
  auto it = m_widgets.find(&control);
  return it == m_widgets.end() ? nullptr : it->second;
}

QSize FormView::size() const {
  return {m_context.scale.x(m_form.width()), m_context.scale.y(m_form.height())};
}

void FormView::build() {
  for (ui::Control* control : m_form.controls()) {
    QWidget* parent = &m_surface;
    if (ui::Control* container = control->container())
      if (QWidget* holder = widgetFor(*container)) parent = holder;
    if (QWidget* widget = create(*control, parent)) m_widgets[control] = widget;
  }
}

QWidget* FormView::create(ui::Control& control, QWidget* parent) {
  const ViewContext& c = m_context;
  if (auto* label = dynamic_cast<ui::Label*>(&control)) return new LabelWidget(*label, c, parent);
  if (auto* box = dynamic_cast<ui::TextBox*>(&control)) return new TextBoxWidget(*box, c, parent);
  if (auto* check = dynamic_cast<ui::CheckBox*>(&control)) return new CheckBoxWidget(*check, c, parent);
  if (auto* button = dynamic_cast<ui::CommandButton*>(&control)) return new ButtonWidget(*button, c, parent);
  if (auto* picture = dynamic_cast<ui::Picture*>(&control)) return new PictureWidget(*picture, c, parent);
  if (auto* list = dynamic_cast<ui::ListBox*>(&control)) return new ListWidget(*list, ui::listAccess(*list), c, parent);
  if (auto* files = dynamic_cast<ui::FileListBox*>(&control))
    return new ListWidget(*files, ui::listAccess(*files), c, parent);
  if (auto* drives = dynamic_cast<ui::DriveListBox*>(&control)) return new DriveListWidget(*drives, c, parent);
  if (auto* timer = dynamic_cast<ui::Timer*>(&control)) m_timers.push_back(new TimerDriver(*timer, &m_surface));
  return nullptr;
}

void FormView::apply(ui::Change what) {
  switch (what) {
    case ui::Change::Text: m_surface.setWindowTitle(qt(m_form.caption())); break;
    case ui::Change::Style: {
      m_context.windowFont = m_form.font();
      QPalette pal = m_surface.palette();
      pal.setColor(QPalette::Window, colorFor(m_form.backColor(), pal.color(QPalette::Window), pal));
      m_surface.setPalette(pal);
      m_surface.setAutoFillBackground(true);
      m_surface.setFont(fontFor(m_form.font(), m_form.font()));
      m_surface.setLayoutDirection(m_form.rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
      break;
    }
    default: break;
  }
}

}  // namespace drivemend::gui_qt
