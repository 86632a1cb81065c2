// The Win32 host: message boxes with the window's exact texts and titles
// (Kurdish ones read from the right), the access prompt and the
// renamed-folders window shown modally until they are unloaded, timers
// that keep ticking under a message box without a tick inside a tick, and
// the end of the program.

#include <string>
#include <vector>

#include "drivemend/gui_win32/form_dialog.h"
#include "drivemend/gui_win32/label_view.h"
#include "drivemend/gui_win32/list_box_view.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/gui_win32/win32_host.h"
#include "drivemend/ui/form2.h"
#include "drivemend/ui/form3.h"
#include "win32_fixture.h"

namespace drivemend::test {
namespace {

using gui_win32::FormDialog;
using gui_win32::Scale;
using gui_win32::Win32Host;

// The dialog object behind a modal window the host opened.
FormDialog* dialogOf(HWND hwnd) {
  return dynamic_cast<FormDialog*>(reinterpret_cast<gui_win32::Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
}

// A message box's text: the static control Windows gives the id 0xFFFF.
HWND promptOf(HWND box) { return GetDlgItem(box, 0xFFFF); }

struct BoxCase {
  const char* prompt;
  int buttons;
  const char* title;
  int press;  // IDOK, IDYES or IDNO
  int expected;
  bool rightToLeft;
};

TEST(Win32HostTest, MessageBoxesShowExactTextsTitlesAndButtons) {
  const BoxCase cases[] = {
      {"فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت", ui::msgbox::OkOnly, "تهواو", IDOK, ui::msgbox::Ok,
       true},
      {" Please select a File", ui::msgbox::OkOnly, "Error", IDOK, ui::msgbox::Ok, false},
      {" Are you sure delete (a <b>x</b>.lnk) File.", ui::msgbox::YesNo, " Delete File", IDYES, ui::msgbox::Yes,
       false},
      {" Are you sure Rename (x) File.", ui::msgbox::YesNo, " Rename File", IDNO, ui::msgbox::No, false},
      {" File & Found can not Add the File Name", ui::msgbox::OkOnly, "Add The File", IDOK, ui::msgbox::Ok, false},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.prompt);
    Win32Host host(Scale(96, 96));
    std::string text;
    std::string title;
    bool hasOk = false;
    bool hasYes = false;
    bool hasNo = false;
    whenModalOpens([&](HWND box) {
      EXPECT_EQ(L"#32770", classOf(box));
      text = textOf(promptOf(box));
      title = textOf(box);
      hasOk = GetDlgItem(box, IDOK) != nullptr;
      hasYes = GetDlgItem(box, IDYES) != nullptr;
      hasNo = GetDlgItem(box, IDNO) != nullptr;
      SendMessageW(GetDlgItem(box, c.press), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(c.expected, host.messageBox(c.prompt, c.buttons, c.title));
    // Wine writes an ampersand as it is; its prompt has no mnemonics.
    EXPECT_EQ(c.prompt, text);
    EXPECT_EQ(c.title, title);
    const bool yesNo = c.buttons == ui::msgbox::YesNo;
    EXPECT_EQ(!yesNo, hasOk);
    EXPECT_EQ(yesNo, hasYes);
    EXPECT_EQ(yesNo, hasNo);
    // A Kurdish message reads from the right, set against the right edge
    // (Wine shows neither: "Message boxes ignore MB_RIGHT and
    // MB_RTLREADING" in wine_differences.md).
    const UINT style = Win32Host::messageBoxStyle(c.prompt, c.buttons);
    EXPECT_EQ(c.rightToLeft, (style & MB_RTLREADING) != 0);
    EXPECT_EQ(c.rightToLeft, (style & MB_RIGHT) != 0);
    EXPECT_EQ(0u, style & MB_ICONMASK) << "no icon";
  }
}

// In a Kurdish or Arabic window every message written in its script reads
// from the right, one that starts with a date too; English stays as ever.
TEST(Win32HostTest, MessagesInTheWindowsRightToLeftLanguageReadFromTheRight) {
  struct Case {
    const char* prompt;
    bool languageRightToLeft;
    bool rightToLeft;
  };
  const Case cases[] = {
      {"2027-01-04 16:00 UTC  الفحص على E:", true, true},
      {"2027-01-04 16:00 UTC  الفحص على E:", false, false},
      {" Please select a File", true, false},
      {"Your files are repaired. You can use them again now.", false, false},
  };
  for (const Case& c : cases) {
    const UINT style = Win32Host::messageBoxStyle(c.prompt, ui::msgbox::OkOnly, c.languageRightToLeft);
    EXPECT_EQ(c.rightToLeft, (style & MB_RTLREADING) != 0) << c.prompt;
    EXPECT_EQ(c.rightToLeft, (style & MB_RIGHT) != 0) << c.prompt;
  }
}

TEST(Win32HostTest, TextsReadInTheDirectionOfTheirFirstLetter) {
  struct Case {
    const char* text;
    bool rightToLeft;
  };
  const Case cases[] = {
      {"تهواو", true},
      {"  12 فايل", true},
      {" Please select a File", false},
      {"E:\\كورد", false},
      {"", false},
      {"123 !", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rightToLeft, gui_win32::readsRightToLeft(c.text)) << c.text;
}

TEST(Win32HostTest, RenamedFoldersWindowReadsRightToLeftUntilItsCloseBox) {
  MemoryPlatform machine;
  Platform services = machine.platform();
  ui::Form3 form(services);
  form.List1.addItem("E:\\old?name");
  form.List1.addItem("E:\\second");
  form.List2.addItem("E:\\new1");
  form.List2.addItem("E:\\new2");
  Win32Host host(Scale(96, 96));

  bool checked = false;
  whenModalOpens([&](HWND hwnd) {
    FormDialog* dialog = dialogOf(hwnd);
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
    EXPECT_EQ(std::string(ui::text(ui::Text::RenamedTitle, ui::Language::Kurdish)), textOf(hwnd));
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(556, client.right);  // 8340 x 3810 twips of client area
    EXPECT_EQ(254, client.bottom);
    EXPECT_TRUE(dialog->hasCloseBox());
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_SYSMENU);
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_NE(0, SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
    auto* header = dialog->view().view<gui_win32::LabelView>(form.UniLabel1);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(std::string(ui::text(ui::Text::RenamedHeader, ui::Language::Kurdish)), header->model().caption());
    auto* old = dialog->view().view<gui_win32::ListBoxView>(form.List1);
    auto* fresh = dialog->view().view<gui_win32::ListBoxView>(form.List2);
    ASSERT_TRUE(old && fresh);
    // Mirrored: the old paths' list stands on the right.
    RECT oldAt;
    RECT freshAt;
    GetWindowRect(old->hwnd(), &oldAt);
    GetWindowRect(fresh->hwnd(), &freshAt);
    EXPECT_GT(oldAt.left, freshAt.left);
    EXPECT_EQ(2, fresh->count());
    // A press on a row of one list selects the same row of the other.
    clickAt(fresh->hwnd(), fresh->rowCentre(1));
    EXPECT_EQ(1, form.List1.listIndex());
    EXPECT_EQ(1, old->currentRow());
    // Escape closes it as its close box does.
    checked = true;
    PostMessageW(fresh->hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  host.showModal(form);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(form.unloaded());
}

TEST(Win32HostTest, AccessPromptEchoesStarsAndTakesEnterOnce) {
  ui::Form2 form;
  form.setLeft(15 * 100);
  form.setTop(15 * 80);
  std::vector<std::string> tried;
  form.onCodeEntered = [&](const std::string& typed) {
    tried.push_back(typed);
    if (typed != "123") return false;
    form.unload();
    return true;
  };
  Win32Host host(Scale(96, 96));
  bool stayedOpen = false;
  wchar_t mask = 0;
  whenModalOpens([&](HWND hwnd) {
    FormDialog* dialog = dialogOf(hwnd);
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(dialog->hasCloseBox());
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ("Password", textOf(hwnd));
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(100, r.left);
    EXPECT_EQ(80, r.top);
    HWND field = dialog->view().windowOf(form.Text1);
    ASSERT_NE(nullptr, field);
    mask = static_cast<wchar_t>(SendMessageW(field, EM_GETPASSWORDCHAR, 0, 0));
    SetFocus(field);
    typeText(field, "9\r");
    // Escape and the window's close leave a window without a close box
    // open: both go through its own loop.
    PostMessageW(field, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    later([&, hwnd, field] {
      stayedOpen = IsWindowVisible(hwnd) && !form.unloaded();
      typeText(field, "\b123\r");
    });
  });
  host.showModal(form);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(L'*', mask);
  EXPECT_EQ((std::vector<std::string>{"9", "123"}), tried);
  EXPECT_TRUE(form.unloaded());
}

// The whole way in, as a maintainer goes: the button, the prompt over the
// main window, the code, and the window widened to the editor.
TEST(Win32HostTest, MaintainerOpensTheEditorThroughThePrompt) {
  Win32Window g;
  Win32Host host(Scale(96, 96));
  ui::frmMain& f = g.load(&host, [](const std::string& typed) { return typed == "123"; }, true);
  host.setMainWindow(g.window->hwnd());
  ASSERT_TRUE(f.Command3.visible());
  POINT promptAt{};
  bool mainDisabled = false;
  whenModalOpens([&](HWND hwnd) {
    FormDialog* dialog = dialogOf(hwnd);
    ASSERT_NE(nullptr, dialog);
    RECT r;
    GetWindowRect(hwnd, &r);
    promptAt = {r.left, r.top};
    mainDisabled = !IsWindowEnabled(g.window->hwnd());
    HWND field = dialog->view().windowOf(dynamic_cast<ui::Form2&>(dialog->model()).Text1);
    typeText(field, "123\r");
  });
  RECT before;
  GetWindowRect(g.window->hwnd(), &before);
  SendMessageW(g.hwndOf(f.Command3), BM_CLICK, 0, 0);
  // The prompt stood 3200 and 2500 twips into the main window, which took
  // no input meanwhile and has it back now.
  EXPECT_EQ(before.left + 213, promptAt.x);
  EXPECT_EQ(before.top + 167, promptAt.y);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(IsWindowEnabled(g.window->hwnd()));
  EXPECT_EQ("Close", f.Command3.caption());
  RECT after;
  GetWindowRect(g.window->hwnd(), &after);
  EXPECT_EQ(807, after.right - after.left);
  EXPECT_EQ(before.left - 99, after.left);
  EXPECT_TRUE(IsWindowVisible(g.hwndOf(f.List4)));
  EXPECT_EQ(807 - 15, g.rectOf(f.Label2).left);
}

// The completion waits in a message box while the scan's timer keeps
// falling due: the box's own loop hands the timer its ticks, and the model
// drops them, so there is never a second completion.
TEST(Win32HostTest, AScanEndsInOneMessageBoxWhileItsTimerKeepsFallingDue) {
  struct CountingHost : Win32Host {
    using Win32Host::Win32Host;
    int boxes = 0;
    int messageBox(const std::string& prompt, int buttons, const std::string& title) override {
      ++boxes;
      return Win32Host::messageBox(prompt, buttons, title);
    }
  };
  Win32Window g;
  CountingHost host(Scale(96, 96));
  ui::frmMain& f = g.load(&host);
  host.setMainWindow(g.window->hwnd());
  std::string title;
  std::string text;
  bool tickRunning = false;
  int interval = 0;
  whenModalOpens([&](HWND box) {
    title = textOf(box);
    text = textOf(promptOf(box));
    // Let many of the timer's intervals pass under the box.
    later(
        [&, box] {
          tickRunning = f.Timer10.running();
          interval = f.Timer10.interval();
          SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        },
        300);
  });
  SendMessageW(g.hwndOf(f.Command1), BM_CLICK, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return f.Timer10.interval() == 0; }, 20000));
  EXPECT_EQ("تهواو", title);
  EXPECT_EQ("فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت", text);
  EXPECT_TRUE(tickRunning);
  EXPECT_EQ(10, interval);
  EXPECT_EQ(1, host.boxes);
}

TEST(Win32HostTest, EndingHidesTheWindowsAndShowsNothingAfter) {
  Win32Window g;
  Win32Host host(Scale(96, 96));
  g.load(&host);
  host.setMainWindow(g.window->hwnd());
  ASSERT_TRUE(IsWindowVisible(g.window->hwnd()));
  host.endProgram();
  EXPECT_TRUE(host.ended());
  EXPECT_FALSE(IsWindowVisible(g.window->hwnd()));
  // Nothing more is asked or shown: no box waits for an answer.
  EXPECT_EQ(ui::msgbox::No, host.messageBox("x", ui::msgbox::YesNo, "t"));
  EXPECT_EQ(ui::msgbox::Ok, host.messageBox("x", ui::msgbox::OkOnly, "t"));
  ui::Form2 form;
  host.showModal(form);
  EXPECT_FALSE(form.unloaded());
  // The program's loop would now end on the quit message; take it, so that
  // later tests have a thread without one.
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(Win32HostTest, AModalWindowLeavesItsLoopWhenTheProgramEnds) {
  // The program ends while the prompt is open (the window closed from the
  // task bar): the prompt's loop lets go, and the quit reaches the
  // program's own loop.
  ui::Form2 form;
  Win32Host host(Scale(96, 96));
  whenModalOpens([&](HWND) { host.endProgram(); });
  host.showModal(form);
  EXPECT_FALSE(form.unloaded());
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
}  // namespace drivemend::test
