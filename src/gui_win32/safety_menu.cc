#include "drivemend/gui_win32/safety_menu.h"

#include <windowsx.h>

#include "drivemend/gui_win32/text.h"
#include "drivemend/safety/offers.h"

namespace drivemend::gui_win32 {

namespace {

enum Command : UINT { kUndo = 1, kHistory = 2 };

bool isTextBox(HWND hwnd) {
  wchar_t name[16] = {};
  GetClassNameW(hwnd, name, 16);
  return lstrcmpiW(name, L"Edit") == 0;
}

}  // namespace

bool SafetyMenu::take(const MSG& msg) {
  if (msg.message != WM_RBUTTONUP || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != m_window) return false;
  // A text box keeps its own menu.
  if (isTextBox(msg.hwnd)) return false;
  // The controls first see their button let go as ever.
  DispatchMessageW(&msg);
  POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  ClientToScreen(msg.hwnd, &at);
  open(at);
  return true;
}

void SafetyMenu::open(POINT screen) {
  const bool scanning = m_form.Timer10.interval() != 0;
  // The run in progress is finished first, so that it is the one offered.
  if (!scanning) m_session.endRun();
  const std::string home = m_real.env.programFolder();
  const safety::UndoOffer offer = safety::lastUndoOffer(m_real.fs, home);

  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING | (offer.available && !scanning ? 0u : MF_GRAYED), kUndo, wide(offer.caption).c_str());
  AppendMenuW(menu, MF_STRING, kHistory, L"Show history");
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, m_window, nullptr));
  DestroyMenu(menu);
  if (chosen == kUndo) {
    if (m_host.messageBox(offer.question, ui::msgbox::YesNo, "Undo") != ui::msgbox::Yes) return;
    m_host.messageBox(safety::undoOffered(m_real, offer), ui::msgbox::OkOnly, "Undo");
    // The lists show the drive as it is now, as after a click on its row.
    const int row = m_form.List2.listIndex();
    (void)m_form.List2.setListIndex(-1);
    (void)m_form.List2.setListIndex(row);
  } else if (chosen == kHistory) {
    m_host.messageBox(safety::historyText(m_real.fs, home), ui::msgbox::OkOnly, "History");
  }
}

}  // namespace drivemend::gui_win32
