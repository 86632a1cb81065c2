// What the models say shows in the Win32 views: captions, texts, rows, the
// selected and first visible rows, visibility, the window's size and title,
// timers, colours, and the twips-to-pixels conversion.

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "drivemend/gui_win32/button_views.h"
#include "drivemend/gui_win32/label_view.h"
#include "drivemend/gui_win32/list_box_view.h"
#include "drivemend/gui_win32/text.h"
#include "drivemend/gui_win32/text_box_view.h"
#include "win32_fixture.h"

namespace drivemend::test {
namespace {

using gui_win32::ButtonView;
using gui_win32::CheckBoxView;
using gui_win32::LabelView;
using gui_win32::ListBoxView;
using gui_win32::TextBoxView;

SIZE clientSize(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

RECT placeIn(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::vector<std::string> rows(const ListBoxView* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->row(i));
  return out;
}

// The colour a window shows at a point of its client area, as painted.
COLORREF pixelAt(HWND hwnd, POINT at) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, at.x, at.y);
  ReleaseDC(hwnd, dc);
  return c;
}

TEST(Win32WindowBinding, WindowTakesItsSizeTitleAndWidthsFromTheModel) {
  Win32Window g;
  ui::frmMain& f = g.load();
  HWND main = g.window->hwnd();
  EXPECT_EQ(0, GetWindowLongPtrW(main, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME)) << "no frame, no title bar";
  EXPECT_EQ(610, clientSize(main).cx);  // 9150 x 7245 twips
  EXPECT_EQ(483, clientSize(main).cy);
  EXPECT_EQ(std::string(ui::text(ui::Text::Title, ui::Language::Kurdish)), textOf(main));

  f.setWidth(ui::frmMain::kWideWidth);
  EXPECT_EQ(807, clientSize(main).cx);
  f.setWidth(ui::frmMain::kNormalWidth);
  EXPECT_EQ(610, clientSize(main).cx);

  f.setCaption("another title");
  EXPECT_EQ("another title", textOf(main));
}

// The folder list's tip, and the window's title, follow the window's
// language.
TEST(Win32WindowBinding, TheTitleAndTheFolderListsTipFollowTheLanguage) {
  Win32Window g;
  ui::frmMain& f = g.load();
  HWND tips = g.window->view().toolTips();
  ASSERT_NE(nullptr, tips);
  const auto tipOfFolderList = [&] {
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = g.window->hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(g.hwndOf(f.List1));
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return gui_win32::utf8(text);
  };
  EXPECT_EQ(std::string(ui::text(ui::Text::FolderListHint, ui::Language::Kurdish)), tipOfFolderList());
  for (ui::Language language : {ui::Language::English, ui::Language::Arabic}) {
    f.setLanguage(language);
    EXPECT_EQ(std::string(ui::text(ui::Text::FolderListHint, language)), tipOfFolderList());
    EXPECT_EQ(std::string(ui::text(ui::Text::Title, language)), textOf(g.window->hwnd()));
  }
}

TEST(Win32WindowBinding, WindowOpensCentredAndTheModelKnowsWhere) {
  Win32Window g;
  ui::frmMain& f = g.load();
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT r;
  GetWindowRect(g.window->hwnd(), &r);
  EXPECT_LE(std::abs((r.left + r.right) / 2 - (work.left + work.right) / 2), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - (work.top + work.bottom) / 2), 1);
  EXPECT_EQ(r.left * 15, f.left());
  EXPECT_EQ(r.top * 15, f.top());
  // The editor moves the window by its model.
  f.setLeft(f.left() - 1485);
  GetWindowRect(g.window->hwnd(), &r);
  EXPECT_EQ(f.left() / 15, r.left);
}

