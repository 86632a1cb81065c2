// What the user does on the Win32 views reaches the models: rows pressed
// and double-clicked, text typed, boxes ticked, buttons and labels
// clicked, mouse moves over the chrome, the window moved, minimized and
// closed.

#include <string>
#include <vector>

#include "drivemend/core/virus_list.h"
#include "drivemend/gui_win32/button_views.h"
#include "drivemend/gui_win32/drive_list_view.h"
#include "drivemend/gui_win32/label_view.h"
#include "drivemend/gui_win32/list_box_view.h"
#include "drivemend/gui_win32/text_box_view.h"
#include "win32_fixture.h"

namespace drivemend::test {
namespace {

using gui_win32::ListBoxView;
using gui_win32::TextBoxView;

int rowOf(const std::vector<std::string>& items, const std::string& text) {
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (items[i] == text) return i;
  return -1;
}

void pressRow(ListBoxView* list, int row) { clickAt(list->hwnd(), list->rowCentre(row)); }

POINT middleOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST(Win32ViewInput, PressingADriveRowSelectsThatDrive) {
  Win32Window g;
  g.machine.addDrive('F');
  g.machine.folder("F:\\OnF");
  ui::frmMain& f = g.load();
  ASSERT_EQ(2, f.List2.listCount());
  ListBoxView* drives = g.view<ListBoxView>(f.List2);
  ASSERT_EQ(2, drives->count());

  pressRow(drives, 1);
  EXPECT_EQ(1, f.List2.listIndex());
  // The drive row's own handlers ran: the size column follows, the folder
  // list now shows F:.
  EXPECT_EQ(1, f.List3.listIndex());
  ASSERT_FALSE(f.List1.items().empty());
  EXPECT_EQ("F:\\", f.List1.items()[0]);
  EXPECT_EQ("F:\\", g.view<ListBoxView>(f.List1)->row(0));
  EXPECT_EQ(1, g.view<ListBoxView>(f.List3)->currentRow());
}

TEST(Win32ViewInput, PressingAFolderShowsItsFilesAndTheirPath) {
  Win32Window g;
  ui::frmMain& f = g.load();
  const int photos = rowOf(f.List1.items(), "E:\\Photos");
  ASSERT_GE(photos, 0);
  pressRow(g.view<ListBoxView>(f.List1), photos);
  EXPECT_EQ(photos, f.List1.listIndex());
  EXPECT_EQ(std::vector<std::string>{"p.jpg"}, f.File1.items());
  EXPECT_EQ("E:\\Photos\\p.jpg", f.Text1.text());
  ListBoxView* files = g.view<ListBoxView>(f.File1);
  ASSERT_EQ(1, files->count());
  EXPECT_EQ("p.jpg", files->row(0));
  EXPECT_EQ("E:\\Photos\\p.jpg", g.view<TextBoxView>(f.Text1)->text());
}

TEST(Win32ViewInput, TheKeyboardMovesTheSelectedRow) {
  Win32Window g;
  ui::frmMain& f = g.load();
  ListBoxView* files = g.view<ListBoxView>(f.File1);
  ASSERT_EQ(0, f.File1.listIndex());
  SetFocus(files->hwnd());
  SendMessageW(files->hwnd(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(1, f.File1.listIndex());
  EXPECT_EQ(1, files->currentRow());
  EXPECT_EQ("E:\\" + f.File1.items()[1], f.Text1.text());
}

TEST(Win32ViewInput, DoubleClickOnAFileRunsTheFileListsDoubleClick) {
  Win32Window g;
  ui::frmMain& f = g.load();
  // With the editor's width the double-click appends the file to the list.
  f.setWidth(ui::frmMain::kWideWidth);
  const int before = f.List4.listCount();
  const int b = rowOf(f.File1.items(), "b.txt");
  ASSERT_GE(b, 0);
  ListBoxView* files = g.view<ListBoxView>(f.File1);
  const POINT at = files->rowCentre(b);
  clickAt(files->hwnd(), at);
  sendMouse(files->hwnd(), WM_LBUTTONDBLCLK, at, MK_LBUTTON);
  sendMouse(files->hwnd(), WM_LBUTTONUP, at);
  EXPECT_EQ(b, f.File1.listIndex());
  ASSERT_EQ(before + 1, f.List4.listCount());
  EXPECT_EQ("b.txt", f.List4.items().back());
  EXPECT_EQ("E:\\b.txt", f.Text1.text());
}

TEST(Win32ViewInput, TypingWritesThePathFieldWithEachKey) {
  Win32Window g;
  ui::frmMain& f = g.load();
  HWND field = g.hwndOf(f.Text1);
  SetWindowTextW(field, L"");
  std::vector<std::string> seen;
  f.Text1.onChange = [&] { seen.push_back(f.Text1.text()); };
  typeText(field, "E:\\");
  EXPECT_EQ("E:\\", f.Text1.text());
  EXPECT_EQ((std::vector<std::string>{"E", "E:", "E:\\"}), seen);
  typeText(field, "\b");
  EXPECT_EQ("E:", f.Text1.text());
  // Kurdish goes in as it is typed: the path field is a Unicode box.
  typeText(field, "\xDA\xB5");  // lam with small v
  EXPECT_EQ("E:\xDA\xB5", f.Text1.text());
}

TEST(Win32ViewInput, CodePageBoxKeepsWhatTheCodePageShows) {
  Win32Window g;
  ui::frmMain& f = g.load();
  f.setWidth(ui::frmMain::kWideWidth);
  HWND name = g.hwndOf(f.Text4);
  // Greek is outside windows-1256: the virus name box keeps "?" for it.
  typeText(name, "a\xCE\xBB" "b");
  EXPECT_EQ("a?b", f.Text4.text());
  EXPECT_EQ("a?b", g.view<TextBoxView>(f.Text4)->text());
}

TEST(Win32ViewInput, TickingABoxSetsItsValue) {
  Win32Window g;
  ui::frmMain& f = g.load();
  HWND box = g.hwndOf(f.Check6);
  int clicks = 0;
  f.Check6.onClick = [&] { ++clicks; };
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(1, f.Check6.value());
  EXPECT_EQ(BST_CHECKED, SendMessageW(box, BM_GETCHECK, 0, 0));
  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(0, f.Check6.value());
  EXPECT_EQ(2, clicks);
  EXPECT_EQ(1, f.Check5.value());
  EXPECT_EQ(32, f.AttributeMask());
  SendMessageW(g.hwndOf(f.Check3), BM_CLICK, 0, 0);
  EXPECT_EQ(2, f.AttributeMask());
}

TEST(Win32ViewInput, ABoxShowsWhatItsHandlerLeftInTheModel) {
  Win32Window g;
  ui::frmMain& f = g.load();
  // A handler that refuses the tick: the box shows the model, not the click.
  f.Check1.onClick = [&] { f.Check1.setValue(0); };
  SendMessageW(g.hwndOf(f.Check1), BM_CLICK, 0, 0);
  EXPECT_EQ(0, f.Check1.value());
  EXPECT_EQ(BST_UNCHECKED, SendMessageW(g.hwndOf(f.Check1), BM_GETCHECK, 0, 0));
}

TEST(Win32ViewInput, ScanButtonStartsAndStopsTheScan) {
  Win32Window g;
  ui::frmMain& f = g.load();
  HWND scan = g.hwndOf(f.Command1);
  SendMessageW(scan, BM_CLICK, 0, 0);
  EXPECT_EQ(10, f.Timer10.interval());
  EXPECT_EQ("Stop", textOf(scan));
  EXPECT_TRUE(IsWindowVisible(g.hwndOf(f.Picture3)));
  SendMessageW(scan, BM_CLICK, 0, 0);
  EXPECT_EQ(0, f.Timer10.interval());
  EXPECT_EQ("Scan", textOf(scan));
}

TEST(Win32ViewInput, AScanRunsToItsEndOnTheWindowsTimer) {
  Win32Window g;
  ui::frmMain& f = g.load();
  SendMessageW(g.hwndOf(f.Command1), BM_CLICK, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return f.Timer10.interval() == 0; }, 20000));
  // The shortcut in the root went; the completion's message was shown.
  EXPECT_FALSE(g.machine.exists("E:\\c.lnk"));
  ASSERT_FALSE(g.host.messages.empty());
  EXPECT_EQ("تهواو", g.host.messages.back().title);
}

// The chrome: the labels the window draws itself take the mouse.
TEST(Win32ViewInput, ClickOnXRunsTheCloseLabel) {
  Win32Window g;
  ui::frmMain& f = g.load();
  f.List4.setItems({"bad.exe"});
  f.List5.setItems({"12"});
  clickAt(g.window->hwnd(), middleOf(g.rectOf(f.Label2)));
  EXPECT_TRUE(g.host.ended);
  EXPECT_TRUE(f.ended());
  // The close label saves the virus list.
  const VirusList saved = LoadVirusList(g.machine, g.machine);
  ASSERT_EQ(1u, saved.names().size());
  EXPECT_EQ("bad.exe", saved.names()[0]);
}

TEST(Win32ViewInput, ClickOnMinusMinimizesAndARightClickDoesNothing) {
  Win32Window g;
  ui::frmMain& f = g.load();
  const POINT minus = middleOf(g.rectOf(f.Label17));
  HWND main = g.window->hwnd();
  sendMouse(main, WM_RBUTTONDOWN, minus, MK_RBUTTON);
  sendMouse(main, WM_RBUTTONUP, minus);
  EXPECT_EQ(ui::WindowState::Normal, f.windowState());
  // A press that leaves the label before it is let go is no click.
  sendMouse(main, WM_LBUTTONDOWN, minus, MK_LBUTTON);
  sendMouse(main, WM_LBUTTONUP, POINT{300, 200});
  EXPECT_EQ(ui::WindowState::Normal, f.windowState());
  clickAt(main, minus);
  EXPECT_EQ(ui::WindowState::Minimized, f.windowState());
  EXPECT_TRUE(IsIconic(main));
  // Restored from the task bar: the model hears it.
  ShowWindow(main, SW_RESTORE);
  EXPECT_EQ(ui::WindowState::Normal, f.windowState());
}

TEST(Win32ViewInput, WindowCloseUnloadsWithoutSaving) {
  Win32Window g;
  ui::frmMain& f = g.load();
  f.List4.setItems({"bad.exe"});
  f.List5.setItems({"12"});
  SendMessageW(g.window->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(g.host.ended);
  EXPECT_TRUE(IsWindow(g.window->hwnd())) << "the window stays until the program lets go of it";
  EXPECT_FALSE(g.machine.exists(std::string(MemoryPlatform::kProgramFolder) + "\\VS\\VS.exe"));
}

TEST(Win32ViewInput, MouseMovesSetTheHoverBorders) {
  Win32Window g;
  ui::frmMain& f = g.load();
  HWND main = g.window->hwnd();
  auto moveOver = [&](const ui::Control& c) {
    HWND own = g.window->view().view<gui_win32::WindowlessView>(c) ? main : g.hwndOf(c);
    const POINT at = own == main ? middleOf(g.rectOf(c)) : centreOf(own);
    // A windowed control takes moves over it for itself.
    if (own == main) sendMouse(main, WM_MOUSEMOVE, at);
    else sendMouse(own, WM_MOUSEMOVE, at);
  };
  struct Step {
    const ui::Control* over;
    int minus;
    int close;
  };
  // From "-" to "X", onto the folder list and a button (nothing changes),
  // then the title clears both.
  const Step steps[] = {{&f.Label17, 1, 0}, {&f.Label2, 0, 1}, {&f.List1, 0, 1},
                        {&f.Command2, 0, 1}, {&f.Label1, 0, 0}, {&f.Label2, 0, 1}};
  for (const Step& step : steps) {
    moveOver(*step.over);
    EXPECT_EQ(step.minus, f.Label17.borderStyle()) << step.over->name();
    EXPECT_EQ(step.close, f.Label2.borderStyle()) << step.over->name();
  }
  sendMouse(main, WM_MOUSEMOVE, POINT{300, 35});  // bare skin
  EXPECT_EQ(0, f.Label2.borderStyle());
}

TEST(Win32ViewInput, DriveRowsTakePressMoveAndReleaseOfAnyButton) {
  Win32Window g;
  ui::frmMain& f = g.load();
  ListBoxView* drives = g.view<ListBoxView>(f.List2);
  int downs = 0;
  int moves = 0;
  int ups = 0;
  f.List2.onMouseDown = [&] { ++downs; };
  f.List2.onMouseMove = [&] { ++moves; };
  f.List2.onMouseUp = [&] { ++ups; };
  const POINT at = drives->rowCentre(0);
  sendMouse(drives->hwnd(), WM_RBUTTONDOWN, at, MK_RBUTTON);
  sendMouse(drives->hwnd(), WM_MOUSEMOVE, POINT{at.x + 3, at.y}, MK_RBUTTON);
  sendMouse(drives->hwnd(), WM_RBUTTONUP, at);
  EXPECT_EQ(1, downs);
  EXPECT_EQ(1, moves);
  EXPECT_EQ(1, ups);
}

// The editor's two columns: a press on a size selects the name beside it,
// scrolling the sizes scrolls the names.
TEST(Win32ViewInput, SizeColumnPressAndScrollReachTheNameColumn) {
  Win32Window g;
  ui::frmMain& f = g.load();
  std::vector<std::string> names;
  std::vector<std::string> sizes;
  for (int i = 0; i < 80; ++i) {
    names.push_back("v" + std::to_string(i));
    sizes.push_back(std::to_string(i * 2));
  }
  f.List4.setItems(names);
  f.List5.setItems(sizes);
  f.setWidth(ui::frmMain::kWideWidth);
  f.List4.setVisible(true);
  f.List5.setVisible(true);
  ListBoxView* sizeList = g.view<ListBoxView>(f.List5);

  pressRow(sizeList, 2);
  EXPECT_EQ(2, f.List5.listIndex());
  EXPECT_EQ(2, f.List4.listIndex());
  EXPECT_EQ("v2", f.Text4.text());
  EXPECT_EQ("4", f.Text5.text());
  EXPECT_EQ("2", f.Label13.caption());

  SendMessageW(sizeList->hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
  EXPECT_EQ(30, sizeList->topRow());
  EXPECT_EQ(30, f.List5.topIndex());
  EXPECT_EQ(30, f.List4.topIndex());
  EXPECT_EQ(30, g.view<ListBoxView>(f.List4)->topRow());
  // Scrolling the names leaves the sizes where they are.
  SendMessageW(g.hwndOf(f.List4), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
  EXPECT_EQ(10, f.List4.topIndex());
  EXPECT_EQ(30, f.List5.topIndex());
}

TEST(Win32ViewInput, PickingADriveInTheDriveListAsksTheModelWhichRefusesOneNotReady) {
  Win32Window g;
  g.machine.addDrive('F');
  g.machine.addDrive('G', drive_type::Removable, {}, false);
  ui::frmMain& f = g.load();
  HWND drives = g.hwndOf(f.Drive1);
  auto* view = g.view<gui_win32::DriveListView>(f.Drive1);
  ASSERT_EQ(3, view->count());
  auto pick = [&](int row) {
    SendMessageW(drives, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(GetParent(drives), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(drives), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(drives));
  };
  struct Step {
    int row;
    const char* drive;  // the model's current drive afterwards
    int shown;          // the row the list shows afterwards
  };
  const Step steps[] = {{1, "f:", 1}, {2, "f:", 1}, {0, "e:", 0}};
  for (const Step& step : steps) {
    pick(step.row);
    EXPECT_EQ(step.drive, f.Drive1.drive()) << "row " << step.row;
    EXPECT_EQ(step.shown, view->currentRow()) << "row " << step.row;
  }
}

// A press on the title, with either button, hands the window to the
// system's move, which follows the mouse until the button is let go; the
// model learns where the window went. (Where exactly it goes depends on
// the cursor positions Wine gives the loop's posted messages, not on us.)
TEST(Win32ViewInput, TitleDragMovesTheWindowWithAnyButton) {
  Win32Window g;
  ui::frmMain& f = g.load();
  HWND main = g.window->hwnd();
  const RECT title = g.rectOf(f.Label1);
  const POINT at{300, (title.top + title.bottom) / 2};
  for (UINT press : {WM_RBUTTONDOWN, WM_LBUTTONDOWN}) {
    RECT before;
    GetWindowRect(main, &before);
    POINT grab = at;
    ClientToScreen(main, &grab);
    SetCursorPos(grab.x, grab.y);
    // The system's move runs its own loop: the mouse moves and lets go
    // from inside it.
    bool moving = false;
    later([&] {
      moving = GetCapture() != nullptr;
      SetCursorPos(grab.x + 30, grab.y + 20);
      PostMessageW(main, WM_MOUSEMOVE, MK_LBUTTON, 0);
      later([&] { PostMessageW(main, WM_LBUTTONUP, 0, 0); });
    });
    sendMouse(main, press, at, press == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
    pump();
    EXPECT_TRUE(moving) << press;
    RECT after;
    GetWindowRect(main, &after);
    EXPECT_TRUE(after.left != before.left || after.top != before.top) << press;
    EXPECT_EQ(after.left * 15, f.left()) << press;
    EXPECT_EQ(after.top * 15, f.top()) << press;
    // The press was no click: the labels' states are as they were.
    EXPECT_EQ(ui::WindowState::Normal, f.windowState());
  }
}

// Tab goes through the controls in the order the window lists them (not
// Windows' stacking order, which puts the later ones first), past hidden
// ones and those in the disabled box of the drive sizes, and round.
TEST(Win32ViewInput, TabMovesThroughTheControlsInTheirOrder) {
  Win32Window g;
  ui::frmMain& f = g.load();
  const gui_win32::FormView& view = g.window->view();
  struct Step {
    const ui::Control* from;
    bool backwards;
    const ui::Control* to;
  };
  const Step steps[] = {
      {&f.Check2, false, &f.Check3},
      {&f.Check6, false, &f.Text1},
      {&f.Text1, false, &f.Command2},
      {&f.Command2, true, &f.Text1},
      {&f.Command1, false, &f.List2},  // into the panel
      {&f.List2, false, &f.File1},     // past the sizes in their disabled box
      {&f.File1, false, &f.List1},
      {&f.List1, false, &f.Check2},    // past the hidden and the editor's: round
      {&f.Check2, true, &f.List1},
  };
  for (const Step& step : steps) {
    SetFocus(g.hwndOf(*step.from));
    ASSERT_EQ(g.hwndOf(*step.from), GetFocus()) << step.from->name();
    EXPECT_TRUE(view.tab(step.backwards));
    EXPECT_EQ(g.hwndOf(*step.to), GetFocus()) << step.from->name() << (step.backwards ? " back" : "");
  }
  // The editor's controls take their turn once the window is wide.
  f.setWidth(ui::frmMain::kWideWidth);
  SetFocus(g.hwndOf(f.List1));
  EXPECT_TRUE(view.tab(false));
  EXPECT_EQ(g.hwndOf(f.List4), GetFocus());
}

TEST(Win32ViewInput, TheModelFollowsWhereTheUserMovesTheWindow) {
  Win32Window g;
  ui::frmMain& f = g.load();
  RECT r;
  GetWindowRect(g.window->hwnd(), &r);
  SetWindowPos(g.window->hwnd(), nullptr, r.left + 30, r.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ((r.left + 30) * 15, f.left());
  EXPECT_EQ((r.top + 20) * 15, f.top());
}

}  // namespace
}  // namespace drivemend::test
