// What the models say shows in the widgets: captions, texts, rows, the
// selected and first visible rows, visibility, the window's size and title,
// timers, and the twips-to-pixels conversion.

#include <QCheckBox>
#include <QPaintEvent>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>

#include "drivemend/gui_qt/button_widgets.h"
#include "drivemend/gui_qt/label_widget.h"
#include "drivemend/gui_qt/list_widget.h"
#include "drivemend/gui_qt/look.h"
#include "drivemend/gui_qt/picture_widget.h"
#include "drivemend/gui_qt/text_box_widget.h"
#include "gui_fixture.h"

namespace drivemend::test {
namespace {

using gui_qt::ButtonWidget;
using gui_qt::CheckBoxWidget;
using gui_qt::LabelWidget;
using gui_qt::ListWidget;
using gui_qt::PictureWidget;
using gui_qt::TextBoxWidget;

QStringList rows(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QStringList rows(const std::vector<std::string>& items) {
  QStringList out;
  for (const std::string& s : items) out << gui_qt::qt(s);
  return out;
}

TEST(WindowBindingTest, WindowTakesItsSizeTitleAndWidthsFromTheModel) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  EXPECT_TRUE(g.window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(QSize(610, 483), g.window->size());  // 9150 x 7245 twips
  EXPECT_EQ(gui_qt::utf8(g.window->windowTitle()), std::string(ui::text(ui::Text::Title, ui::Language::Kurdish)));
  EXPECT_EQ(gui_qt::utf8(g.widget<LabelWidget>(f.Label1)->caption()), std::string(ui::text(ui::Text::Title, ui::Language::Kurdish)));
  EXPECT_EQ(602, g.widget<PictureWidget>(f.Image5)->x());

  f.setWidth(ui::frmMain::kWideWidth);
  EXPECT_EQ(QSize(807, 483), g.window->size());
  f.setWidth(ui::frmMain::kNormalWidth);
  EXPECT_EQ(610, g.window->width());

  f.setCaption("another title");
  EXPECT_EQ("another title", g.window->windowTitle());
}

TEST(WindowBindingTest, WindowOpensCentredAndTheModelKnowsWhere) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  const QRect screen = g.window->screen()->availableGeometry();
  EXPECT_LE(std::abs(g.window->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(g.window->geometry().center().y() - screen.center().y()), 1);
  EXPECT_EQ(g.window->x() * 15, f.left());
  EXPECT_EQ(g.window->y() * 15, f.top());
  // The editor moves the window by its model.
  f.setLeft(f.left() - 1485);
  EXPECT_EQ(f.left() / 15, g.window->x());
}

TEST(WindowBindingTest, ControlsShowCaptionsTextsValuesAndVisibility) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  // What start-up left in the path field and the size label shows.
  EXPECT_EQ(gui_qt::qt(f.Text1.text()), g.widget<TextBoxWidget>(f.Text1)->text());
  EXPECT_EQ(gui_qt::qt(f.Bite1.caption()), g.widget<LabelWidget>(f.Bite1)->caption());

  f.Label11.setCaption("4");
  EXPECT_EQ("4", g.widget<LabelWidget>(f.Label11)->caption());
  f.Command1.setCaption("Stop");
  EXPECT_EQ("Stop", g.widget<ButtonWidget>(f.Command1)->text());
  f.Text1.setText("E:\\Music");
  QApplication::processEvents();
  EXPECT_EQ("E:\\Music", g.widget<TextBoxWidget>(f.Text1)->text());
  f.Check6.setValue(1);
  EXPECT_TRUE(g.widget<CheckBoxWidget>(f.Check6)->isChecked());
  f.Check6.setValue(0);
  EXPECT_FALSE(g.widget<CheckBoxWidget>(f.Check6)->isChecked());
  EXPECT_EQ("Delete File Shortcut", g.widget<CheckBoxWidget>(f.Check5)->text());

  PictureWidget* wait = g.widget<PictureWidget>(f.Picture3);
  EXPECT_FALSE(wait->isVisibleTo(g.window.get()));
  f.Picture3.setVisible(true);
  EXPECT_TRUE(wait->isVisibleTo(g.window.get()));
  EXPECT_EQ(QSize(157, 42), wait->pixmap().size());

  // Hidden state holders stay hidden; the drive list has no place on screen.
  EXPECT_FALSE(g.widget<QWidget>(f.Text2)->isVisibleTo(g.window.get()));
  EXPECT_FALSE(g.widget<QWidget>(f.Drive1)->isVisibleTo(g.window.get()));
  EXPECT_FALSE(g.widget<QWidget>(f.Label16)->isVisibleTo(g.window.get()));
}

TEST(WindowBindingTest, ListsShowRowsSelectionAndFirstVisibleRow) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  EXPECT_EQ(rows(f.List2.items()), rows(g.widget<ListWidget>(f.List2)));
  EXPECT_EQ(rows(f.List1.items()), rows(g.widget<ListWidget>(f.List1)));
  EXPECT_EQ(rows(f.File1.items()), rows(g.widget<ListWidget>(f.File1)));
  EXPECT_EQ(0, g.widget<ListWidget>(f.File1)->currentRow());
  EXPECT_EQ(0, g.widget<ListWidget>(f.List2)->currentRow());

