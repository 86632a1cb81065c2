// Where the window's undo menu opens: a right-click where the right button
// has no use of its own (the status line, the labels, the skin), and
// Shift+F10 or the menu key wherever the focus is. The title keeps its
// right button for dragging the window, the lists and text boxes theirs.
//
// The mouse goes in through the window, as the desktop's mouse does, so
// that Qt makes its context-menu request from it as it would for a person.

#include <QMenu>
#include <QWindow>

#include "drivemend/gui_qt/label_widget.h"
#include "drivemend/gui_qt/list_widget.h"
#include "drivemend/gui_qt/safety_menu.h"
#include "drivemend/gui_qt/text_box_widget.h"
#include "drivemend/safety/session_journal.h"
#include "gui_fixture.h"

namespace drivemend::test {
namespace {

// Every popup menu that opens, by the texts of its entries; each is closed
// again at once from inside its own loop.
class MenuWatch {
 public:
  MenuWatch() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
    m_timer.start();
  }
  // Catches a menu shown without a loop of its own, too.
  void look() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    std::vector<std::string> entries;
    for (QAction* action : menu->actions()) {
      entries.push_back(action->text().toStdString());
      if (!action->menu()) continue;
      std::vector<std::pair<std::string, bool>> inner;
      for (QAction* each : action->menu()->actions()) inner.emplace_back(each->text().toStdString(), each->isChecked());
      submenus.push_back(inner);
    }
    opened.push_back(entries);
    directions.push_back(menu->layoutDirection());
    menu->close();
  }

  std::vector<std::vector<std::string>> opened;
  // The entries of each submenu, with whether each is checked.
  std::vector<std::vector<std::pair<std::string, bool>>> submenus;
  std::vector<Qt::LayoutDirection> directions;

 private:
  QTimer m_timer;
};

// The window speaks Kurdish unless told otherwise: so does its menu, whose
// last entry holds the languages.
const std::vector<std::string> kSafetyEntries{std::string(ui::text(ui::Text::NothingToUndo, ui::Language::Kurdish)),
                                              std::string(ui::text(ui::Text::ShowHistory, ui::Language::Kurdish)),
                                              std::string(ui::text(ui::Text::LanguageMenu, ui::Language::Kurdish))};

class SafetyMenuWindow : public GuiWindow {
 public:
  SafetyMenuWindow() : session(drive.platform(), nullptr) {
    load();
    gui_qt::installSafetyMenu(*window, drive.platform(), session, host);
    activate();
  }
  // The offscreen desktop leaves no window active once a menu has closed;
  // a desktop gives the window back its activation.
  void activate() {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // A point of a control's widget, in the window's coordinates.
  QPoint at(const ui::Control& control, QPoint offset = {}) const {
    QWidget* w = widget<QWidget>(control);
    return w->mapTo(window.get(), offset.isNull() ? w->rect().center() : offset);
  }
  void rightClick(QPoint where) {
    QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, where);
    QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, where);
    watch.look();
  }

  safety::SessionJournal session;
  MenuWatch watch;
};

TEST(SafetyMenuTest, RightDragOnTheTitleMovesTheWindowAndOpensNoMenu) {
  SafetyMenuWindow g;
  ui::frmMain& f = *g.form;
  QWindow* handle = g.window->windowHandle();
  const QPoint start = g.window->pos();
  const QPoint grab = g.at(f.Label1, QPoint(200, 8));
  QTest::mousePress(handle, Qt::RightButton, {}, grab);
  g.watch.look();
  QTest::mouseMove(handle, grab + QPoint(30, 20));
  // The window has moved under the mouse: the button is let go where the
  // press was on the title.
  QTest::mouseRelease(handle, Qt::RightButton, {}, grab);
  g.watch.look();
  QTest::qWait(20);
  EXPECT_EQ(start + QPoint(30, 20), g.window->pos());
  EXPECT_EQ(g.window->pos().x() * 15, f.left());
  EXPECT_TRUE(g.watch.opened.empty()) << g.watch.opened.front().front();
}

