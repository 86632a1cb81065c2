// "Check this PC" in the window's menu: there when the window has a host
// check (drivemend.exe gives it one), last, and it runs the check; greyed
// while a scan runs.

#include <string>
#include <vector>

#include "drivemend/gui_win32/safety_menu.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/safety/session_journal.h"
#include "win32_fixture.h"

namespace drivemend::test {
namespace {

// The popup menu of the thread, by its entries (and whether each is
// greyed); the last entry is chosen when asked, else the menu is closed.
class ChoosingWatch {
 public:
  explicit ChoosingWatch(bool chooseLast) : m_chooseLast(chooseLast) {
    s_watch = this;
    m_timer = SetTimer(nullptr, 0, 10, tick);
  }
  ~ChoosingWatch() {
    KillTimer(nullptr, m_timer);
    s_watch = nullptr;
  }
  ChoosingWatch(const ChoosingWatch&) = delete;
  ChoosingWatch& operator=(const ChoosingWatch&) = delete;

  std::vector<std::string> entries;
  std::vector<bool> greyed;

 private:
  static BOOL CALLBACK findMenu(HWND hwnd, LPARAM found) {
    if (!IsWindowVisible(hwnd) || classOf(hwnd) != L"#32768") return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND shown = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findMenu, reinterpret_cast<LPARAM>(&shown));
    if (!shown || !s_watch || s_watch->m_done) return;
    s_watch->m_done = true;
    auto* menu = reinterpret_cast<HMENU>(SendMessageW(shown, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      wchar_t text[128] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
      s_watch->entries.push_back(gui_win32::utf8(text));
      s_watch->greyed.push_back((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
    }
    if (s_watch->m_chooseLast) {
      PostMessageW(shown, WM_KEYDOWN, VK_UP, 0);
      PostMessageW(shown, WM_KEYDOWN, VK_RETURN, 0);
    } else {
      EndMenu();
    }
  }

  static inline ChoosingWatch* s_watch = nullptr;
  bool m_chooseLast;
  bool m_done = false;
  UINT_PTR m_timer = 0;
};

void openWithTheMenuKey(gui_win32::MainWindow& window) {
  MSG msg{};
  msg.hwnd = window.hwnd();
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_APPS;
  window.menuKey(msg);
  pump();
  msg.message = WM_KEYUP;
  window.menuKey(msg);
  pump();
}

TEST(HostCheckMenuTest, TheEntryIsLastAndRunsTheCheck) {
  Win32Window g;
  g.load();
  safety::SessionJournal session{g.machine.platform(), nullptr};
  gui_win32::SafetyMenu menu(*g.window, g.machine.platform(), session, g.host);
  {
    ChoosingWatch watch(false);
    openWithTheMenuKey(*g.window);
    EXPECT_EQ((std::vector<std::string>{"Nothing to undo", "Show history"}), watch.entries);
  }
  int checks = 0;
  menu.setCheckPc([&] { ++checks; });
  ChoosingWatch watch(true);
  openWithTheMenuKey(*g.window);
  EXPECT_EQ((std::vector<std::string>{"Nothing to undo", "Show history", "Check this PC"}), watch.entries);
  EXPECT_EQ((std::vector<bool>{true, false, false}), watch.greyed);
  EXPECT_EQ(1, checks);
}

}  // namespace
}  // namespace drivemend::test