  // The editor's lists, shown and filled from code.
  f.setWidth(ui::frmMain::kWideWidth);
  f.List4.setVisible(true);
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("virus" + std::to_string(i) + ".exe");
  f.List4.setItems(names);
  ListWidget* list4 = g.widget<ListWidget>(f.List4);
  EXPECT_EQ(60, list4->count());
  EXPECT_EQ(-1, list4->currentRow());
  ASSERT_TRUE(f.List4.setListIndex(3));
  QApplication::processEvents();
  EXPECT_EQ(3, list4->currentRow());
  ASSERT_TRUE(f.List4.setTopIndex(20));
  QApplication::processEvents();
  EXPECT_EQ(20, list4->verticalScrollBar()->value());
  ASSERT_TRUE(f.List4.removeItem(3));
  EXPECT_EQ(59, list4->count());
  EXPECT_EQ("virus4.exe", list4->item(3)->text());
  EXPECT_EQ(-1, list4->currentRow());
  f.List4.addItem("last.exe");
  EXPECT_EQ("last.exe", list4->item(59)->text());
}

TEST(WindowBindingTest, TheLastRowSelectedIsBroughtIntoViewWhenTheSelectingIsOver) {
  // A scan selects every file of a folder within one tick: the list shows
  // the last one selected, scrolled into view once the tick is over, and the
  // model hears where the list now stands.
  GuiWindow g;
  ui::frmMain& f = g.load();
  f.setWidth(ui::frmMain::kWideWidth);
  f.List4.setVisible(true);
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("virus" + std::to_string(i) + ".exe");
  f.List4.setItems(names);
  ListWidget* list4 = g.widget<ListWidget>(f.List4);
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(f.List4.setListIndex(i));
  QApplication::processEvents();
  EXPECT_EQ(59, list4->currentRow());
  EXPECT_TRUE(list4->viewport()->rect().contains(list4->visualItemRect(list4->item(59))));
  EXPECT_GT(list4->verticalScrollBar()->value(), 0);
  EXPECT_EQ(list4->verticalScrollBar()->value(), f.List4.topIndex());
  ASSERT_TRUE(f.List4.setListIndex(2));
  QApplication::processEvents();
  EXPECT_TRUE(list4->viewport()->rect().contains(list4->visualItemRect(list4->item(2))));
  EXPECT_EQ(list4->verticalScrollBar()->value(), f.List4.topIndex());
}

TEST(WindowBindingTest, ATextWrittenManyTimesInOneTickShowsItsLastValueWhenTheTickIsOver) {
  // A scan writes the path field several times for every file of a folder
  // within one tick; the box shows the last text once the tick is over, and
  // before anything reaches it (here a key) it shows the model's text too.
  GuiWindow g;
  ui::frmMain& f = g.load();
  TextBoxWidget* path = g.widget<TextBoxWidget>(f.Text1);
  for (int i = 0; i < 50; ++i) f.Text1.setText("E:\\Photos\\file" + std::to_string(i) + ".jpg");
  QApplication::processEvents();
  EXPECT_EQ("E:\\Photos\\file49.jpg", path->text());
  EXPECT_EQ("E:\\Photos\\file49.jpg", gui_qt::qt(f.Text1.text()));

  f.Text1.setText("E:\\Music");
  path->setFocus();
  QTest::keyClick(path, Qt::Key_End);
  QTest::keyClick(path, Qt::Key_X);
  EXPECT_EQ("E:\\Musicx", path->text());
  EXPECT_EQ("E:\\Musicx", f.Text1.text());
}

TEST(WindowBindingTest, MirroringAChangeRaisesNoModelEvent) {
  GuiWindow g;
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
  QApplication::processEvents();
  EXPECT_EQ(1, f.List4.listIndex());
  // Exactly the events the model raised itself.
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(1, changes);
  EXPECT_EQ(0, scrolls);
}

TEST(WindowBindingTest, TimersRunWhileTheirIntervalIsAboveZero) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  const auto& timers = g.window->view().timers();
  ASSERT_EQ(3u, timers.size());
  auto driverOf = [&](const ui::Timer& t) {
    for (gui_qt::TimerDriver* d : timers)
      if (&d->model() == &t) return d;
    return static_cast<gui_qt::TimerDriver*>(nullptr);
  };
  ASSERT_NE(nullptr, driverOf(f.Timer10));
  EXPECT_TRUE(driverOf(f.Timer2)->active());
  EXPECT_EQ(1000, driverOf(f.Timer2)->interval());
  EXPECT_FALSE(driverOf(f.Timer10)->active());
  f.Timer10.setInterval(10);
  EXPECT_TRUE(driverOf(f.Timer10)->active());
  EXPECT_EQ(10, driverOf(f.Timer10)->interval());
  f.Timer10.setInterval(0);
  EXPECT_FALSE(driverOf(f.Timer10)->active());