TEST(SafetyMenuTest, RightClickOpensTheMenuOnlyWhereTheButtonIsFree) {
  SafetyMenuWindow g;
  ui::frmMain& f = *g.form;
  struct Case {
    const char* where;
    QPoint at;
    bool opens;
  };
  const Case cases[] = {
      {"changed count (status line)", g.at(f.Label8), true},
      {"virus count label", g.at(f.Label12), true},
      {"banner", g.at(f.Image6, QPoint(40, 10)), true},
      {"skin beside the path field", QPoint(300, 40), true},
      {"title", g.at(f.Label1, QPoint(200, 8)), false},
      {"folder list", g.at(f.List1), false},
      {"drive rows", g.at(f.List2), false},
      {"Scan button", g.at(f.Command1), false},
  };
  for (const Case& c : cases) {
    g.watch.opened.clear();
    const QPoint before = g.window->pos();
    g.rightClick(c.at);
    QTest::qWait(20);
    if (c.opens) {
      ASSERT_EQ(1u, g.watch.opened.size()) << c.where;
      EXPECT_EQ(kSafetyEntries, g.watch.opened.front()) << c.where;
    } else {
      EXPECT_TRUE(g.watch.opened.empty()) << c.where;
    }
    // A click is no drag: nothing moved.
    EXPECT_EQ(before, g.window->pos()) << c.where;
  }
}

// Its own menu stays the path field's on its right-click; the keys are
// the safety menu's wherever the focus is.
TEST(SafetyMenuTest, KeysOpenTheMenuWhereverTheFocusIs) {
  SafetyMenuWindow g;
  ui::frmMain& f = *g.form;
  QWidget* path = g.widget<QWidget>(f.Text1);
  QWidget* folders = g.widget<QWidget>(f.List1);
  QWidget* drives = g.widget<QWidget>(f.List2);
  g.rightClick(g.at(f.Text1));
  ASSERT_EQ(1u, g.watch.opened.size());
  EXPECT_NE(kSafetyEntries, g.watch.opened.front());

  struct Case {
    QWidget* focus;
    QKeyCombination keys;
  };
  const Case cases[] = {
      {path, Qt::Key_Menu},         {path, Qt::SHIFT | Qt::Key_F10},    {folders, Qt::Key_Menu},
      {drives, Qt::SHIFT | Qt::Key_F10}, {g.window.get(), Qt::Key_Menu},
  };
  for (const Case& c : cases) {
    g.watch.opened.clear();
    g.activate();
    c.focus->setFocus();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : g.window.get();
    QTest::keyClick(target, c.keys.key(), c.keys.keyboardModifiers());
    g.watch.look();
    const std::string name = c.focus->metaObject()->className() + std::string(" ") +
                             QKeySequence(c.keys).toString().toStdString();
    ASSERT_EQ(1u, g.watch.opened.size()) << name;
    EXPECT_EQ(kSafetyEntries, g.watch.opened.front()) << name;
  }
}

// The menu speaks the window's language and reads its way; its last entry
// lists the languages in their own names, the one spoken checked.
TEST(SafetyMenuTest, TheMenuSpeaksTheWindowsLanguageAndListsTheLanguages) {
  SafetyMenuWindow g;
  struct Case {
    ui::Language language;
    Qt::LayoutDirection direction;
  };
  const Case cases[] = {
      {ui::Language::Kurdish, Qt::RightToLeft},
      {ui::Language::English, Qt::LeftToRight},
      {ui::Language::Arabic, Qt::RightToLeft},
  };
  for (const Case& c : cases) {
    const ui::Language l = c.language;
    SCOPED_TRACE(std::string(ui::languageCode(l)));
    g.form->setLanguage(l);
    g.watch.opened.clear();
    g.watch.submenus.clear();
    g.watch.directions.clear();
    g.activate();
    QTest::keyClick(g.window.get(), Qt::Key_Menu);
    g.watch.look();
    ASSERT_EQ(1u, g.watch.opened.size());
    EXPECT_EQ((std::vector<std::string>{std::string(ui::text(ui::Text::NothingToUndo, l)),
                                        std::string(ui::text(ui::Text::ShowHistory, l)),
                                        std::string(ui::text(ui::Text::LanguageMenu, l))}),
              g.watch.opened.front());
    EXPECT_EQ(c.direction, g.watch.directions.front());
    ASSERT_EQ(1u, g.watch.submenus.size());
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"کوردی", l == ui::Language::Kurdish},
                                                         {"English", l == ui::Language::English},
                                                         {"العربية", l == ui::Language::Arabic}}),
              g.watch.submenus.front());
  }
}

}  // namespace
}  // namespace drivemend::test
