// What the user does on the widgets reaches the models: rows pressed and
// double-clicked, text typed, boxes ticked, buttons and labels clicked,
// mouse moves over the chrome, the title dragged, the window closed.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "drivemend/core/virus_list.h"
#include "drivemend/gui/button_widgets.h"
#include "drivemend/gui/label_widget.h"
#include "drivemend/gui/list_widget.h"
#include "drivemend/gui/look.h"
#include "drivemend/gui/picture_widget.h"
#include "drivemend/gui/text_box_widget.h"
#include "gui_fixture.h"

namespace drivemend::test {
namespace {

using gui::LabelWidget;
using gui::ListWidget;

// The point is in viewport coordinates, so mouse events that use it must go to the list's viewport
// and not to the list itself.
QPoint rowCentre(ListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }

void pressRow(ListWidget* list, int row, Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(list->viewport(), button, {}, rowCentre(list, row));
}

// Gives the first row with this text, or -1 if there is none. Callers assert that the row is not
// negative before they use it as an index.
int rowOf(const std::vector<std::string>& items, const std::string& text) {
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (items[i] == text) return i;
  return -1;
}

// Sends a mouse event straight to a widget, with the buttons held.
void sendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  // The two button arguments differ by event: a press names its button in both, a move has
  // NoButton as its cause but the button still held, and a release has a cause but nothing held.
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

TEST(WidgetInputTest, PressingADriveRowSelectsThatDrive) {
  GuiWindow g;
  TempDir second;
  ASSERT_EQ("", g.drive.posix().setDriveTable(driveTableEntry('E', g.drive.host()) + ";" +
                                              driveTableEntry('F', second.path())));
  second.mkdir("OnF");
  ui::frmMain& f = g.load();
  ASSERT_EQ(2, f.List2.listCount());
  ListWidget* drives = g.widget<ListWidget>(f.List2);
  ASSERT_EQ(2, drives->count());

  pressRow(drives, 1);
  EXPECT_EQ(1, f.List2.listIndex());
  // The drive row's own handlers ran: the size column follows, the folder
  // list now shows F:.
  EXPECT_EQ(1, f.List3.listIndex());
  ASSERT_FALSE(f.List1.items().empty());
  EXPECT_EQ("F:\\", f.List1.items()[0]);
  EXPECT_EQ(gui::qt(f.List1.items()[0]), g.widget<ListWidget>(f.List1)->item(0)->text());
  // The models and the folder row's text are checked straight after the click. The highlighted row
  // of the size column is read only after pending events have run.
  QApplication::processEvents();
  EXPECT_EQ(1, g.widget<ListWidget>(f.List3)->currentRow());
}

TEST(WidgetInputTest, PressingAFolderShowsItsFilesAndTheirPath) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  // Found by text, so the test does not depend on the order in which folders are listed.
  const int photos = rowOf(f.List1.items(), "E:\\Photos");
  ASSERT_GE(photos, 0);
  pressRow(g.widget<ListWidget>(f.List1), photos);
  EXPECT_EQ(photos, f.List1.listIndex());
  EXPECT_EQ(std::vector<std::string>{"p.jpg"}, f.File1.items());
  // No file was pressed, yet the path goes down to the file: choosing the folder also fills in the
  // path of its file.
  EXPECT_EQ("E:\\Photos\\p.jpg", f.Text1.text());
  ListWidget* files = g.widget<ListWidget>(f.File1);
  ASSERT_EQ(1, files->count());
  EXPECT_EQ("p.jpg", files->item(0)->text());
  QApplication::processEvents();
  EXPECT_EQ("E:\\Photos\\p.jpg", g.widget<gui::TextBoxWidget>(f.Text1)->text());
}

TEST(WidgetInputTest, DoubleClickOnAFileRunsTheFileListsDoubleClick) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  // With the editor's width the double-click appends the file to the list.
  f.setWidth(ui::frmMain::kWideWidth);
  // Compared with a count taken beforehand, as List4 may already hold entries after loading.
  const int before = f.List4.listCount();
  const int b = rowOf(f.File1.items(), "b.txt");
  ASSERT_GE(b, 0);
  ListWidget* files = g.widget<ListWidget>(f.File1);
  QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, rowCentre(files, b));
  // The double-click must select the row as well, since the path field is expected to show that
  // file.
  EXPECT_EQ(b, f.File1.listIndex());
  ASSERT_EQ(before + 1, f.List4.listCount());
  EXPECT_EQ("b.txt", f.List4.items().back());
  EXPECT_EQ("E:\\b.txt", f.Text1.text());
}

TEST(WidgetInputTest, TypingWritesThePathFieldWithEachKey) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  std::vector<std::string> seen;
  // Takes the place of any handler set on the model, and records the text at each change to show
  // that none are batched.
  f.Text1.onChange = [&] { seen.push_back(f.Text1.text()); };
  auto* field = g.widget<gui::TextBoxWidget>(f.Text1);
  field->clear();
  // Clearing the field can itself report a change, so the record is emptied after it and not
  // before.
  seen.clear();
  QTest::keyClicks(field, "E:\\");
  EXPECT_EQ("E:\\", f.Text1.text());
  EXPECT_EQ((std::vector<std::string>{"E", "E:", "E:\\"}), seen);
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ("E:", f.Text1.text());
}

