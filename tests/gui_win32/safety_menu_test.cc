// Where the window's undo menu opens: a right-click where the right button
// has no use of its own (the status line, the labels, the skin, a picture
// box), and Shift+F10 or the menu key wherever the focus is. The title
// keeps its right button for dragging the window; the lists, the text
// boxes and the buttons keep theirs.

#include <string>
#include <vector>

#include "drivemend/gui_win32/list_box_view.h"
#include "drivemend/gui_win32/safety_menu.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/safety/session_journal.h"
#include "win32_fixture.h"

namespace drivemend::test {
namespace {

// Every popup menu of the thread that opens, by the texts of its entries;
// each is closed again at once from inside its own loop.
class MenuWatch {
 public:
  MenuWatch() {
    s_watch = this;
    m_timer = SetTimer(nullptr, 0, 10, tick);
  }
  ~MenuWatch() {
    KillTimer(nullptr, m_timer);
    s_watch = nullptr;
  }
  MenuWatch(const MenuWatch&) = delete;
  MenuWatch& operator=(const MenuWatch&) = delete;

  std::vector<std::vector<std::string>> opened;
  // The entries of each submenu, with whether each is checked.
  std::vector<std::vector<std::pair<std::string, bool>>> submenus;

 private:
  static BOOL CALLBACK findMenu(HWND hwnd, LPARAM found) {
    if (!IsWindowVisible(hwnd) || classOf(hwnd) != L"#32768") return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND shown = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findMenu, reinterpret_cast<LPARAM>(&shown));
    if (!shown || !s_watch) return;
    auto* menu = reinterpret_cast<HMENU>(SendMessageW(shown, MN_GETHMENU, 0, 0));
    std::vector<std::string> entries;
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      wchar_t text[128] = {};
      if (GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION) > 0)
        entries.push_back(gui_win32::utf8(text));
      HMENU inner = GetSubMenu(menu, i);
      if (!inner) continue;
      std::vector<std::pair<std::string, bool>> items;
      for (int j = 0; j < GetMenuItemCount(inner); ++j) {
        wchar_t name[128] = {};
        GetMenuStringW(inner, static_cast<UINT>(j), name, 128, MF_BYPOSITION);
        const bool checked = (GetMenuState(inner, static_cast<UINT>(j), MF_BYPOSITION) & MF_CHECKED) != 0;
        items.emplace_back(gui_win32::utf8(name), checked);
      }
      s_watch->submenus.push_back(items);
    }
    s_watch->opened.push_back(entries);
    EndMenu();
  }

  static inline MenuWatch* s_watch = nullptr;
  UINT_PTR m_timer = 0;
};

// The window speaks Kurdish unless told otherwise: so does its menu, whose
// last entry holds the languages.
const std::vector<std::string> kSafetyEntries{std::string(ui::text(ui::Text::NothingToUndo, ui::Language::Kurdish)),
                                              std::string(ui::text(ui::Text::ShowHistory, ui::Language::Kurdish)),
                                              std::string(ui::text(ui::Text::LanguageMenu, ui::Language::Kurdish))};

POINT middleOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void rightClick(HWND hwnd, POINT at) {
  sendMouse(hwnd, WM_RBUTTONDOWN, at, MK_RBUTTON);
  sendMouse(hwnd, WM_RBUTTONUP, at);
  pump();
}

void setShift(bool down) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// A key as the program's loop takes it from the queue.
bool loopTakes(gui_win32::MainWindow& window, HWND to, UINT message, WPARAM key) {
  MSG msg{};
  msg.hwnd = to;
  msg.message = message;
  msg.wParam = key;
  return window.menuKey(msg);
}

class SafetyMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = &g.load();
    menu = std::make_unique<gui_win32::SafetyMenu>(*g.window, g.machine.platform(), session, g.host);
  }
  void TearDown() override { menu.reset(); }

  Win32Window g;
  ui::frmMain* form = nullptr;
  safety::SessionJournal session{g.machine.platform(), nullptr};
  std::unique_ptr<gui_win32::SafetyMenu> menu;
  MenuWatch watch;
};

