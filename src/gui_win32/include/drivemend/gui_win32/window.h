#pragma once
// A window of the program's own class, and the surface every container is
// made of: the main window, a dialog's client area, a picture box. A
// surface paints its colour and the controls that have no window of their
// own (labels and images, drawn back to front as they are stacked), hands
// them the mouse, asks for the context menu (WM_CONTEXTMENU, which goes up
// to the top window) at a right-click where the right button is free, and
// passes what Windows' controls tell their parent (commands, colour
// requests) back to the view of that control. Windowed controls always lie
// in front of the drawn ones, as on the original platform, where labels
// and images are drawn by their container.

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace drivemend::gui_win32 {

class ControlView;
class WindowlessView;
class TimerDriver;

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND hwnd() const { return m_hwnd; }

 protected:
  void create(DWORD exStyle, DWORD style, const std::wstring& title, HWND parent, const RECT& r);
  virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND m_hwnd = nullptr;
};

class Surface : public Window {
 public:
  // A child surface (a picture box) of a parent window.
  void createChild(HWND parent, const RECT& r, bool rightToLeft);

  void setBackground(COLORREF color);
  // The drawn controls, back to front.
  void addWindowless(WindowlessView* view) { m_windowless.push_back(view); }
  void removeWindowless(WindowlessView* view);
  void addTimer(TimerDriver* timer) { m_timers[reinterpret_cast<UINT_PTR>(timer)] = timer; }
  void removeTimer(TimerDriver* timer) { m_timers.erase(reinterpret_cast<UINT_PTR>(timer)); }
  void setRightToLeft(bool v) { m_rightToLeft = v; }
  bool rightToLeft() const { return m_rightToLeft; }

  // The drawn control that lies in front at a point of the client area
  // (nullptr: none, the surface itself).
  WindowlessView* windowlessAt(POINT at) const;

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  // What lies under the drawn controls: the colour, and a picture box's own
  // picture.
  virtual void paintBackground(HDC dc, const RECT& client);
  // The mouse moved over the surface where no drawn control lies.
  virtual void bareMouseMove() {}

 private:
  void paint();
  void paintContent(HDC dc, const RECT& client);
  void mouse(UINT message, LPARAM lParam);

  COLORREF m_background = RGB(0xF0, 0xF0, 0xF0);
  bool m_rightToLeft = false;
  std::vector<WindowlessView*> m_windowless;
  std::map<UINT_PTR, TimerDriver*> m_timers;
  WindowlessView* m_pressed = nullptr;  // holds the mouse between press and release
  UINT m_pressedButton = 0;
  // The right button went down here where it has no use of its own: let
  // go, it asks for the context menu.
  bool m_rightFree = false;
  // A right press is moving the window (the system's move runs inside it).
  bool m_rightDrag = false;
};

// The view of a child window of Windows' own, found from its handle.
ControlView* viewOf(HWND child);
// True for a window of the program's own class (a main window, a dialog,
// a picture box), as against one of Windows' controls.
bool isSurface(HWND hwnd);

}  // namespace drivemend::gui_win32
