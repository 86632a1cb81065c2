#include "drivemend/gui_win32/control_view.h"

#include <commctrl.h>

#include "drivemend/gui_win32/look.h"
#include "drivemend/gui_win32/window.h"

namespace drivemend::gui_win32 {

namespace {
constexpr wchar_t kViewProperty[] = L"drivemend.view";
}

ControlView::ControlView(ui::Control& control, const ViewContext& context) : m_control(control), m_context(context) {
  m_observer = m_control.observe([this](ui::Change what) { quietly([&] { apply(what); }); });
}

ControlView::~ControlView() { m_control.unobserve(m_observer); }

HFONT ControlView::font() const { return fontFor(m_control.font(), m_context.windowFont, m_context.scale); }

void ControlView::refresh() {
  for (ui::Change what : {ui::Change::Style, ui::Change::Geometry, ui::Change::Text, ui::Change::Items,
                          ui::Change::Index, ui::Change::Value, ui::Change::Picture, ui::Change::Visibility})
    quietly([&] { apply(what); });
}

WindowedView::~WindowedView() {
  if (!m_hwnd) return;
  RemoveWindowSubclass(m_hwnd, &WindowedView::subclassProc, 1);
  RemovePropW(m_hwnd, kViewProperty);
  if (m_owned) DestroyWindow(m_hwnd);
}

void WindowedView::createWindow(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent) {
  if (context().rightToLeft) exStyle |= WS_EX_RTLREADING;
  HWND made = CreateWindowExW(exStyle, className, L"", style | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  m_owned = true;
  adopt(made);
}

void WindowedView::adopt(HWND hwnd) {
  m_hwnd = hwnd;
  if (!m_hwnd) return;
  SetPropW(m_hwnd, kViewProperty, static_cast<ControlView*>(this));
  SetWindowSubclass(m_hwnd, &WindowedView::subclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
  // A later control lies in front of the earlier ones.
  SetWindowPos(m_hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT CALLBACK WindowedView::subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
  auto* self = reinterpret_cast<WindowedView*>(data);
  LRESULT result = 0;
  if (self->input(message, wParam, lParam, result)) return result;
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT WindowedView::original(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefSubclassProc(m_hwnd, message, wParam, lParam);
}

void WindowedView::applyWindow(ui::Change what) {
  if (!m_hwnd) return;
  switch (what) {
    case ui::Change::Geometry: {
      const RECT r = context().scale.rect(control().geometry());
      SetWindowPos(m_hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case ui::Change::Visibility: ShowWindow(m_hwnd, control().visible() ? SW_SHOWNA : SW_HIDE); break;
    case ui::Change::Style:
      EnableWindow(m_hwnd, control().enabled() ? TRUE : FALSE);
      SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font()), TRUE);
      break;
    default: break;
  }
}

WindowlessView::WindowlessView(ui::Control& control, const ViewContext& context, Surface& surface)
    : ControlView(control, context), m_surface(surface) {
  m_surface.addWindowless(this);
}

WindowlessView::~WindowlessView() { m_surface.removeWindowless(this); }

RECT WindowlessView::rect() const { return context().scale.rect(control().geometry()); }

void WindowlessView::repaint(ui::Change what) {
  if (!m_surface.hwnd()) return;
  if (what == ui::Change::Geometry) InvalidateRect(m_surface.hwnd(), &m_shown, FALSE);
  m_shown = rect();
  InvalidateRect(m_surface.hwnd(), &m_shown, FALSE);
}

}  // namespace drivemend::gui_win32
