#include "drivemend/gui_win32/win32_host.h"

#include "drivemend/gui_win32/form_dialog.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/ui/view_text.h"

namespace drivemend::gui_win32 {

HWND Win32Host::owner() const {
  if (!m_modal.empty()) return m_modal.back();
  return m_main;
}

UINT Win32Host::messageBoxStyle(const std::string& prompt, int buttons, bool languageRightToLeft) {
  UINT style = buttons == ui::msgbox::YesNo ? MB_YESNO : MB_OK;
  // The Kurdish and Arabic messages read from the right, their lines set
  // against the right edge, as their readers expect; the English ones as
  // ever.
  if (ui::messageReadsRightToLeft(prompt, languageRightToLeft)) style |= MB_RTLREADING | MB_RIGHT;
  return style | MB_SETFOREGROUND;
}

int Win32Host::messageBox(const std::string& prompt, int buttons, const std::string& title) {
  const bool yesNo = buttons == ui::msgbox::YesNo;
  if (m_ended) return yesNo ? ui::msgbox::No : ui::msgbox::Ok;
  const int answer =
      MessageBoxW(owner(), wide(prompt).c_str(), wide(title).c_str(), messageBoxStyle(prompt, buttons, rightToLeft()));
  if (!yesNo) return ui::msgbox::Ok;
  return answer == IDYES ? ui::msgbox::Yes : ui::msgbox::No;
}

void Win32Host::showModal(ui::Form& form) {
  if (m_ended) return;
  FormDialog dialog(form, owner(), m_scale);
  m_modal.push_back(dialog.hwnd());
  dialog.run();
  m_modal.pop_back();
}

void Win32Host::endProgram() {
  if (m_ended) return;
  m_ended = true;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        ShowWindow(window, SW_HIDE);
        return TRUE;
      },
      0);
  // Leaves every running message loop, the modal ones included.
  PostQuitMessage(0);
}

}  // namespace drivemend::gui_win32