// The press hands the window to the system's move (see the views' drag
// test), which the right button's release ends; that release asks for no
// menu. Should it not end the move, a left button's release does, a
// second later, and the test fails.
HWND g_dragged = nullptr;
bool g_leftRescued = false;

TEST_F(SafetyMenuTest, RightDragOnTheTitleMovesTheWindowAndOpensNoMenu) {
  ui::frmMain& f = *form;
  HWND main = g.window->hwnd();
  const RECT title = g.rectOf(f.Label1);
  const POINT at{300, (title.top + title.bottom) / 2};
  RECT before;
  GetWindowRect(main, &before);
  POINT grab = at;
  ClientToScreen(main, &grab);
  SetCursorPos(grab.x, grab.y);
  bool moving = false;
  later([&] {
    moving = GetCapture() != nullptr;
    SetCursorPos(grab.x + 30, grab.y + 20);
    PostMessageW(main, WM_MOUSEMOVE, MK_RBUTTON, 0);
    later([&] { PostMessageW(main, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y)); });
  });
  g_dragged = main;
  g_leftRescued = false;
  const UINT_PTR rescue = SetTimer(nullptr, 0, 1000, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_leftRescued = true;
    PostMessageW(g_dragged, WM_LBUTTONUP, 0, 0);
  });
  sendMouse(main, WM_RBUTTONDOWN, at, MK_RBUTTON);
  KillTimer(nullptr, rescue);
  pump();
  EXPECT_TRUE(moving);
  EXPECT_FALSE(g_leftRescued) << "the right button's release did not end the move";
  RECT after;
  GetWindowRect(main, &after);
  EXPECT_TRUE(after.left != before.left || after.top != before.top);
  EXPECT_EQ(after.left * 15, f.left());
  EXPECT_TRUE(watch.opened.empty()) << watch.opened.front().front();
  // The move is over: the mouse moves on without the window.
  SetCursorPos(grab.x + 80, grab.y + 60);
  sendMouse(main, WM_MOUSEMOVE, POINT{at.x + 50, at.y + 40});
  pump();
  RECT later;
  GetWindowRect(main, &later);
  EXPECT_EQ(after.left, later.left);
  EXPECT_EQ(after.top, later.top);
}

TEST_F(SafetyMenuTest, RightClickOpensTheMenuOnlyWhereTheButtonIsFree) {
  ui::frmMain& f = *form;
  HWND main = g.window->hwnd();
  HWND panel = g.hwndOf(f.Picture2);
  ASSERT_NE(nullptr, panel);
  struct Case {
    const char* where;
    HWND hwnd;
    POINT at;
    bool opens;
  };
  const Case cases[] = {
      {"changed count (status line)", main, middleOf(g.rectOf(f.Label8)), true},
      {"virus count label", main, middleOf(g.rectOf(f.Label12)), true},
      {"banner", main, POINT{g.rectOf(f.Image6).left + 40, g.rectOf(f.Image6).top + 10}, true},
      {"skin beside the path field", main, POINT{300, 40}, true},
      {"a column's name in the drive panel", panel, middleOf(g.rectOf(f.Label3)), true},
      {"folder list", g.hwndOf(f.List1), centreOf(g.hwndOf(f.List1)), false},
      {"drive rows", g.hwndOf(f.List2), centreOf(g.hwndOf(f.List2)), false},
      {"Scan button", g.hwndOf(f.Command1), centreOf(g.hwndOf(f.Command1)), false},
      {"a tick box", g.hwndOf(f.Check2), centreOf(g.hwndOf(f.Check2)), false},
  };
  for (const Case& c : cases) {
    watch.opened.clear();
    RECT before;
    GetWindowRect(main, &before);
    rightClick(c.hwnd, c.at);
    if (c.opens) {
      ASSERT_EQ(1u, watch.opened.size()) << c.where;
      EXPECT_EQ(kSafetyEntries, watch.opened.front()) << c.where;
    } else {
      EXPECT_TRUE(watch.opened.empty()) << c.where;
    }
    RECT after;
    GetWindowRect(main, &after);
    EXPECT_EQ(before.left, after.left) << c.where;
  }
  // The path field keeps a menu of its own.
  watch.opened.clear();
  rightClick(g.hwndOf(f.Text1), centreOf(g.hwndOf(f.Text1)));
  ASSERT_EQ(1u, watch.opened.size());
  EXPECT_NE(kSafetyEntries, watch.opened.front());
}