TEST(Win32WindowBinding, ControlsShowCaptionsTextsValuesAndVisibility) {
  Win32Window g;
  ui::frmMain& f = g.load();
  // What start-up left in the path field shows.
  EXPECT_EQ(f.Text1.text(), g.view<TextBoxView>(f.Text1)->text());
  EXPECT_EQ("Scan", textOf(g.hwndOf(f.Command1)));

  f.Command1.setCaption("Stop");
  EXPECT_EQ("Stop", textOf(g.hwndOf(f.Command1)));
  f.Text1.setText("E:\\Music");
  EXPECT_EQ("E:\\Music", g.view<TextBoxView>(f.Text1)->text());
  f.Check6.setValue(1);
  EXPECT_EQ(BST_CHECKED, g.view<CheckBoxView>(f.Check6)->shownState());
  f.Check6.setValue(0);
  EXPECT_EQ(BST_UNCHECKED, g.view<CheckBoxView>(f.Check6)->shownState());
  EXPECT_EQ("Delete File Shortcut", textOf(g.hwndOf(f.Check5)));
  EXPECT_EQ(BST_CHECKED, g.view<CheckBoxView>(f.Check5)->shownState());

  HWND wait = g.hwndOf(f.Picture3);
  EXPECT_FALSE(IsWindowVisible(wait));
  f.Picture3.setVisible(true);
  EXPECT_TRUE(IsWindowVisible(wait));

  // Hidden state holders stay hidden.
  EXPECT_FALSE(IsWindowVisible(g.hwndOf(f.Text2)));
  EXPECT_FALSE(IsWindowVisible(g.hwndOf(f.Drive1)));
  EXPECT_FALSE(IsWindowVisible(g.hwndOf(f.Command3)));
}

TEST(Win32WindowBinding, AnAmpersandInACaptionIsShownAsItself) {
  EXPECT_EQ(L"Fish && Chips", gui_win32::literalCaption("Fish & Chips"));
  EXPECT_EQ(L"Scan", gui_win32::literalCaption("Scan"));
}

TEST(Win32WindowBinding, ListsShowRowsSelectionAndFirstVisibleRow) {
  Win32Window g;
  ui::frmMain& f = g.load();
  EXPECT_EQ(f.List2.items(), rows(g.view<ListBoxView>(f.List2)));
  EXPECT_EQ(f.List1.items(), rows(g.view<ListBoxView>(f.List1)));
  EXPECT_EQ(f.File1.items(), rows(g.view<ListBoxView>(f.File1)));
  EXPECT_EQ(0, g.view<ListBoxView>(f.File1)->currentRow());
  EXPECT_EQ(0, g.view<ListBoxView>(f.List2)->currentRow());

  // The editor's lists, shown and filled from code.
  f.setWidth(ui::frmMain::kWideWidth);
  f.List4.setVisible(true);
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("virus" + std::to_string(i) + ".exe");
  f.List4.setItems(names);
  ListBoxView* list4 = g.view<ListBoxView>(f.List4);
  EXPECT_EQ(60, list4->count());
  EXPECT_EQ(-1, list4->currentRow());
  ASSERT_TRUE(f.List4.setListIndex(3));
  EXPECT_EQ(3, list4->currentRow());
  ASSERT_TRUE(f.List4.setTopIndex(20));
  EXPECT_EQ(20, list4->topRow());
  ASSERT_TRUE(f.List4.removeItem(3));
  EXPECT_EQ(59, list4->count());
  EXPECT_EQ("virus4.exe", list4->row(3));
  EXPECT_EQ(-1, list4->currentRow());
  f.List4.addItem("last.exe");
  EXPECT_EQ("last.exe", list4->row(59));
}

TEST(Win32WindowBinding, TheSelectedRowIsInViewAndTheModelHearsWhereTheListStands) {
  Win32Window g;
  ui::frmMain& f = g.load();
  f.setWidth(ui::frmMain::kWideWidth);
  f.List4.setVisible(true);
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("virus" + std::to_string(i) + ".exe");
  f.List4.setItems(names);
  ListBoxView* list4 = g.view<ListBoxView>(f.List4);
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(f.List4.setListIndex(i));
  pump();
  EXPECT_EQ(59, list4->currentRow());
  EXPECT_GT(list4->topRow(), 0);
  EXPECT_EQ(list4->topRow(), f.List4.topIndex());
  ASSERT_TRUE(f.List4.setListIndex(2));
  pump();
  EXPECT_LE(list4->topRow(), 2);
  EXPECT_EQ(list4->topRow(), f.List4.topIndex());
}

