// The Qt host: message boxes with the window's exact texts and titles, the
// access prompt and the renamed-folders window shown modally until they
// are unloaded, and the end of the program.

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>

#include "drivemend/gui_qt/form_dialog.h"
#include "drivemend/gui_qt/label_widget.h"
#include "drivemend/gui_qt/list_widget.h"
#include "drivemend/gui_qt/look.h"
#include "drivemend/gui_qt/text_box_widget.h"
#include "drivemend/ui/form2.h"
#include "drivemend/ui/form3.h"
#include "gui_fixture.h"

namespace drivemend::test {
namespace {

using gui_qt::FormDialog;
using gui_qt::QtHost;
using gui_qt::Scale;

struct BoxCase {
  const char* prompt;
  int buttons;
  const char* title;
  QMessageBox::StandardButton press;
  int expected;
};

TEST(QtHostTest, MessageBoxesShowExactTextsTitlesAndButtons) {
  const BoxCase cases[] = {
      {"فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت", ui::msgbox::OkOnly, "تهواو", QMessageBox::Ok,
       ui::msgbox::Ok},
      {" Please select a File", ui::msgbox::OkOnly, "Error", QMessageBox::Ok, ui::msgbox::Ok},
      {" Are you sure delete (a <b>x</b>.lnk) File.", ui::msgbox::YesNo, " Delete File", QMessageBox::Yes,
       ui::msgbox::Yes},
      {" Are you sure Rename (x) File.", ui::msgbox::YesNo, " Rename File", QMessageBox::No, ui::msgbox::No},
      {" File is Found can not Add the File Name", ui::msgbox::OkOnly, "Add The File", QMessageBox::Ok,
       ui::msgbox::Ok},
  };
  for (const BoxCase& c : cases) {
    QtHost host(Scale(96, 96));
    std::string text;
    std::string title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::Warning;
    whenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(nullptr, box);
      text = gui_qt::utf8(box->text());
      title = gui_qt::utf8(box->windowTitle());
      buttons = box->standardButtons();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) EXPECT_TRUE(b->icon().isNull()) << gui_qt::utf8(b->text());
      box->button(c.press)->click();
    });
    EXPECT_EQ(c.expected, host.messageBox(c.prompt, c.buttons, c.title)) << c.prompt;
    EXPECT_EQ(c.prompt, text);
    EXPECT_EQ(c.title, title);
    EXPECT_EQ(QMessageBox::NoIcon, icon);
    const QMessageBox::StandardButtons expected =
        c.buttons == ui::msgbox::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    EXPECT_EQ(expected, buttons) << c.prompt;
  }
}