// Shift+F10 and the menu key open it wherever the focus is, the path field
// too; F10 alone and other keys go on as ever.
TEST_F(SafetyMenuTest, KeysOpenTheMenuWhereverTheFocusIs) {
  ui::frmMain& f = *form;
  gui_win32::MainWindow& window = *g.window;
  struct Case {
    const ui::Control* focus;
    UINT message;
    WPARAM key;
    bool shift;
    bool opens;
  };
  const Case cases[] = {
      {&f.Text1, WM_KEYDOWN, VK_APPS, false, true},   {&f.Text1, WM_SYSKEYDOWN, VK_F10, true, true},
      {&f.List1, WM_KEYDOWN, VK_APPS, false, true},   {&f.List2, WM_SYSKEYDOWN, VK_F10, true, true},
      {&f.Command1, WM_KEYDOWN, VK_APPS, false, true}, {&f.List1, WM_SYSKEYDOWN, VK_F10, false, false},
      {&f.Text1, WM_KEYDOWN, VK_F9, true, false},
  };
  for (const Case& c : cases) {
    const std::string name = c.focus->name() + " key " + std::to_string(c.key) + (c.shift ? " with Shift" : "");
    watch.opened.clear();
    HWND focus = g.hwndOf(*c.focus);
    SetFocus(focus);
    setShift(c.shift);
    EXPECT_EQ(c.opens, loopTakes(window, focus, c.message, c.key)) << name;
    pump();
    // The key's release is taken with it, and opens nothing more.
    setShift(false);
    const UINT release = c.message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
    EXPECT_EQ(c.opens, loopTakes(window, focus, release, c.key)) << name;
    pump();
    if (c.opens) {
      ASSERT_EQ(1u, watch.opened.size()) << name;
      EXPECT_EQ(kSafetyEntries, watch.opened.front()) << name;
    } else {
      EXPECT_TRUE(watch.opened.empty()) << name;
    }
  }
  // The keyboard's WM_CONTEXTMENU that a control makes of Shift+F10 itself
  // (DefWindowProc) goes up to the window and opens the menu there too.
  watch.opened.clear();
  HWND folders = g.hwndOf(f.List1);
  SetFocus(folders);
  setShift(true);
  SendMessageW(folders, WM_SYSKEYDOWN, VK_F10, 0);
  setShift(false);
  pump();
  ASSERT_EQ(1u, watch.opened.size());
  EXPECT_EQ(kSafetyEntries, watch.opened.front());
}

// The menu speaks the window's language; its last entry lists the
// languages in their own names, the one spoken checked.
TEST_F(SafetyMenuTest, TheMenuSpeaksTheWindowsLanguageAndListsTheLanguages) {
  gui_win32::MainWindow& window = *g.window;
  for (ui::Language l : ui::kLanguages) {
    SCOPED_TRACE(std::string(ui::languageCode(l)));
    form->setLanguage(l);
    watch.opened.clear();
    watch.submenus.clear();
    HWND focus = g.hwndOf(form->List1);
    SetFocus(focus);
    EXPECT_TRUE(loopTakes(window, focus, WM_KEYDOWN, VK_APPS));
    pump();
    EXPECT_TRUE(loopTakes(window, focus, WM_KEYUP, VK_APPS));
    pump();
    ASSERT_EQ(1u, watch.opened.size());
    EXPECT_EQ((std::vector<std::string>{std::string(ui::text(ui::Text::NothingToUndo, l)),
                                        std::string(ui::text(ui::Text::ShowHistory, l)),
                                        std::string(ui::text(ui::Text::LanguageMenu, l))}),
              watch.opened.front());
    ASSERT_EQ(1u, watch.submenus.size());
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"کوردی", l == ui::Language::Kurdish},
                                                         {"English", l == ui::Language::English},
                                                         {"العربية", l == ui::Language::Arabic}}),
              watch.submenus.front());
  }
}

}  // namespace
}  // namespace drivemend::test
