// "Check this PC" in the window's menu: there when the window has a host
// check (drivemend.exe gives it one), after the history and before the
// languages, and it runs the check; greyed while a scan runs.

#include <string>
#include <vector>

#include "drivemend/gui_win32/safety_menu.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/safety/session_journal.h"
#include "drivemend/ui/texts.h"
#include "win32_fixture.h"

namespace drivemend::test {
namespace {

// The popup menu of the thread, by its entries (and whether each is
// greyed); the entry that many places above the last is chosen when
// asked, else the menu is closed.
class ChoosingWatch {
 public:
  // fromLast: 1 chooses the last entry, 2 the one before it; 0 closes.
  explicit ChoosingWatch(int fromLast) : m_fromLast(fromLast) {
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
    if (s_watch->m_fromLast > 0) {
      for (int up = 0; up < s_watch->m_fromLast; ++up) PostMessageW(shown, WM_KEYDOWN, VK_UP, 0);
      PostMessageW(shown, WM_KEYDOWN, VK_RETURN, 0);
    } else {
      EndMenu();
    }
  }

  static inline ChoosingWatch* s_watch = nullptr;
  int m_fromLast;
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

TEST(HostCheckMenuTest, TheEntryComesBeforeTheLanguagesAndRunsTheCheck) {
  Win32Window g;
  g.load().setLanguage(ui::Language::English);
  safety::SessionJournal session{g.machine.platform(), nullptr};
  gui_win32::SafetyMenu menu(*g.window, g.machine.platform(), session, g.host);
  {
    ChoosingWatch watch(0);
    openWithTheMenuKey(*g.window);
    EXPECT_EQ((std::vector<std::string>{"Nothing to undo", "Show history", "Language"}), watch.entries);
  }
  int checks = 0;
  menu.setCheckPc([&] { ++checks; });
  ChoosingWatch watch(2);
  openWithTheMenuKey(*g.window);
  EXPECT_EQ((std::vector<std::string>{"Nothing to undo", "Show history", "Check this PC", "Language"}), watch.entries);
  EXPECT_EQ((std::vector<bool>{true, false, false, false}), watch.greyed);
  EXPECT_EQ(1, checks);
}

}  // namespace
}  // namespace drivemend::test