  // A running timer ticks its model: the glyph timer clears the glyph.
  f.Label7.setCaption("P");
  f.Timer1.setInterval(20);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Label7.caption().empty(); }, 2000));
  EXPECT_EQ(0, f.Timer1.interval());
  EXPECT_FALSE(driverOf(f.Timer1)->active());
}

TEST(WindowBindingTest, PlacesAreTwipsAtTheScreensResolution) {
  GuiWindow g;
  ui::frmMain& f = g.load(nullptr, {}, false, gui_qt::Scale(144, 144));  // 10 twips a pixel
  EXPECT_EQ(QSize(915, 725), g.window->size());
  QWidget* panel = g.widget<QWidget>(f.Picture2);
  EXPECT_EQ(QRect(12, 156, 890, 479), panel->geometry());
  EXPECT_EQ(-72, g.widget<QWidget>(f.Label1)->x());
  // Controls in a container are placed in it.
  QWidget* sizes = g.widget<QWidget>(f.List3);
  EXPECT_EQ(g.widget<QWidget>(f.Picture4), sizes->parentWidget());
  EXPECT_EQ(QPoint(0, 0), sizes->pos());
  EXPECT_EQ(panel, g.widget<QWidget>(f.File1)->parentWidget());
  EXPECT_EQ(QRect(648, 24, 242, 458), g.widget<QWidget>(f.File1)->geometry());
}

TEST(WindowBindingTest, LaterControlsLieInFront) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  auto frontAt = [&](QPoint windowPoint, const ui::Control& expected) {
    QWidget* hit = g.window->childAt(windowPoint);
    QWidget* w = g.widget<QWidget>(expected);
    return hit == w || (hit && w->isAncestorOf(hit));
  };
  auto centreOf = [&](const ui::Control& c) {
    QWidget* w = g.widget<QWidget>(c);
    return w->mapTo(g.window.get(), w->rect().center());
  };
  // The skin lies behind everything and shows where nothing else lies.
  EXPECT_TRUE(frontAt(QPoint(300, 35), f.Image7));
  // The folder list in front of its panel, the icon column in front of the
  // drive rows.
  EXPECT_TRUE(frontAt(centreOf(f.List1), f.List1));
  EXPECT_TRUE(frontAt(centreOf(f.Picture1), f.Picture1));
  EXPECT_FALSE(frontAt(centreOf(f.Picture1), f.List2));
}

// Counts the pixels of one colour in a widget's rendering.
int countPixels(QWidget* w, QColor colour) {
  const QImage image = w->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor(image.pixel(x, y)) == colour) ++n;
  return n;
}

TEST(WindowBindingTest, StatusGlyphShowsCheckAndCrossInYellow) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  LabelWidget* glyph = g.widget<LabelWidget>(f.Label7);
  const QColor yellow(0xFF, 0xFF, 0x00);
  EXPECT_EQ(0, countPixels(glyph, yellow));
  f.Label7.setCaption("P");
  const QImage check = glyph->grab().toImage();
  EXPECT_GT(countPixels(glyph, yellow), 10);
  f.Label7.setCaption("O");
  EXPECT_GT(countPixels(glyph, yellow), 10);
  EXPECT_NE(check, glyph->grab().toImage());
  f.Label7.setCaption("");
  EXPECT_EQ(0, countPixels(glyph, yellow));
}

TEST(WindowBindingTest, ControlsPaintTheirModelsColours) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  const QColor body(0x30, 0x74, 0x61);
  // The far end of each option box is its background.
  for (const ui::CheckBox* box : {&f.Check1, &f.Check2, &f.Check5, &f.Check6}) {
    QWidget* w = g.widget<QWidget>(*box);
    const QImage image = w->grab().toImage();
    EXPECT_EQ(body, QColor(image.pixel(image.width() - 2, image.height() / 2))) << box->name();
  }
  const QImage drives = g.widget<QWidget>(f.List2)->grab().toImage();
  EXPECT_EQ(QColor(0xE1, 0xFF, 0xA4), QColor(drives.pixel(drives.width() / 2, drives.height() - 5)));
  const QImage virus = g.widget<QWidget>(f.Label12)->grab().toImage();
  EXPECT_EQ(QColor(0, 0, 0), QColor(virus.pixel(1, 1)));
}

