// The drive panel as the user sees it: the highlighted rows always say what
// the window's state says, and the rows keep the pitch of the icon column
// whatever font the machine has.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QKeyEvent>

#include "drivemend/gui/list_widget.h"
#include "drivemend/gui/picture_widget.h"
#include "gui_fixture.h"

namespace drivemend::test {
namespace {

using gui::ListWidget;

// The rows the widget highlights, in order.
std::vector<int> highlighted(const ListWidget* list) {
  std::vector<int> out;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) out.push_back(i);
  return out;
}

std::vector<int> onlyRow(int row) { return row < 0 ? std::vector<int>{} : std::vector<int>{row}; }

// E: is the window's drive; F: names a folder that is not there (an empty
// card reader); G: is ready again.
struct ThreeDrives {
  ThreeDrives() {
    g.drive.folder("OnE");
    third.mkdir("OnG");
    const std::string table = driveTableEntry('E', g.drive.host()) + ";" +
                              driveTableEntry('F', reader.path() / "missing") + ";" +
                              driveTableEntry('G', third.path());
    EXPECT_EQ("", g.drive.posix().setDriveTable(table));
  }
  GuiWindow g;
  TempDir reader;
  TempDir third;
};

TEST(DrivePanelViewTest, RefusedDriveRowIsNeverLeftHighlighted) {
  struct Case {
    const char* how;
    int startRow;  // the ready drive selected before
    std::function<void(ListWidget*)> reachRow1;
  };
  auto key = [](Qt::Key k) { return [k](ListWidget* list) { QTest::keyClick(list, k); }; };
  const Case cases[] = {
      {"Down from E:", 0, key(Qt::Key_Down)},
      {"Up from G:", 2, key(Qt::Key_Up)},
      {"press on F:", 0,
       [](ListWidget* list) {
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ThreeDrives machine;
    ui::frmMain& f = machine.g.load();
    ASSERT_EQ(3, f.List2.listCount());
    ListWidget* rows = machine.g.widget<ListWidget>(f.List2);
    ListWidget* sizes = machine.g.widget<ListWidget>(f.List3);
    ASSERT_TRUE(f.List2.setListIndex(c.startRow));
    ASSERT_EQ(c.startRow, f.List2.listIndex());
    rows->setFocus();

    c.reachRow1(rows);
    QApplication::processEvents();

    // The window went back to the drive it kept ...
    EXPECT_EQ(c.startRow, f.List2.listIndex());
    EXPECT_EQ(c.startRow, f.List3.listIndex());
    ASSERT_FALSE(f.List1.items().empty());
    EXPECT_EQ(c.startRow == 0 ? "E:\\" : "G:\\", f.List1.items()[0]);
    // ... and both columns show that row, and that row only.
    EXPECT_EQ(c.startRow, rows->currentRow());
    EXPECT_EQ(onlyRow(c.startRow), highlighted(rows));
    EXPECT_EQ(c.startRow, sizes->currentRow());
    EXPECT_EQ(onlyRow(c.startRow), highlighted(sizes));
  }
}

TEST(DrivePanelViewTest, KeyboardStillMovesOntoReadyDrives) {
  ThreeDrives machine;
  machine.reader.mkdir("missing");  // the card is in now
  ui::frmMain& f = machine.g.load();
  ListWidget* rows = machine.g.widget<ListWidget>(f.List2);
  rows->setFocus();
  const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_Up, 0}};
  for (const auto& [key, expected] : steps) {
    QTest::keyClick(rows, key);
    QApplication::processEvents();
    EXPECT_EQ(expected, f.List2.listIndex());
    EXPECT_EQ(onlyRow(expected), highlighted(rows));
    EXPECT_EQ(onlyRow(expected), highlighted(machine.g.widget<ListWidget>(f.List3)));
  }
}

// 26 drives: more rows than icon slots, enough for a row pitch that is off
// by two pixels to put the last icons three rows away from their drives.
TEST(DrivePanelViewTest, RowsAre195TwipsHighSoEachIconStandsBesideItsDrive) {
  GuiWindow g;
  std::vector<TempDir> folders(26);
  std::string table;
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('A' + i);
    table += (i ? ";" : "") + driveTableEntry(letter, letter == 'E' ? g.drive.host() : folders[i].path());
  }
  ASSERT_EQ("", g.drive.posix().setDriveTable(table));
  ui::frmMain& f = g.load();
  ASSERT_EQ(26, f.List2.listCount());
  ASSERT_EQ(26, f.List3.listCount());

  auto expectRowPitch = [](ListWidget* w, const std::string& what) {
    ASSERT_EQ(26, w->count()) << what;
    EXPECT_EQ(13, w->rowHeight()) << what;
    const int top0 = w->visualItemRect(w->item(0)).top();
    for (int i = 0; i < 26; ++i) {
      const QRect row = w->visualItemRect(w->item(i));
      EXPECT_EQ(13, row.height()) << what << " row " << i;
      EXPECT_EQ(top0 + 13 * i, row.top()) << what << " row " << i;
    }
  };
  for (const ui::Control* list : {static_cast<const ui::Control*>(&f.List2), static_cast<const ui::Control*>(&f.List3)}) {
    ListWidget* w = g.widget<ListWidget>(*list);
    expectRowPitch(w, list->name());
    // A machine whose stand-in font is much taller keeps the same rows.
    QFont tall = w->font();
    tall.setPixelSize(24);
    w->setFont(tall);
    w->doItemsLayout();
    expectRowPitch(w, list->name() + " in a tall font");
  }

  // Every icon slot keeps the distance that slot 0 has from row 0.
  ListWidget* rows = g.widget<ListWidget>(f.List2);
  auto rowTop = [&](int i) {
    return rows->viewport()->mapTo(g.window.get(), rows->visualItemRect(rows->item(i)).topLeft()).y();
  };
  auto slotTop = [&](int i) {
    QWidget* slot = g.widget<QWidget>(*f.Im[static_cast<std::size_t>(i)]);
    return slot->mapTo(g.window.get(), QPoint(0, 0)).y();
  };
  const int offset = slotTop(0) - rowTop(0);
  int seen = 0;
  for (int i = 0; i < 24; ++i) {
    if (rows->visualItemRect(rows->item(i)).bottom() >= rows->viewport()->height()) break;
    EXPECT_EQ(offset, slotTop(i) - rowTop(i)) << "slot " << i;
    ++seen;
  }
  // The panel shows about 23 whole rows.
  EXPECT_GE(seen, 22);
}

}  // namespace
}  // namespace drivemend::test