TEST(WidgetInputTest, CodePageBoxKeepsWhatTheCodePageShows) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  f.setWidth(ui::frmMain::kWideWidth);
  auto* name = g.widget<gui::TextBoxWidget>(f.Text4);
  // Greek is outside windows-1256: the virus name box keeps "?" for it.
  QTest::keyClicks(name, "a");
  // QTest::keyClicks goes through Latin-1 and cannot carry this letter, so a key event with the
  // text is built by hand.
  QKeyEvent greek(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("λ"));
  QApplication::sendEvent(name, &greek);
  QTest::keyClicks(name, "b");
  EXPECT_EQ("a?b", f.Text4.text());
  // The field must show the replacement too, or the user would see a letter that the model does
  // not hold. The "b" after it shows that typing goes on behind the "?".
  EXPECT_EQ("a?b", name->text());
}

TEST(WidgetInputTest, TickingABoxSetsItsValue) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  auto* box = g.widget<gui::CheckBoxWidget>(f.Check6);
  int clicks = 0;
  // Replaces any handler the form had set, so the values below must come from the click itself and
  // not from form code.
  f.Check6.onClick = [&] { ++clicks; };
  // Aimed near the left edge, because a check box need not react to clicks over its whole width.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  EXPECT_EQ(1, f.Check6.value());
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  EXPECT_EQ(0, f.Check6.value());
  EXPECT_EQ(2, clicks);
  EXPECT_EQ(1, f.Check5.value());
  EXPECT_EQ(32, f.AttributeMask());
  QTest::mouseClick(g.widget<gui::CheckBoxWidget>(f.Check3), Qt::LeftButton, {}, QPoint(8, 10));
  // The mask goes from 32 to 2 and not to 32 + 2 = 34: ticking Check3 takes the earlier bit out
  // instead of adding to it.
  EXPECT_EQ(2, f.AttributeMask());
}

TEST(WidgetInputTest, ScanButtonStartsAndStopsTheScan) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  auto* scan = g.widget<gui::ButtonWidget>(f.Command1);
  QTest::mouseClick(scan, Qt::LeftButton);
  // The interval doubles as the running state, 10 while scanning and 0 when stopped, and the
  // caption names what the next press will do.
  EXPECT_EQ(10, f.Timer10.interval());
  EXPECT_EQ("Stop", scan->text());
  EXPECT_TRUE(g.widget<QWidget>(f.Picture3)->isVisibleTo(g.window.get()));
  QTest::mouseClick(scan, Qt::LeftButton);
  EXPECT_EQ(0, f.Timer10.interval());
  EXPECT_EQ("Scan", scan->text());
}

TEST(WidgetInputTest, ClickOnXRunsTheCloseLabel) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  f.List4.setItems({"bad.exe"});
  f.List5.setItems({"12"});
  QTest::mouseClick(g.widget<LabelWidget>(f.Label2), Qt::LeftButton);
  EXPECT_TRUE(g.host.ended);
  EXPECT_TRUE(f.ended());
  // The close label saves the virus list.
  const VirusList saved = LoadVirusList(g.drive.fs(), g.drive.platform().env);
  ASSERT_EQ(1u, saved.names().size());
  EXPECT_EQ("bad.exe", saved.names()[0]);
}

TEST(WidgetInputTest, ClickOnMinusMinimizesAndARightClickDoesNothing) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  // The right click comes first, while the window is still Normal. After the left click the window
  // would already be minimized and a wrong reaction would not show.
  QTest::mouseClick(g.widget<LabelWidget>(f.Label17), Qt::RightButton);
  EXPECT_EQ(ui::WindowState::Normal, f.windowState());
  QTest::mouseClick(g.widget<LabelWidget>(f.Label17), Qt::LeftButton);
  EXPECT_EQ(ui::WindowState::Minimized, f.windowState());
}

TEST(WidgetInputTest, WindowCloseUnloadsWithoutSaving) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  f.List4.setItems({"bad.exe"});
  f.List5.setItems({"12"});
  // Closes the window itself instead of clicking Label2, so the saving done by that label must not
  // happen.
  g.window->close();
  EXPECT_TRUE(g.host.ended);
  EXPECT_FALSE(g.drive.fs().readFile(g.drive.platform().env.programFolder() + "\\VS\\VS.exe"));
}

