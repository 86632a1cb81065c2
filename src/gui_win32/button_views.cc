#include "drivemend/gui_win32/button_views.h"

#include <uxtheme.h>

#include "drivemend/gui_win32/look.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/ui/view_text.h"

namespace drivemend::gui_win32 {

std::wstring literalCaption(const std::string& caption) { return wide(ui::literalCaption(caption)); }

ButtonView::ButtonView(ui::CommandButton& button, const ViewContext& context, HWND parent)
    : WindowedView(button, context), m_button(button) {
  // Enter in a window never presses a button on its own: each window's
  // keys are its controls' business.
  createWindow(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, parent);
  refresh();
}

void ButtonView::apply(ui::Change what) {
  applyWindow(what);
  if (what == ui::Change::Text) SetWindowTextW(hwnd(), literalCaption(m_button.caption()).c_str());
}

void ButtonView::command(int code) {
  if (code == BN_CLICKED && !applying()) m_button.click();
}

CheckBoxView::CheckBoxView(ui::CheckBox& box, const ViewContext& context, HWND parent)
    : WindowedView(box, context), m_box(box) {
  // Not an automatic box: the model decides what it shows.
  createWindow(L"BUTTON", WS_TABSTOP | BS_3STATE, 0, parent);
  // A themed box writes its caption in the theme's colour whatever its
  // parent says; the window's white-on-green options need their own.
  if (box.foreColor().kind != ui::Color::Kind::Default) SetWindowTheme(hwnd(), L"", L"");
  refresh();
}

int CheckBoxView::shownState() const { return static_cast<int>(SendMessageW(hwnd(), BM_GETCHECK, 0, 0)); }

void CheckBoxView::apply(ui::Change what) {
  applyWindow(what);
  if (what == ui::Change::Text) {
    SetWindowTextW(hwnd(), literalCaption(m_box.caption()).c_str());
  } else if (what == ui::Change::Value) {
    const int value = m_box.value();
    const WPARAM state = value == 1 ? BST_CHECKED : value == 2 ? BST_INDETERMINATE : BST_UNCHECKED;
    SendMessageW(hwnd(), BM_SETCHECK, state, 0);
  } else if (what == ui::Change::Style) {
    InvalidateRect(hwnd(), nullptr, TRUE);
  }
}

void CheckBoxView::command(int code) {
  if (code != BN_CLICKED || applying()) return;
  m_box.setValue(shownState() == BST_CHECKED ? 0 : 1);
  // The model has the last word (its handler may have set it back).
  quietly([&] { apply(ui::Change::Value); });
}

HBRUSH CheckBoxView::colors(HDC dc) {
  const COLORREF back = colorFor(m_box.backColor(), GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, colorFor(m_box.foreColor(), GetSysColor(COLOR_BTNTEXT)));
  SetBkColor(dc, back);
  return brushFor(back);
}

}  // namespace drivemend::gui_win32