TEST(Win32WindowBinding, MirroringAChangeRaisesNoModelEvent) {
  Win32Window g;
  ui::frmMain& f = g.load();
  int clicks = 0;
  int changes = 0;
  int scrolls = 0;
  f.List4.onClick = [&] { ++clicks; };
  f.List4.onScroll = [&] { ++scrolls; };
  f.Text4.onChange = [&] { ++changes; };
  f.List4.setItems({"a", "b", "c"});
  ASSERT_TRUE(f.List4.setListIndex(1));
  f.Text4.setText("x");
  // Rows replaced under a selection: the list is rebuilt, and the rebuild
  // must not hand an empty selection back to the model.
  ASSERT_TRUE(f.List4.setItem(0, "z"));
  pump();
  EXPECT_EQ(1, f.List4.listIndex());
  // Exactly the events the model raised itself.
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(1, changes);
  EXPECT_EQ(0, scrolls);
}

TEST(Win32WindowBinding, TimersRunWhileTheirIntervalIsAboveZero) {
  Win32Window g;
  ui::frmMain& f = g.load();
  const gui_win32::FormView& view = g.window->view();
  ASSERT_EQ(3u, view.timers().size());
  ASSERT_NE(nullptr, view.timerFor(f.Timer10));
  EXPECT_TRUE(view.timerFor(f.Timer2)->active());
  EXPECT_EQ(1000, view.timerFor(f.Timer2)->interval());
  EXPECT_FALSE(view.timerFor(f.Timer10)->active());
  f.Timer10.setInterval(10);
  EXPECT_TRUE(view.timerFor(f.Timer10)->active());
  EXPECT_EQ(10, view.timerFor(f.Timer10)->interval());
  f.Timer10.setInterval(0);
  EXPECT_FALSE(view.timerFor(f.Timer10)->active());

  // A running timer ticks its model: the glyph timer clears the glyph.
  f.Label7.setCaption("P");
  f.Timer1.setInterval(20);
  EXPECT_TRUE(pumpUntil([&] { return f.Label7.caption().empty(); }));
  EXPECT_EQ(0, f.Timer1.interval());
  EXPECT_FALSE(view.timerFor(f.Timer1)->active());
}

TEST(Win32WindowBinding, PlacesAreTwipsAtTheScreensResolution) {
  Win32Window g;
  ui::frmMain& f = g.load(nullptr, {}, false, gui_win32::Scale(144, 144));  // 10 twips a pixel
  EXPECT_EQ(915, clientSize(g.window->hwnd()).cx);
  EXPECT_EQ(725, clientSize(g.window->hwnd()).cy);
  HWND panel = g.hwndOf(f.Picture2);
  EXPECT_TRUE(sameRect(RECT{12, 156, 902, 635}, placeIn(panel)));
  EXPECT_EQ(-72, g.rectOf(f.Label1).left);
  // Controls in a container are placed in it.
  HWND sizes = g.hwndOf(f.List3);
  EXPECT_EQ(g.hwndOf(f.Picture4), GetParent(sizes));
  EXPECT_TRUE(sameRect(RECT{0, 0, 134, 455}, placeIn(sizes)));
  EXPECT_EQ(panel, GetParent(g.hwndOf(f.File1)));
  EXPECT_TRUE(sameRect(RECT{648, 24, 890, 482}, placeIn(g.hwndOf(f.File1))));
  // The drive icons are drawn by their column, the labels by the panel.
  EXPECT_EQ(g.hwndOf(f.Picture1), g.hwndOf(*f.Im[0]));
  EXPECT_EQ(panel, g.hwndOf(f.Label3));
}

TEST(Win32WindowBinding, LaterControlsLieInFront) {
  Win32Window g;
  ui::frmMain& f = g.load();
  HWND main = g.window->hwnd();
  auto frontAt = [&](HWND parent, POINT at) { return ChildWindowFromPointEx(parent, at, CWP_SKIPINVISIBLE); };
  auto centreIn = [&](const ui::Control& c, HWND parent) {
    HWND w = g.hwndOf(c);
    POINT p = centreOf(w);
    MapWindowPoints(w, parent, &p, 1);
    return p;
  };
  // The folder list in front of the panel it lies over; the icon column
  // and the sizes' box in front of the drive rows.
  EXPECT_EQ(g.hwndOf(f.List1), frontAt(main, centreIn(f.List1, main)));
  HWND panel = g.hwndOf(f.Picture2);
  EXPECT_EQ(g.hwndOf(f.Picture1), frontAt(panel, centreIn(f.Picture1, panel)));
  // The please-wait notice, when shown, in front of the folder list.
  f.Picture3.setVisible(true);
  EXPECT_EQ(g.hwndOf(f.Picture3), frontAt(main, centreIn(f.Picture3, main)));
  // Of the drawn controls the later lies in front: the title over the skin.
  const RECT title = g.rectOf(f.Label1);
  EXPECT_EQ(g.window->view().viewFor(f.Label1),
            g.window->windowlessAt(POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2}));
  EXPECT_EQ(g.window->view().viewFor(f.Image7), g.window->windowlessAt(POINT{300, 35}));
}

