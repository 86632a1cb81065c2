#include "drivemend/gui_win32/form_dialog.h"

#include "drivemend/gui_win32/artwork.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/ui/on_screen.h"

namespace drivemend::gui_win32 {

FormDialog::FormDialog(ui::Form& form, HWND owner, const Scale& scale) : m_form(form), m_owner(owner) {
  const ui::DialogLook look = ui::dialogLook(form);
  m_closeBox = look.closeBox;
  m_centred = look.centred;
  DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  if (m_closeBox) style |= WS_SYSMENU;
  DWORD exStyle = WS_EX_DLGMODALFRAME;
  // Right to left: the window is mirrored, its title and texts read from
  // the right.
  if (form.rightToLeft()) exStyle |= WS_EX_LAYOUTRTL | WS_EX_RTLREADING;
  create(exStyle, style, wide(form.caption()), owner, {0, 0, 0, 0});
  if (look.renamedFoldersIcon) {
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(renamedFoldersIcon(16)));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(renamedFoldersIcon(32)));
  }
  m_view = std::make_unique<FormView>(form, *this, scale);
  m_observer = m_form.observe([this](ui::Change what) { apply(what); });
  apply(ui::Change::Geometry);
}

FormDialog::~FormDialog() {
  m_form.unobserve(m_observer);
  m_view.reset();
}

void FormDialog::apply(ui::Change what) {
  if (what == ui::Change::Geometry) {
    place();
  } else if (what == ui::Change::Visibility && m_form.unloaded()) {
    // Wakes the loop, which then sees the model unloaded.
    PostMessageW(hwnd(), WM_NULL, 0, 0);
  }
}

void FormDialog::place() {
  // The model's size is the client area; the frame and the title come on
  // top of it.
  const SIZE client = m_view->size();
  RECT frame{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  POINT at;
  if (m_centred) {
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (m_owner) GetWindowRect(m_owner, &around);
    at = {around.left + (around.right - around.left - width) / 2, around.top + (around.bottom - around.top - height) / 2};
  } else {
    const ui::PixelPoint model = ui::placeOnScreen(m_form, m_view->context().scale);
    at = {model.x, model.y};
  }
  SetWindowPos(hwnd(), nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormDialog::run() {
  if (m_form.unloaded()) return;
  const bool ownerWasEnabled = m_owner && IsWindowEnabled(m_owner);
  if (ownerWasEnabled) EnableWindow(m_owner, FALSE);
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  MSG msg;
  while (!m_form.unloaded()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The program ends: the outer loop must see the quit as well.
      PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 1);
      break;
    }
    if (m_view->tabKey(msg) || IsDialogMessageW(hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The owner comes back before this window goes, so that the system gives
  // it the focus and not some other program's window.
  if (ownerWasEnabled) EnableWindow(m_owner, TRUE);
  ShowWindow(hwnd(), SW_HIDE);
  if (m_owner) SetActiveWindow(m_owner);
}

void FormDialog::close() {
  // A window without a close box stays open: the prompt closes through its
  // own buttons only.
  if (m_closeBox) m_form.unload();
}

LRESULT FormDialog::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      close();
      return 0;
    case WM_COMMAND:
      // Escape, as the dialog manager reports it.
      if (lParam == 0 && LOWORD(wParam) == IDCANCEL) {
        close();
        return 0;
      }
      break;
    default: break;
  }
  return Surface::handle(message, wParam, lParam);
}

}  // namespace drivemend::gui_win32
