#pragma once
// The host of the windows on Windows: message boxes with the window's own
// texts and titles (read right to left when the text is written so), windows
// shown modally until they are unloaded, and the end of the program.

#include <windows.h>

#include <vector>

#include "drivemend/gui_win32/scale.h"
#include "drivemend/ui/host.h"

namespace drivemend::gui_win32 {

class Win32Host : public ui::Host {
 public:
  explicit Win32Host(const Scale& scale = Scale::ofScreen()) : m_scale(scale) {}

  // The window that owns message boxes and modal windows.
  void setMainWindow(HWND window) { m_main = window; }

  // Returns msgbox::Ok, Yes or No. No icon; OK, or Yes and No.
  int messageBox(const std::string& prompt, int buttons, const std::string& title) override;
  void showModal(ui::Form& form) override;
  // Hides every window and leaves every message loop, the modal ones
  // included; nothing is shown after this.
  void endProgram() override;
  bool ended() const { return m_ended; }

  // The style bits a message box of that text gets, in a window whose
  // language reads right to left or not.
  static UINT messageBoxStyle(const std::string& prompt, int buttons, bool languageRightToLeft = false);

 private:
  HWND owner() const;

  Scale m_scale;
  HWND m_main = nullptr;
  std::vector<HWND> m_modal;  // the modal windows shown, innermost last
  bool m_ended = false;
};

}  // namespace drivemend::gui_win32
