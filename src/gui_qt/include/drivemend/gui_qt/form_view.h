#pragma once
// Builds the widgets of a window's controls on a surface (the window's own
// widget) and keeps the window's caption, size, colour and reading order
// in step with its model. Controls inside a container are children of the
// container's widget; later controls lie in front of earlier ones. Timers
// get a driver instead of a widget. Where the window stands is the owner's
// business (the main window and the dialogs place themselves).

#include <map>
#include <vector>

#include <QWidget>

#include "drivemend/gui_qt/control_binding.h"
#include "drivemend/gui_qt/timer_driver.h"
#include "drivemend/ui/form.h"

namespace drivemend::gui_qt {

class FormView {
 public:
  FormView(ui::Form& form, QWidget& surface, const Scale& scale);
  ~FormView();
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;

  ui::Form& form() const { return m_form; }
  const ViewContext& context() const { return m_context; }
  // The widget of a control (nullptr for a timer or a foreign control).
  QWidget* widgetFor(const ui::Control& control) const;
  template <typename W>
  W* widget(const ui::Control& control) const {
    return qobject_cast<W*>(widgetFor(control));
  }
  const std::vector<TimerDriver*>& timers() const { return m_timers; }

  // The size of the window in pixels as the model has it.
  QSize size() const;

 private:
  void build();
  QWidget* create(ui::Control& control, QWidget* parent);
  void apply(ui::Change what);

  ui::Form& m_form;
  QWidget& m_surface;
  ViewContext m_context;
  std::map<const ui::Control*, QWidget*> m_widgets;
  std::vector<TimerDriver*> m_timers;
  int m_observer = 0;
};

}  // namespace drivemend::gui_qt
