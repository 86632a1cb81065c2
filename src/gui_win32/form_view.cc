#include "drivemend/gui_win32/form_view.h"

#include <commctrl.h>

#include "drivemend/gui_win32/button_views.h"
#include "drivemend/gui_win32/drive_list_view.h"
#include "drivemend/gui_win32/label_view.h"
#include "drivemend/gui_win32/list_box_view.h"
#include "drivemend/gui_win32/look.h"
#include "drivemend/gui_win32/picture_box_view.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/gui_win32/text_box_view.h"
#include "drivemend/ui/file_list_box.h"
#include "drivemend/ui/list_box.h"

namespace drivemend::gui_win32 {

FormView::FormView(ui::Form& form, Surface& surface, const Scale& scale)
    : m_form(form), m_surface(surface), m_context{scale, form.font(), form.rightToLeft()} {
  m_surface.setRightToLeft(form.rightToLeft());
  m_observer = m_form.observe([this](ui::Change what) { apply(what); });
  for (ui::Change what : {ui::Change::Style, ui::Change::Text}) apply(what);
  build();
}

FormView::~FormView() {
  m_form.unobserve(m_observer);
  for (const auto& [control, id] : m_tipObservers) control->unobserve(id);
  m_timers.clear();
  // Front to back: what a picture box holds goes before the box.
  while (!m_views.empty()) m_views.pop_back();
  if (m_toolTips) DestroyWindow(m_toolTips);
}

ControlView* FormView::viewFor(const ui::Control& control) const {
  auto it = m_byControl.find(&control);
  return it == m_byControl.end() ? nullptr : it->second;
}

HWND FormView::windowOf(const ui::Control& control) const {
  ControlView* view = viewFor(control);
  if (!view) return nullptr;
  if (view->hwnd()) return view->hwnd();
  if (auto* drawn = dynamic_cast<WindowlessView*>(view)) return drawn->surface().hwnd();
  return nullptr;
}

TimerDriver* FormView::timerFor(const ui::Timer& timer) const {
  for (const auto& driver : m_timers)
    if (&driver->model() == &timer) return driver.get();
  return nullptr;
}

SIZE FormView::size() const { return {m_context.scale.x(m_form.width()), m_context.scale.y(m_form.height())}; }

bool FormView::isPictureBox(const ui::Picture& picture, const ui::Form& form) {
  if (picture.backColor().kind != ui::Color::Kind::Default) return true;
  for (const ui::Control* c : form.controls())
    if (c->container() == &picture) return true;
  return false;
}

Surface& FormView::surfaceFor(const ui::Control& control) {
  if (const ui::Control* container = control.container())
    if (auto it = m_surfaces.find(container); it != m_surfaces.end()) return *it->second;
  return m_surface;
}

void FormView::build() {
  for (ui::Control* control : m_form.controls()) {
    Surface& surface = surfaceFor(*control);
    if (auto* timer = dynamic_cast<ui::Timer*>(control)) {
      m_timers.push_back(std::make_unique<TimerDriver>(*timer, m_surface));
      continue;
    }
    std::unique_ptr<ControlView> view = create(*control, surface);
    if (!view) continue;
    if (auto* box = dynamic_cast<PictureBoxView*>(view.get())) m_surfaces[control] = &box->surface();
    m_byControl[control] = view.get();
    if (!control->toolTip().empty() && view->hwnd()) {
      showToolTip(*view, false);
      // The tip's text changes with the window's language.
      const ControlView* shown = view.get();
      const int id = control->observe([this, shown](ui::Change what) {
        if (what == ui::Change::Style) showToolTip(*shown, true);
      });
      m_tipObservers.emplace_back(control, id);
    }
    m_views.push_back(std::move(view));
  }
}

std::unique_ptr<ControlView> FormView::create(ui::Control& control, Surface& surface) {
  const ViewContext& c = m_context;
  HWND parent = surface.hwnd();
  if (auto* label = dynamic_cast<ui::Label*>(&control)) return std::make_unique<LabelView>(*label, c, surface);
  if (auto* box = dynamic_cast<ui::TextBox*>(&control)) return std::make_unique<TextBoxView>(*box, c, parent);
  if (auto* check = dynamic_cast<ui::CheckBox*>(&control)) return std::make_unique<CheckBoxView>(*check, c, parent);
  if (auto* button = dynamic_cast<ui::CommandButton*>(&control))
    return std::make_unique<ButtonView>(*button, c, parent);
  if (auto* picture = dynamic_cast<ui::Picture*>(&control)) {
    if (isPictureBox(*picture, m_form)) return std::make_unique<PictureBoxView>(*picture, c, parent);
    return std::make_unique<ImageView>(*picture, c, surface);
  }
  if (auto* list = dynamic_cast<ui::ListBox*>(&control))
    return std::make_unique<ListBoxView>(*list, ui::listAccess(*list), c, parent);
  if (auto* files = dynamic_cast<ui::FileListBox*>(&control))
    return std::make_unique<ListBoxView>(*files, ui::listAccess(*files), c, parent);
  if (auto* drives = dynamic_cast<ui::DriveListBox*>(&control))
    return std::make_unique<DriveListView>(*drives, c, parent);
  return nullptr;
}

namespace {

// A control takes the focus when it and every window it lies in are shown
// and enabled, and some of it lies inside the window (the editor's
// controls lie beyond the narrow window's edge until it widens).
bool reachable(HWND hwnd, HWND root) {
  for (HWND w = hwnd; w && w != root; w = GetParent(w))
    if (!IsWindowVisible(w) || !IsWindowEnabled(w)) return false;
  RECT place;
  RECT client;
  RECT shown;
  GetWindowRect(hwnd, &place);
  MapWindowPoints(nullptr, root, reinterpret_cast<POINT*>(&place), 2);
  GetClientRect(root, &client);
  return IntersectRect(&shown, &place, &client) != FALSE;
}

}  // namespace

bool FormView::tab(bool backwards) const {
  HWND root = m_surface.hwnd();
  HWND focus = GetFocus();
  if (focus != root && !IsChild(root, focus)) return false;
  std::vector<HWND> stops;
  for (const auto& view : m_views) {
    HWND hwnd = view->hwnd();
    if (hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) && reachable(hwnd, root)) stops.push_back(hwnd);
  }
  if (stops.empty()) return true;
  const auto n = static_cast<std::ptrdiff_t>(stops.size());
  std::ptrdiff_t at = -1;
  for (std::ptrdiff_t i = 0; i < n; ++i)
    if (stops[static_cast<std::size_t>(i)] == focus || IsChild(stops[static_cast<std::size_t>(i)], focus)) at = i;
  std::ptrdiff_t next = at < 0 ? (backwards ? n - 1 : 0) : (at + (backwards ? n - 1 : 1)) % n;
  HWND target = stops[static_cast<std::size_t>(next)];
  SetFocus(target);
  // A text box is entered with its text selected, as the dialog manager
  // does.
  if (dynamic_cast<TextBoxView*>(viewOf(target))) SendMessageW(target, EM_SETSEL, 0, -1);
  return true;
}

bool FormView::tabKey(const MSG& msg) const {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  return tab(GetKeyState(VK_SHIFT) < 0);
}

void FormView::showToolTip(const ControlView& view, bool added) {
  HWND target = view.hwnd();
  if (!target) return;
  if (!m_toolTips) {
    m_toolTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_surface.hwnd(),
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  std::wstring text = wide(view.control().toolTip());
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  if (readsRightToLeft(view.control().toolTip())) tool.uFlags |= TTF_RTLREADING;
  tool.hwnd = m_surface.hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(target);
  tool.lpszText = text.data();
  SendMessageW(m_toolTips, added ? TTM_SETTOOLINFOW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FormView::apply(ui::Change what) {
  switch (what) {
    case ui::Change::Text: SetWindowTextW(m_surface.hwnd(), wide(m_form.caption()).c_str()); break;
    case ui::Change::Style:
      m_context.windowFont = m_form.font();
      m_surface.setBackground(colorFor(m_form.backColor(), GetSysColor(COLOR_BTNFACE)));
      break;
    default: break;
  }
}

}  // namespace drivemend::gui_win32