TEST(WidgetInputTest, MouseMovesSetTheHoverBorders) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  auto moveOver = [&](const ui::Control& c) {
    QWidget* w = g.widget<QWidget>(c);
    // The move is sent to the top window, so the centre of the control is first mapped into window
    // coordinates.
    QTest::mouseMove(g.window.get(), w->mapTo(g.window.get(), w->rect().center()));
  };
  // Expected borders after one move. Steps build on each other: List1 and Command2 expect a close
  // border of 1 only because Label2 was entered before them.
  struct Step {
    const ui::Control* over;
    int minus;
    int close;
  };
  // From "-" to "X", onto the folder list (nothing changes), then the title
  // and the skin clear both.
  const Step steps[] = {{&f.Label17, 1, 0}, {&f.Label2, 0, 1}, {&f.List1, 0, 1},
                        {&f.Command2, 0, 1}, {&f.Label1, 0, 0}, {&f.Label2, 0, 1}};
  for (const Step& step : steps) {
    moveOver(*step.over);
    EXPECT_EQ(step.minus, f.Label17.borderStyle()) << step.over->name();
    EXPECT_EQ(step.close, f.Label2.borderStyle()) << step.over->name();
  }
  // The last step left the border of Label2 at 1, so there is something for the bare skin to
  // clear.
  QTest::mouseMove(g.window.get(), QPoint(300, 35));  // bare skin
  EXPECT_EQ(0, f.Label2.borderStyle());
}

TEST(WidgetInputTest, DriveRowsTakePressMoveAndRelease) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  ListWidget* drives = g.widget<ListWidget>(f.List2);
  int downs = 0;
  int moves = 0;
  int ups = 0;
  f.List2.onMouseDown = [&] { ++downs; };
  f.List2.onMouseMove = [&] { ++moves; };
  f.List2.onMouseUp = [&] { ++ups; };
  const QPoint at = rowCentre(drives, 0);
  // Uses the right button, so the three handlers must also fire for a button other than the left
  // one.
  sendMouse(drives->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
  sendMouse(drives->viewport(), QEvent::MouseMove, at + QPoint(3, 0), Qt::NoButton, Qt::RightButton);
  sendMouse(drives->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(1, downs);
  EXPECT_EQ(1, moves);
  EXPECT_EQ(1, ups);
}

// The editor's two columns: a press on a size selects the name beside it,
// scrolling the sizes scrolls the names.
TEST(WidgetInputTest, SizeColumnPressAndScrollReachTheNameColumn) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  std::vector<std::string> names;
  std::vector<std::string> sizes;
  // 80 rows are enough to scroll to row 30. Each size is twice its row number, so a size can't be
  // mistaken for an index: row 2 holds "v2" and "4".
  for (int i = 0; i < 80; ++i) {
    names.push_back("v" + std::to_string(i));
    sizes.push_back(std::to_string(i * 2));
  }
  f.List4.setItems(names);
  f.List5.setItems(sizes);
  f.setWidth(ui::frmMain::kWideWidth);
  // The width is set directly here and not through the prompt, so the test makes both columns
  // visible itself.
  f.List4.setVisible(true);
  f.List5.setVisible(true);
  ListWidget* sizeList = g.widget<ListWidget>(f.List5);

  pressRow(sizeList, 2);
  EXPECT_EQ(2, f.List5.listIndex());
  EXPECT_EQ(2, f.List4.listIndex());
  EXPECT_EQ("v2", f.Text4.text());
  EXPECT_EQ("4", f.Text5.text());
  // The label shows the zero-based row, 2, not the third position.
  EXPECT_EQ("2", f.Label13.caption());

  sizeList->verticalScrollBar()->setValue(30);
  // The scroll bar counts rows, so its value 30 is also the index of the top row in both models.
  EXPECT_EQ(30, f.List5.topIndex());
  EXPECT_EQ(30, f.List4.topIndex());
  QApplication::processEvents();
  EXPECT_EQ(30, g.widget<ListWidget>(f.List4)->verticalScrollBar()->value());
  // Scrolling the names leaves the sizes where they are.
  g.widget<ListWidget>(f.List4)->verticalScrollBar()->setValue(10);
  EXPECT_EQ(10, f.List4.topIndex());
  // The link works one way only. If the names also drove the sizes, this would be 10.
  EXPECT_EQ(30, f.List5.topIndex());
}

TEST(WidgetInputTest, TitleDragMovesTheWindowWithAnyButton) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  LabelWidget* title = g.widget<LabelWidget>(f.Label1);
  for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
    // Both starting points are read again for each button, because the first drag has already
    // moved the window.
    const QPoint start = g.window->pos();
    const int left = f.left();
    const QPoint at(200, 8);
    sendMouse(title, QEvent::MouseButtonPress, at, button, button);
    sendMouse(title, QEvent::MouseMove, at + QPoint(30, 20), Qt::NoButton, button);
    // The window has moved under the pointer, so the same local point now lies a further 30 by 20
    // pixels away on the screen. The release must not move the window again.
    sendMouse(title, QEvent::MouseButtonRelease, at + QPoint(30, 20), button, Qt::NoButton);
    EXPECT_EQ(start + QPoint(30, 20), g.window->pos());
    // The model counts in twips: 30 pixels are 30 * 15 = 450.
    EXPECT_EQ(left + 30 * 15, f.left());
  }
}

}  // namespace
}  // namespace drivemend::test
