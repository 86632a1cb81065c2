#include "drivemend/gui_win32/window.h"

#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/gui_win32/look.h"
#include "drivemend/gui_win32/timer_driver.h"

namespace drivemend::gui_win32 {

namespace {

constexpr wchar_t kClassName[] = L"DrivemendSurface";
constexpr wchar_t kViewProperty[] = L"drivemend.view";

ATOM registerClass(WNDPROC proc) {
  static const ATOM atom = [proc] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc);
  }();
  return atom;
}

}  // namespace

Window::~Window() {
  if (m_hwnd) {
    // The object is going: the window's last messages go to nobody.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
  }
}

void Window::create(DWORD exStyle, DWORD style, const std::wstring& title, HWND parent, const RECT& r) {
  registerClass(&Window::proc);
  CreateWindowExW(exStyle, kClassName, title.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  parent, nullptr, GetModuleHandleW(nullptr), this);
}

LRESULT CALLBACK Window::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The window knows its object from its first message on.
    auto* created = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->m_hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

ControlView* viewOf(HWND child) {
  return child ? static_cast<ControlView*>(GetPropW(child, kViewProperty)) : nullptr;
}

bool isSurface(HWND hwnd) {
  wchar_t name[std::size(kClassName)] = {};
  return hwnd && GetClassNameW(hwnd, name, static_cast<int>(std::size(name))) > 0 && lstrcmpW(name, kClassName) == 0;
}

void Surface::createChild(HWND parent, const RECT& r, bool rightToLeft) {
  m_rightToLeft = rightToLeft;
  create(0, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, L"", parent, r);
}

void Surface::setBackground(COLORREF color) {
  m_background = color;
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void Surface::removeWindowless(WindowlessView* view) {
  std::erase(m_windowless, view);
  if (m_pressed == view) m_pressed = nullptr;
}

WindowlessView* Surface::windowlessAt(POINT at) const {
  for (auto it = m_windowless.rbegin(); it != m_windowless.rend(); ++it) {
    if (!(*it)->control().visible()) continue;
    const RECT r = (*it)->rect();
    if (PtInRect(&r, at)) return *it;
  }
  return nullptr;
}

void Surface::paintBackground(HDC dc, const RECT& client) { FillRect(dc, &client, brushFor(m_background)); }

void Surface::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  RECT client;
  GetClientRect(hwnd(), &client);
  // A mirrored window's surface is drawn straight onto its own mirrored
  // DC: copied from a buffer, its texts would come out mirrored twice.
  if (m_rightToLeft) {
    paintContent(dc, client);
    EndPaint(hwnd(), &ps);
    return;
  }
  // Drawn off screen first, so that a label's colour never flickers over
  // the skin below it.
  HDC buffer = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old = SelectObject(buffer, bitmap);
  paintContent(buffer, client);
  BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
         buffer, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
  SelectObject(buffer, old);
  DeleteObject(bitmap);
  DeleteDC(buffer);
  EndPaint(hwnd(), &ps);
}

void Surface::paintContent(HDC dc, const RECT& client) {
  paintBackground(dc, client);
  for (WindowlessView* view : m_windowless) {
    if (!view->control().visible()) continue;
    const RECT r = view->rect();
    RECT overlap;
    if (IntersectRect(&overlap, &r, &client)) view->paint(dc);
  }
}

void Surface::mouse(UINT message, LPARAM lParam) {
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  WindowlessView* over = windowlessAt(at);
  switch (message) {
    case WM_MOUSEMOVE:
      if (over) over->mouseMove();
      else bareMouseMove();
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Settled before the press runs: a drag of the title takes the mouse
      // away until long after, and its release is no right-click.
      if (message == WM_RBUTTONDOWN) m_rightFree = !over || !over->dragsWindow();
      if (!over) break;
      m_pressed = over;
      m_pressedButton = message;
      SetCapture(hwnd());
      // The press may start the system's move of the window, which takes
      // the mouse for itself.
      m_rightDrag = message == WM_RBUTTONDOWN && over->dragsWindow();
      over->mouseDown(message == WM_LBUTTONDOWN);
      m_rightDrag = false;
      break;
    case WM_RBUTTONUP:
      // The system's move (WM_NCLBUTTONDOWN) ends when the left button is
      // let go, and hands a right one let go to us from inside its loop
      // (Wine's does): that one ends a move the right button started.
      if (std::exchange(m_rightDrag, false)) PostMessageW(GetAncestor(hwnd(), GA_ROOT), WM_LBUTTONUP, 0, 0);
      [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_MBUTTONUP: {
      WindowlessView* pressed = m_pressed;
      const bool left = message == WM_LBUTTONUP && m_pressedButton == WM_LBUTTONDOWN;
      m_pressed = nullptr;
      if (GetCapture() == hwnd()) ReleaseCapture();
      if (pressed && left && pressed == over) pressed->click();
      break;
    }
    default: break;
  }
}

LRESULT Surface::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      paint();
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
      mouse(message, lParam);
      return 0;
    case WM_RBUTTONUP: {
      const bool free = std::exchange(m_rightFree, false);
      mouse(message, lParam);
      // DefWindowProc turns the release into WM_CONTEXTMENU, as for any
      // window of Windows'.
      if (free) Window::handle(message, wParam, lParam);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd()) m_pressed = nullptr;
      break;
    case WM_TIMER:
      if (auto it = m_timers.find(wParam); it != m_timers.end()) {
        it->second->tick();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (ControlView* view = viewOf(reinterpret_cast<HWND>(lParam))) {
        view->command(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (ControlView* view = viewOf(reinterpret_cast<HWND>(lParam)))
        if (HBRUSH brush = view->colors(reinterpret_cast<HDC>(wParam))) return reinterpret_cast<LRESULT>(brush);
      break;
    default: break;
  }
  return Window::handle(message, wParam, lParam);
}

}  // namespace drivemend::gui_win32