// Kurdish and Arabic messages are laid out from the right; in a window
// that speaks one of them, a message in its script that starts with a date
// too. English reads as ever.
TEST(QtHostTest, MessagesInARightToLeftLanguageAreLaidOutFromTheRight) {
  struct Case {
    const char* prompt;
    bool languageRightToLeft;
    Qt::LayoutDirection expected;
  };
  const Case cases[] = {
      {"فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت", false, Qt::RightToLeft},
      {"تم إصلاح ملفاتك، ويمكنك استخدامها الآن.", true, Qt::RightToLeft},
      {"2027-01-04 16:00 UTC  الفحص على E:", true, Qt::RightToLeft},
      {"2027-01-04 16:00 UTC  الفحص على E:", false, Qt::LeftToRight},
      {"Your files are repaired. You can use them again now.", false, Qt::LeftToRight},
      {" Please select a File", true, Qt::LeftToRight},
  };
  for (const Case& c : cases) {
    QtHost host(Scale(96, 96));
    host.setRightToLeft(c.languageRightToLeft);
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    whenModalOpens([&](QWidget* modal) {
      direction = modal->layoutDirection();
      qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    host.messageBox(c.prompt, ui::msgbox::OkOnly, "t");
    EXPECT_EQ(c.expected, direction) << c.prompt;
  }
}

TEST(QtHostTest, EscapeOnAYesNoBoxAnswersNo) {
  QtHost host(Scale(96, 96));
  whenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
  EXPECT_EQ(ui::msgbox::No, host.messageBox(" Are you sure delete (x) File.", ui::msgbox::YesNo, " Delete File"));
}

TEST(QtHostTest, RenamedFoldersWindowReadsRightToLeftUntilItsCloseBox) {
  PosixDrive drive;
  Platform services = drive.platform();
  ui::Form3 form(services);
  form.List1.addItem("E:\\old?name");
  form.List1.addItem("E:\\second");
  form.List2.addItem("E:\\new1");
  form.List2.addItem("E:\\new2");
  QtHost host(Scale(96, 96));

  bool checked = false;
  whenModalOpens([&](QWidget* modal) {
    auto* dialog = qobject_cast<FormDialog*>(modal);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(Qt::RightToLeft, dialog->layoutDirection());
    EXPECT_EQ(std::string(ui::text(ui::Text::RenamedTitle, ui::Language::Kurdish)), gui_qt::utf8(dialog->windowTitle()));
    EXPECT_EQ(QSize(556, 254), dialog->size());  // 8340 x 3810 twips of client area
    EXPECT_TRUE(dialog->hasCloseBox());
    EXPECT_FALSE(dialog->windowIcon().isNull());
    auto* header = dialog->view().widget<gui_qt::LabelWidget>(form.UniLabel1);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(std::string(ui::text(ui::Text::RenamedHeader, ui::Language::Kurdish)), gui_qt::utf8(header->caption()));
    auto* old = dialog->view().widget<gui_qt::ListWidget>(form.List1);
    auto* fresh = dialog->view().widget<gui_qt::ListWidget>(form.List2);
    ASSERT_TRUE(old && fresh);
    EXPECT_EQ(Qt::RightToLeft, old->layoutDirection());
    EXPECT_EQ(2, fresh->count());
    // A press on a row of one list selects the same row of the other.
    QTest::mouseClick(fresh->viewport(), Qt::LeftButton, {}, fresh->visualItemRect(fresh->item(1)).center());
    EXPECT_EQ(1, form.List1.listIndex());
    QApplication::processEvents();
    EXPECT_EQ(1, old->currentRow());
    checked = true;
    dialog->close();
  });
  host.showModal(form);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(form.unloaded());
}

TEST(QtHostTest, AccessPromptEchoesStarsAndTakesEnterOnce) {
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
  QtHost host(Scale(96, 96));
  std::string shown;
  bool stayedOpen = false;
  whenModalOpens([&](QWidget* modal) {
    auto* dialog = qobject_cast<FormDialog*>(modal);
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(dialog->hasCloseBox());
    EXPECT_EQ("Password", dialog->windowTitle());
    EXPECT_EQ(QPoint(100, 80), dialog->pos());
    auto* field = dialog->view().widget<gui_qt::TextBoxWidget>(form.Text1);
    ASSERT_NE(nullptr, field);
    QTest::keyClicks(field, "9");
    QTest::keyClick(field, Qt::Key_Return);
    // A wrong code, Escape and the window's close all leave it open.
    QTest::keyClick(field, Qt::Key_Escape);
    dialog->close();
    stayedOpen = dialog->isVisible() && !form.unloaded();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, "123");
    shown = gui_qt::utf8(field->displayText());
    QTest::keyClick(field, Qt::Key_Enter);
  });
  host.showModal(form);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ("***", shown);
  EXPECT_EQ((std::vector<std::string>{"9", "123"}), tried);
  EXPECT_TRUE(form.unloaded());
}

// The whole way in, as a maintainer goes: the button, the prompt over the
// main window, the code, and the window widened to the editor.
TEST(QtHostTest, MaintainerOpensTheEditorThroughThePrompt) {
  GuiWindow g;
  QtHost host(Scale(96, 96));
  ui::frmMain& f = g.load(&host, [](const std::string& typed) { return typed == "123"; }, true);
  host.setMainWindow(g.window.get());
  ASSERT_TRUE(f.Command3.visible());
  QPoint promptAt;
  whenModalOpens([&](QWidget* modal) {
    auto* dialog = qobject_cast<FormDialog*>(modal);
    ASSERT_NE(nullptr, dialog);
    promptAt = dialog->pos();
    auto* field = dialog->findChild<QLineEdit*>("Text1");
    ASSERT_NE(nullptr, field);
    QTest::keyClicks(field, "123");
    QTest::keyClick(field, Qt::Key_Return);
  });
  const QPoint mainAt = g.window->pos();
  QTest::mouseClick(g.widget<QWidget>(f.Command3), Qt::LeftButton);
  // The prompt stood 3200 and 2500 twips into the main window.
  EXPECT_EQ(mainAt + QPoint(213, 167), promptAt);
  EXPECT_EQ("Close", f.Command3.caption());
  EXPECT_EQ(807, g.window->width());
  EXPECT_EQ(mainAt.x() - 99, g.window->x());
  EXPECT_TRUE(g.widget<QWidget>(f.List4)->isVisibleTo(g.window.get()));
  EXPECT_EQ(807 - 15, g.widget<QWidget>(f.Label2)->x());
}

TEST(QtHostTest, EndingClosesTheWindowsAndShowsNothingAfter) {
  QtHost host(Scale(96, 96));
  QWidget window;
  host.setMainWindow(&window);
  window.show();
  host.endProgram();
  EXPECT_TRUE(host.ended());
  EXPECT_FALSE(window.isVisible());
  // Nothing more is asked or shown: no box waits for an answer.
  EXPECT_EQ(ui::msgbox::No, host.messageBox("x", ui::msgbox::YesNo, "t"));
  EXPECT_EQ(ui::msgbox::Ok, host.messageBox("x", ui::msgbox::OkOnly, "t"));
  ui::Form2 form;
  host.showModal(form);
  EXPECT_FALSE(form.unloaded());
  // Leaving the event loops holds until the application's loop runs once
  // more; let it, so that later tests have working loops.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QCoreApplication::exec();
}

}  // namespace
}  // namespace drivemend::test
