#pragma once
// Builds the views of a window's controls on a surface (the window's own)
// and keeps the window's caption, colour and font in step with its model.
// Controls inside a picture box lie on its surface; later controls lie in
// front of earlier ones. Timers get a driver instead of a view. Where the
// window stands, and its size, are the owner's business.

#include <map>
#include <memory>
#include <vector>

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/gui_win32/timer_driver.h"
#include "drivemend/gui_win32/window.h"
#include "drivemend/ui/controls.h"
#include "drivemend/ui/form.h"

namespace drivemend::gui_win32 {

class FormView {
 public:
  FormView(ui::Form& form, Surface& surface, const Scale& scale);
  ~FormView();
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;

  ui::Form& form() const { return m_form; }
  const ViewContext& context() const { return m_context; }
  // The view of a control (nullptr for a timer or a foreign control).
  ControlView* viewFor(const ui::Control& control) const;
  template <typename V>
  V* view(const ui::Control& control) const {
    return dynamic_cast<V*>(viewFor(control));
  }
  // The window a control is drawn in: its own, or its surface's.
  HWND windowOf(const ui::Control& control) const;
  const std::vector<std::unique_ptr<TimerDriver>>& timers() const { return m_timers; }
  TimerDriver* timerFor(const ui::Timer& timer) const;

  // Moves the keyboard focus to the next control (the one before it,
  // backwards) that takes it, in the order the window lists its controls:
  // Windows' own order would be the stacking order, here back to front.
  // Hidden controls and those in a disabled box are passed over. False
  // when the focus is not in this window.
  bool tab(bool backwards) const;
  // Handles Tab and Shift+Tab for this window before the message goes on;
  // true when it was one.
  bool tabKey(const MSG& msg) const;

  // The size of the window's client area in pixels, as the model has it.
  SIZE size() const;

  // A picture is a picture box (a window that holds controls and lies in
  // front of the drawn ones) when it has a colour of its own or holds other
  // controls; otherwise an image, drawn by its container.
  static bool isPictureBox(const ui::Picture& picture, const ui::Form& form);

  // The tool tip window of the form's controls, once one has a tip.
  HWND toolTips() const { return m_toolTips; }

 private:
  void build();
  std::unique_ptr<ControlView> create(ui::Control& control, Surface& surface);
  Surface& surfaceFor(const ui::Control& control);
  void apply(ui::Change what);
  // Adds the control's tool tip, or gives it the control's text again
  // (TTM_ADDTOOLW, TTM_SETTOOLINFOW); a control's tip follows its model.
  void showToolTip(const ControlView& view, bool added);

  ui::Form& m_form;
  Surface& m_surface;
  ViewContext m_context;
  std::vector<std::unique_ptr<ControlView>> m_views;
  std::map<const ui::Control*, ControlView*> m_byControl;
  std::map<const ui::Control*, Surface*> m_surfaces;
  std::vector<std::unique_ptr<TimerDriver>> m_timers;
  HWND m_toolTips = nullptr;
  int m_observer = 0;
  // The controls whose tips are followed, with their observers.
  std::vector<std::pair<ui::Control*, int>> m_tipObservers;
};

}  // namespace drivemend::gui_win32
