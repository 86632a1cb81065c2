#include "drivemend/gui_win32/text_box_view.h"

#include <algorithm>
#include <string>

#include "drivemend/gui_win32/look.h"
#include "drivemend/gui_win32/text.h"

namespace drivemend::gui_win32 {

namespace {

std::wstring windowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

TextBoxView::TextBoxView(ui::TextBox& box, const ViewContext& context, HWND parent)
    : WindowedView(box, context), m_box(box) {
  DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
  if (box.passwordChar() != '\0') style |= ES_PASSWORD;
  createWindow(L"EDIT", style, WS_EX_CLIENTEDGE, parent);
  // The box shows the model's own mask character, not the system's dot.
  if (box.passwordChar() != '\0')
    SendMessageW(hwnd(), EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(box.passwordChar())), 0);
  refresh();
}

std::string TextBoxView::text() const { return utf8(windowText(hwnd())); }

void TextBoxView::apply(ui::Change what) {
  applyWindow(what);
  if (what == ui::Change::Text) {
    const std::wstring text = wide(m_box.text());
    if (windowText(hwnd()) != text) SetWindowTextW(hwnd(), text.c_str());
  } else if (what == ui::Change::Style) {
    InvalidateRect(hwnd(), nullptr, TRUE);
  }
}

void TextBoxView::command(int code) {
  if (code == EN_CHANGE && !applying()) edited();
}

void TextBoxView::edited() {
  // A code-page box keeps what the code page can show; the box then shows
  // that too, with the caret where it was.
  const std::wstring typed = windowText(hwnd());
  DWORD caret = 0;
  SendMessageW(hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
  m_box.setText(utf8(typed));
  const std::wstring stored = wide(m_box.text());
  if (stored == typed) return;
  m_correction = Correction{stored, std::min<std::size_t>(caret, stored.size())};
  // In the middle of a key the box is still busy with its own text and
  // caret: the correction waits until the key is done.
  if (m_inKey == 0) correct();
}

void TextBoxView::correct() {
  if (!m_correction) return;
  const Correction c = *m_correction;
  m_correction.reset();
  if (windowText(hwnd()) != c.text) quietly([&] { SetWindowTextW(hwnd(), c.text.c_str()); });
  SendMessageW(hwnd(), EM_SETSEL, static_cast<WPARAM>(c.caret), static_cast<LPARAM>(c.caret));
}

bool TextBoxView::input(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_GETDLGCODE:
      // Enter is the box's own key, not the dialog's default button.
      if (lParam && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN && wParam == VK_RETURN) {
        result = original(message, wParam, lParam) | DLGC_WANTALLKEYS;
        return true;
      }
      return false;
    case WM_CHAR: {
      const int code = static_cast<int>(wParam);
      if (code != 0 && m_box.onKeyPress) m_box.onKeyPress(code);
      // Enter belongs to the key handler alone (a single-line box would
      // only beep at it).
      if (code == '\r') {
        result = 0;
        return true;
      }
      ++m_inKey;
      result = original(message, wParam, lParam);
      --m_inKey;
      correct();
      return true;
    }
    default: return false;
  }
}

HBRUSH TextBoxView::colors(HDC dc) {
  const ui::Color back = m_box.backColor();
  const ui::Color fore = m_box.foreColor();
  if (back.kind == ui::Color::Kind::Default && fore.kind == ui::Color::Kind::Default) return nullptr;
  const COLORREF backColor = colorFor(back, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, colorFor(fore, GetSysColor(COLOR_WINDOWTEXT)));
  SetBkColor(dc, backColor);
  return brushFor(backColor);
}

}  // namespace drivemend::gui_win32
