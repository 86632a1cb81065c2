#include "drivemend/gui_win32/main_window.h"

#include <windowsx.h>

#include "drivemend/gui_win32/artwork.h"
#include "drivemend/gui_win32/label_view.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/ui/on_screen.h"

namespace drivemend::gui_win32 {

MainWindow::MainWindow(ui::frmMain& form, const Scale& scale) : m_form(form) {
  // A popup has no frame; the minimize box and the system menu are what
  // the task bar needs to minimize and restore it.
  create(WS_EX_APPWINDOW, WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX | WS_SYSMENU, wide(form.caption()), nullptr,
         {0, 0, 0, 0});
  SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowIcon(32)));
  SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowIcon(16)));
  m_view = std::make_unique<FormView>(form, *this, scale);
  if (auto* title = m_view->view<LabelView>(form.Label1)) title->setDragHandle(true);
  m_observer = m_form.observe([this](ui::Change what) { apply(what); });
  apply(ui::Change::Geometry);
}

MainWindow::~MainWindow() {
  m_form.unobserve(m_observer);
  // The controls go before the window does; their models outlive them.
  m_view.reset();
}

void MainWindow::apply(ui::Change what) {
  ++m_applying;
  if (what == ui::Change::Geometry) {
    const SIZE size = m_view->size();
    SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_placed) placeFromModel();
  } else if (what == ui::Change::Style) {
    const bool minimized = m_form.windowState() == ui::WindowState::Minimized;
    if (minimized && !IsIconic(hwnd()) && IsWindowVisible(hwnd())) ShowWindow(hwnd(), SW_MINIMIZE);
    if (!minimized && IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
  }
  --m_applying;
}

void MainWindow::placeFromModel() {
  if (IsIconic(hwnd())) return;
  RECT r;
  GetWindowRect(hwnd(), &r);
  const ui::PixelPoint at = ui::placeOnScreen(m_form, m_view->context().scale);
  if (r.left != at.x || r.top != at.y)
    SetWindowPos(hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::centre() {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const SIZE size = m_view->size();
  const int left = work.left + (work.right - work.left - size.cx) / 2;
  const int top = work.top + (work.bottom - work.top - size.cy) / 2;
  ++m_applying;
  SetWindowPos(hwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const Scale& s = m_view->context().scale;
  m_form.setLeft(s.twipsX(left));
  m_form.setTop(s.twipsY(top));
  --m_applying;
}

void MainWindow::show() {
  if (!m_placed) {
    centre();
    m_placed = true;
  }
  ShowWindow(hwnd(), SW_SHOW);
  UpdateWindow(hwnd());
  // Started minimized by the model (the window state was set before it
  // was shown): follow it now.
  apply(ui::Change::Style);
}

void MainWindow::bareMouseMove() { m_form.Form_MouseMove(); }

bool MainWindow::menuKey(const MSG& msg) {
  if (!m_contextMenu || !msg.hwnd || GetAncestor(msg.hwnd, GA_ROOT) != hwnd()) return false;
  const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if (msg.wParam == VK_APPS) {
    if (down) SendMessageW(hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg.hwnd), -1);
    // Its release is taken too: no second menu may follow from it.
    return down || up;
  }
  if (msg.wParam != VK_F10) return false;
  if (down) {
    m_menuF10 = GetKeyState(VK_SHIFT) < 0;
    if (m_menuF10) SendMessageW(hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg.hwnd), -1);
    return m_menuF10;
  }
  // Its release is taken with it: DefWindowProc would take a lone F10 let
  // go for the key of the window's menu.
  if (up && m_menuF10) {
    m_menuF10 = false;
    return true;
  }
  return false;
}

void MainWindow::contextMenu(WPARAM from, LPARAM at) {
  POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  if (at == -1) {
    RECT client;
    GetClientRect(hwnd(), &client);
    screen = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(hwnd(), &screen);
  } else {
    // From the mouse: only a surface of ours asks where the button is free
    // (see Surface); Windows' buttons and boxes ask at any right-click.
    const HWND source = reinterpret_cast<HWND>(from);
    if (!isSurface(source) || (source != hwnd() && !IsChild(hwnd(), source))) return;
  }
  m_contextMenu(screen);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOVE:
      if (m_placed && !m_applying && !IsIconic(hwnd())) {
        // The user (or the system's move by the title) moved the window:
        // the model learns where it is, unless it already says so to the
        // pixel.
        RECT r;
        GetWindowRect(hwnd(), &r);
        ++m_applying;
        ui::followMove(m_form, m_view->context().scale, {r.left, r.top});
        --m_applying;
      }
      break;
    case WM_SIZE:
      // Minimized or restored from the task bar: the model's state
      // follows, so that the next press of "-" minimizes again.
      if (!m_applying && (wParam == SIZE_MINIMIZED || wParam == SIZE_RESTORED)) {
        ++m_applying;
        m_form.setWindowState(wParam == SIZE_MINIMIZED ? ui::WindowState::Minimized : ui::WindowState::Normal);
        --m_applying;
      }
      break;
    case WM_CLOSE:
      if (!m_form.ended()) m_form.Form_Unload();
      return 0;
    case WM_CONTEXTMENU:
      if (!m_contextMenu) break;
      contextMenu(wParam, lParam);
      return 0;
    default: break;
  }
  return Surface::handle(message, wParam, lParam);
}

}  // namespace drivemend::gui_win32
