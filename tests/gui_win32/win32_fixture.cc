#include "win32_fixture.h"

#include "drivemend/gui_win32/control_view.h"
#include "drivemend/gui_win32/text.h"

namespace drivemend::test {

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool pumpUntil(const std::function<bool()>& done, int milliseconds) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
  while (!done()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 50)), QS_ALLINPUT);
    pump();
  }
  return true;
}

std::wstring classOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::string textOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return gui_win32::utf8(text);
}

namespace {

struct ModalWatch {
  std::function<void(HWND)> fn;
  int tries = 0;
};
ModalWatch* g_watch = nullptr;

BOOL CALLBACK findModal(HWND hwnd, LPARAM found) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  const std::wstring name = classOf(hwnd);
  const bool box = name == L"#32770";
  const bool dialog = name == L"DrivemendSurface" && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  if (!box && !dialog) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

void CALLBACK watchTick(HWND, UINT, UINT_PTR id, DWORD) {
  if (!g_watch) {
    KillTimer(nullptr, id);
    return;
  }
  HWND modal = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findModal, reinterpret_cast<LPARAM>(&modal));
  if (!modal && ++g_watch->tries < 500) return;
  KillTimer(nullptr, id);
  std::unique_ptr<ModalWatch> watch(g_watch);
  g_watch = nullptr;
  if (modal) watch->fn(modal);
}

}  // namespace

void whenModalOpens(std::function<void(HWND)> fn) {
  delete g_watch;
  g_watch = new ModalWatch{std::move(fn)};
  SetTimer(nullptr, 0, 10, watchTick);
}

void later(std::function<void()> fn, int milliseconds) {
  static std::function<void()>* pending = nullptr;
  delete pending;
  pending = new std::function<void()>(std::move(fn));
  SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    std::function<void()>* run = pending;
    pending = nullptr;
    if (run) (*run)();
    delete run;
  });
}

void sendMouse(HWND hwnd, UINT message, POINT at, WPARAM held) {
  SendMessageW(hwnd, message, held, MAKELPARAM(at.x, at.y));
}

void clickAt(HWND hwnd, POINT at) {
  sendMouse(hwnd, WM_LBUTTONDOWN, at, MK_LBUTTON);
  sendMouse(hwnd, WM_LBUTTONUP, at, 0);
}

POINT centreOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void typeText(HWND hwnd, const std::string& text) {
  for (wchar_t c : gui_win32::wide(text)) SendMessageW(hwnd, WM_CHAR, c, 1);
}

Win32Window::Win32Window() : m_services(machine.platform()) {
  machine.addDrive('E');
  machine.folder("E:\\Photos");
  machine.file("E:\\Photos\\p.jpg", "jpeg");
  machine.folder("E:\\Music");
  machine.file("E:\\a.txt", "aaa");
  machine.file("E:\\b.txt", std::string(3000, 'b'));
  machine.file("E:\\c.lnk", "x");
}

Win32Window::~Win32Window() {
  window.reset();
  form.reset();
}

ui::frmMain& Win32Window::load(ui::Host* withHost, ui::AccessCodeCheck code, bool marker, gui_win32::Scale scale) {
  if (marker) machine.file("frmMain.log");
  form = std::make_unique<ui::frmMain>(m_services, withHost ? *withHost : host, std::move(code));
  form->Form_Load();
  window = std::make_unique<gui_win32::MainWindow>(*form, scale);
  window->show();
  pump();
  return *form;
}

RECT Win32Window::rectOf(const ui::Control& control) const {
  auto* drawn = dynamic_cast<gui_win32::WindowlessView*>(window->view().viewFor(control));
  EXPECT_NE(nullptr, drawn) << control.name();
  return drawn ? drawn->rect() : RECT{};
}

}  // namespace drivemend::test
