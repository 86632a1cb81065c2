#include "drivemend/gui_win32/list_box_view.h"

#include <windowsx.h>

#include "drivemend/gui_win32/look.h"
#include "drivemend/gui_win32/text.h"

namespace drivemend::gui_win32 {

namespace {

// Posted to the list itself: tell the model the first visible row.
constexpr UINT kPushTop = WM_APP + 1;

}  // namespace

ListBoxView::ListBoxView(ui::Control& control, ui::ListAccess access, const ViewContext& context, HWND parent)
    : WindowedView(control, context), m_access(std::move(access)) {
  createWindow(L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS,
               WS_EX_CLIENTEDGE, parent);
  refresh();
}

int ListBoxView::count() const { return static_cast<int>(SendMessageW(hwnd(), LB_GETCOUNT, 0, 0)); }

std::string ListBoxView::row(int index) const {
  const LRESULT length = SendMessageW(hwnd(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(hwnd(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return utf8(text);
}

int ListBoxView::currentRow() const { return static_cast<int>(SendMessageW(hwnd(), LB_GETCURSEL, 0, 0)); }
int ListBoxView::topRow() const { return static_cast<int>(SendMessageW(hwnd(), LB_GETTOPINDEX, 0, 0)); }

POINT ListBoxView::rowCentre(int index) const {
  RECT r{};
  SendMessageW(hwnd(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void ListBoxView::apply(ui::Change what) {
  applyWindow(what);
  switch (what) {
    case ui::Change::Items:
      applyItems();
      applyIndex();
      applyTop();
      break;
    case ui::Change::Index:
      // One kind of change for both: the selection and the first row. Only
      // a first row the model itself moved is shown; one the list scrolled
      // to for a selection is on its way to the model.
      if (m_access.index() != currentRow()) applyIndex();
      if (m_access.top && m_access.top() != m_modelTop) applyTop();
      break;
    case ui::Change::Style: applyStyle(); break;
    default: break;
  }
}

void ListBoxView::applyItems() {
  const std::vector<std::string>& items = m_access.items();
  // Rows appended one by one (a list being filled) only add theirs.
  bool appended = m_shown.size() <= items.size();
  for (std::size_t i = 0; appended && i < m_shown.size(); ++i) appended = m_shown[i] == items[i];
  SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
  if (!appended) {
    SendMessageW(hwnd(), LB_RESETCONTENT, 0, 0);
    m_shown.clear();
  }
  for (std::size_t i = m_shown.size(); i < items.size(); ++i) {
    const std::wstring text = wide(items[i]);
    SendMessageW(hwnd(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    m_shown.push_back(items[i]);
  }
  SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void ListBoxView::applyIndex() {
  // Selecting a row scrolls it into view, as the model's list would; the
  // model then hears where the list stands.
  SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(m_access.index()), 0);
  if (m_access.top && m_access.top() != topRow()) pushTopLater();
}

void ListBoxView::applyTop() {
  if (!m_access.top) return;
  m_modelTop = m_access.top();
  SendMessageW(hwnd(), LB_SETTOPINDEX, static_cast<WPARAM>(m_modelTop), 0);
}

void ListBoxView::applyStyle() {
  InvalidateRect(hwnd(), nullptr, TRUE);
  const ui::Control& c = control();
  m_rowHeight = ui::listRowHeight(c, context().windowFont, context().scale, [this] {
    HDC dc = GetDC(hwnd());
    HGDIOBJ old = SelectObject(dc, font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
    return static_cast<int>(metrics.tmHeight);
  });
  // A new font sets the row height anew; ours comes after it.
  SendMessageW(hwnd(), LB_SETITEMHEIGHT, 0, m_rowHeight);
}

HBRUSH ListBoxView::colors(HDC dc) {
  const ui::Color back = control().backColor();
  const ui::Color fore = control().foreColor();
  if (back.kind == ui::Color::Kind::Default && fore.kind == ui::Color::Kind::Default) return nullptr;
  const COLORREF backColor = colorFor(back, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, colorFor(fore, GetSysColor(COLOR_WINDOWTEXT)));
  SetBkColor(dc, backColor);
  return brushFor(backColor);
}

void ListBoxView::command(int code) {
  // The keyboard moves the current row; the mouse goes through its own
  // handlers, and a mirrored model change must not come back.
  if (code == LBN_SELCHANGE && !applying()) m_access.select(currentRow());
}

void ListBoxView::pushTopLater() {
  if (m_pushPending) return;
  m_pushPending = true;
  PostMessageW(hwnd(), kPushTop, 0, 0);
}

void ListBoxView::pushTop() {
  m_pushPending = false;
  if (!m_access.top || !m_access.setTop || applying()) return;
  const int top = topRow();
  m_modelTop = top;
  if (top != m_access.top()) m_access.setTop(top);
}

int ListBoxView::rowAt(LPARAM lParam) const {
  const LRESULT hit = SendMessageW(hwnd(), LB_ITEMFROMPOINT, 0, lParam);
  // The high word says the point lies below the last row.
  if (HIWORD(hit) != 0) return -1;
  const int row = LOWORD(hit);
  return row < count() ? row : -1;
}

void ListBoxView::raise(const ui::Event* event) {
  if (event && *event) (*event)();
}

bool ListBoxView::input(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd());
      m_dragging = true;
      SetCapture(hwnd());
      const int row = rowAt(lParam);
      if (row >= 0) (m_access.press ? m_access.press : m_access.select)(row);
      raise(m_access.onMouseDown);
      return true;
    }
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      raise(m_access.onMouseDown);
      return true;
    case WM_MOUSEMOVE:
      if (m_dragging && (wParam & MK_LBUTTON)) {
        const int row = rowAt(lParam);
        if (row >= 0 && row != m_access.index()) m_access.select(row);
      }
      raise(m_access.onMouseMove);
      return true;
    case WM_LBUTTONUP:
      m_dragging = false;
      if (GetCapture() == hwnd()) ReleaseCapture();
      raise(m_access.onMouseUp);
      return true;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      raise(m_access.onMouseUp);
      return true;
    case WM_LBUTTONDBLCLK: {
      const int row = rowAt(lParam);
      if (row >= 0 && row != m_access.index()) m_access.select(row);
      raise(m_access.onDblClick);
      return true;
    }
    case WM_CAPTURECHANGED:
      m_dragging = false;
      return false;
    case WM_KEYDOWN:
      result = original(message, wParam, lParam);
      // The model heard of the row the key moved to, and may have refused
      // it (a drive that is not ready): what the model holds is what shows.
      quietly([&] { SendMessageW(hwnd(), LB_SETCURSEL, static_cast<WPARAM>(m_access.index()), 0); });
      pushTop();
      return true;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
      result = original(message, wParam, lParam);
      pushTop();
      return true;
    case kPushTop:
      pushTop();
      return true;
    default: return false;
  }
}

}  // namespace drivemend::gui_win32