TEST(WindowBindingTest, DriveSizesInTheirDisabledBoxKeepTheListsOwnColours) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  QWidget* sizes = g.widget<QWidget>(f.List3);
  QWidget* rows = g.widget<QWidget>(f.List2);
  ASSERT_FALSE(sizes->isEnabled());  // the box keeps the mouse away
  // Unselected size rows are written like the drive rows beside them, not
  // in the greyed colours of a disabled list.
  EXPECT_EQ(rows->palette().color(QPalette::Active, QPalette::Text),
            sizes->palette().color(QPalette::Disabled, QPalette::Text));
  EXPECT_EQ(rows->palette().color(QPalette::Active, QPalette::Text),
            sizes->palette().color(QPalette::Active, QPalette::Text));
}

TEST(WindowBindingTest, HoverBorderIsDrawnOnlyWithBorderStyleOne) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  LabelWidget* close = g.widget<LabelWidget>(f.Label2);
  const QColor blue(0x00, 0x00, 0xFF);
  EXPECT_EQ(QColor(close->grab().toImage().pixel(0, 0)), blue);
  f.Label2.setBorderStyle(1);
  EXPECT_NE(QColor(close->grab().toImage().pixel(0, 0)), blue);
  f.Label2.setBorderStyle(0);
  EXPECT_EQ(QColor(close->grab().toImage().pixel(0, 0)), blue);
}

// Counts the paints a widget gets, the area they drew and, for a label,
// what it showed at the last one.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
  int paints = 0;
  QRegion drawn;
  QString lastShown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_widget && event->type() == QEvent::Paint) {
      ++paints;
      drawn += static_cast<QPaintEvent*>(event)->region();
      if (auto* label = qobject_cast<LabelWidget*>(m_widget)) lastShown = label->caption();
    }
    return false;
  }

 private:
  QWidget* m_widget;
};

// A scan changes the window every 10 ms tick: what changed is drawn at most
// once a frame of the screen, and what changed last is always drawn.
TEST(WindowBindingTest, ChangesAreDrawnAtMostOnceAFrameAndTheLastIsDrawn) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(g.window.get()));
  PaintWatch watch(g.widget<LabelWidget>(f.Label11));
  QTest::qWait(50);
  watch.paints = 0;
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 100; ++i) {
    f.Label11.setCaption(std::to_string(i));
    QTest::qWait(1);
  }
  const int paints = watch.paints;
  const qint64 elapsed = clock.elapsed();
  EXPECT_GE(paints, 1);
  EXPECT_LE(paints, elapsed / 16 + 2) << "in " << elapsed << " ms";
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch.lastShown == "99"; }, 2000))
      << gui_qt::utf8(watch.lastShown);
}

// What a scan changes at every tick in the file box (the selected file, the
// labels above it) covers what lies under it: the pictures under the box
// are not drawn again for it, only the list and the labels.
TEST(WindowBindingTest, TheFileBoxChangesWithoutDrawingThePicturesUnderIt) {
  GuiWindow g;
  ui::frmMain& f = g.load();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(g.window.get()));
  ASSERT_GE(f.File1.listCount(), 2);
  // The size lies on the box's caption, which has a back colour.
  ASSERT_TRUE(f.Bite1.transparent());
  ASSERT_FALSE(f.Label6.transparent());
  QTest::qWait(50);
  auto* fileBox = g.widget<PictureWidget>(f.Picture2);
  auto* background = g.widget<PictureWidget>(f.Image7);
  ASSERT_EQ(fileBox->parentWidget(), background->parentWidget());
  PaintWatch box(fileBox);
  PaintWatch under(background);
  PaintWatch list(g.widget<ListWidget>(f.File1)->viewport());
  PaintWatch size(g.widget<LabelWidget>(f.Bite1));
  PaintWatch name(g.widget<LabelWidget>(f.Label6));
  for (int i = 0; i < 6; ++i) {
    (void)f.File1.setListIndex(i % 2);
    f.Bite1.setCaption(std::to_string(i));
    f.Label6.setCaption("file " + std::to_string(i));
    QTest::qWait(20);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return list.paints > 0 && size.paints > 0 && name.paints > 0; }, 2000))
      << list.paints << " " << size.paints << " " << name.paints;
  EXPECT_EQ(0, box.paints);
  // The window's background is drawn where the path box changes (the click
  // on a file writes it), never under the file box.
  const QRect boxArea = fileBox->geometry().translated(-background->pos());
  EXPECT_TRUE(under.drawn.intersected(boxArea).isEmpty()) << under.drawn.boundingRect().x() << ","
                                                           << under.drawn.boundingRect().y();
}

}  // namespace
}  // namespace drivemend::test