TEST(Win32WindowBinding, StatusGlyphShowsCheckAndCrossInYellow) {
  Win32Window g;
  ui::frmMain& f = g.load();
  const RECT glyph = g.rectOf(f.Label7);
  auto yellowPixels = [&] {
    RedrawWindow(g.window->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(g.window->hwnd());
    int n = 0;
    for (int y = glyph.top; y < glyph.bottom; ++y)
      for (int x = glyph.left; x < glyph.right; ++x)
        if (GetPixel(dc, x, y) == RGB(0xFF, 0xFF, 0x00)) ++n;
    ReleaseDC(g.window->hwnd(), dc);
    return n;
  };
  EXPECT_EQ(0, yellowPixels());
  f.Label7.setCaption("P");
  const int check = yellowPixels();
  EXPECT_GT(check, 10);
  f.Label7.setCaption("O");
  EXPECT_GT(yellowPixels(), 10);
  f.Label7.setCaption("");
  EXPECT_EQ(0, yellowPixels());
}

TEST(Win32WindowBinding, ControlsPaintTheirModelsColours) {
  Win32Window g;
  ui::frmMain& f = g.load();
  auto clientCorner = [](HWND hwnd, int fromRight, int fromBottom) {
    RECT r;
    GetClientRect(hwnd, &r);
    return POINT{r.right - fromRight, r.bottom - fromBottom};
  };
  auto drawnCorner = [&](const ui::Control& c) {
    const RECT r = g.rectOf(c);
    return POINT{r.left + 1, r.top + 1};
  };
  struct Case {
    const ui::Control* control;
    POINT at;  // in the window the control is drawn in
    COLORREF expected;
  };
  const Case cases[] = {
      // Above the caption, at the far end of an option box: its background.
      {&f.Check6, clientCorner(g.hwndOf(f.Check6), 2, 20), RGB(0x30, 0x74, 0x61)},
      // The drive rows' green below the last row.
      {&f.List2, clientCorner(g.hwndOf(f.List2), 20, 5), RGB(0xE1, 0xFF, 0xA4)},
      // The icon column's green below the last icon.
      {&f.Picture1, clientCorner(g.hwndOf(f.Picture1), 2, 2), RGB(0xE1, 0xFF, 0xA4)},
      // Drawn labels with colours of their own.
      {&f.Label12, drawnCorner(f.Label12), RGB(0, 0, 0)},
      {&f.Label10, drawnCorner(f.Label10), RGB(0xC0, 0x00, 0x00)},
      {&f.Label2, drawnCorner(f.Label2), RGB(0x00, 0x00, 0xFF)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, pixelAt(g.hwndOf(*c.control), c.at)) << c.control->name();
}

TEST(Win32WindowBinding, HoverBorderIsDrawnOnlyWithBorderStyleOne) {
  Win32Window g;
  ui::frmMain& f = g.load();
  const RECT close = g.rectOf(f.Label2);
  const POINT corner{close.left, close.top};
  HWND main = g.window->hwnd();
  EXPECT_EQ(RGB(0x00, 0x00, 0xFF), pixelAt(main, corner));
  f.Label2.setBorderStyle(1);
  EXPECT_NE(RGB(0x00, 0x00, 0xFF), pixelAt(main, corner));
  f.Label2.setBorderStyle(0);
  EXPECT_EQ(RGB(0x00, 0x00, 0xFF), pixelAt(main, corner));
}

}  // namespace
}  // namespace drivemend::test
