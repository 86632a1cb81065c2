#pragma once
// The host of the windows on Qt: message boxes with the window's own texts
// and titles, windows shown modally until they are unloaded, and the end
// of the program.

#include <QPointer>
#include <QWidget>

#include "drivemend/gui_qt/scale.h"
#include "drivemend/ui/host.h"

namespace drivemend::gui_qt {

class QtHost : public ui::Host {
 public:
  explicit QtHost(const Scale& scale = Scale::ofScreen()) : m_scale(scale) {}

  // The window that owns message boxes and modal windows.
  void setMainWindow(QWidget* window) { m_main = window; }

  // Returns msgbox::Ok, Yes or No. No icon; OK, or Yes and No.
  int messageBox(const std::string& prompt, int buttons, const std::string& title) override;
  void showModal(ui::Form& form) override;
  // Closes every window and leaves every event loop; nothing is shown
  // after this.
  void endProgram() override;
  bool ended() const { return m_ended; }

 private:
  QWidget* owner() const;

  Scale m_scale;
  QPointer<QWidget> m_main;
  bool m_ended = false;
};

}  // namespace drivemend::gui_qt
