#pragma once
// A window: its caption, size and place in twips, its state, and the list of
// its controls for a view to build.

#include <functional>
#include <string>
#include <vector>

#include "drivemend/ui/control.h"

namespace drivemend::ui {

enum class WindowState { Normal, Minimized };

class Form : public Control {
 public:
  using Control::Control;

  const std::string& caption() const { return m_caption; }
  void setCaption(std::string caption);
  WindowState windowState() const { return m_state; }
  void setWindowState(WindowState state);

  // Right-to-left reading order (Form3).
  bool rightToLeft() const { return m_rtl; }

  // Every control of the window, containers before what they contain, in
  // stacking order from back to front.
  const std::vector<Control*>& controls() const { return m_controls; }

  // Unloading a window closes it; whoever shows it modally stops waiting.
  void unload();
  bool unloaded() const { return m_unloaded; }
  std::function<void()> onUnloaded;

 protected:
  template <typename C>
  C& add(C& control, Control* container = nullptr) {
    control.setContainer(container);
    m_controls.push_back(&control);
    return control;
  }
  void setRightToLeft(bool v) { m_rtl = v; }

 private:
  std::string m_caption;
  WindowState m_state = WindowState::Normal;
  bool m_rtl = false;
  bool m_unloaded = false;
  std::vector<Control*> m_controls;
};

}  // namespace drivemend::ui
