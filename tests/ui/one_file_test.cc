// The single-item fix and the renamed-folders window.

#include "window_fixture.h"

namespace drivemend::test {
namespace {

using ui::frmMain;

// Tests the button that fixes the one item named in the path field, and Form3, the window that
// lists what could not be fixed. A test puts items on the drives, loads the form, sets the options
// and the path, and clicks Command2; the outcome shows in Label7, in oneFileResult() and on the
// drive. A fixed item is either deleted or has its attributes reset, and no window opens. A
// failure opens Form3 as a modal window, so its lists are read by a script stored in modalScripts
// before the click. The last test uses Form3 directly, where the two lists are matched row by row.
TEST(OneFileTest, FixesTheItemInThePathField) {
  struct Case {
    const char* what;
    std::string item;  // relative to E:
    bool isFolder;
    bool deleteShortcuts;
    int hidden;
    bool deleted;
  };
  // Items not deleted still count as fixed, since their attributes are reset. The extension is
  // matched whatever its case, as y.TMP shows.
  const Case cases[] = {
      {"shortcut deep in a folder", "A/B/x.lnk", false, true, 0, true},
      {"shortcut, option unticked", "A/B/x.lnk", false, false, 0, false},
      {"database", "A/Thumbs.db", false, true, 0, true},
      {"temporary", "A/y.TMP", false, true, 0, true},
      {"pif is not on this list", "A/setup.pif", false, true, 0, false},
      {"folder", "A/B", true, true, 0, false},
      {"Hidden ticked: the lookup no longer sees it", "A/z.lnk", false, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    if (c.isFolder) {
      w.machine.folder('E', c.item, attr::Hidden | attr::System);
    } else {
      w.machine.file('E', c.item, "x", attr::Hidden | attr::System);
    }
    frmMain& f = w.load();
    f.Check5.setValue(c.deleteShortcuts ? 1 : 0);
    // Attributes are set before the lookup for deletion. Every item starts hidden, yet shortcuts
    // are found once the bit is cleared; with Hidden ticked the bit is set again, so z.lnk is not
    // found and stays.
    f.Check3.setValue(c.hidden);
    f.Text1.setText(TestMachine::path('E', c.item));
    f.Command2.click();
    EXPECT_EQ("P", f.Label7.caption());
    EXPECT_EQ(ui::OneFileResult::Fixed, f.oneFileResult());
    EXPECT_EQ(500, f.Timer1.interval());
    EXPECT_EQ(!c.deleted, w.machine.exists('E', c.item));
    if (!c.deleted) {
      // The old Hidden and System bits are replaced, not added to. setup.pif ends with Archive
      // alone, z.lnk with Hidden alone, and the folder with Archive beside its Directory bit.
      const std::uint32_t mask = c.hidden ? attr::Hidden : attr::Archive;
      EXPECT_EQ((c.isFolder ? attr::Directory : 0u) | mask, w.machine.attributes('E', c.item));
    }
    EXPECT_TRUE(w.host.modalWindows.empty());
  }
}

TEST(OneFileTest, AFailedDeletionListsTheItem) {
  Window w;
  w.machine.file('E', "A/x.lnk");
  frmMain& f = w.load();
  f.Check1.setValue(1);  // read-only: the deletion is refused
  f.Text1.setText("E:\\A\\x.lnk");
  std::vector<std::string> oldPaths, newPaths;
  w.host.modalScripts["Form3"] = [&](ui::Form& form) {
    oldPaths = static_cast<ui::Form3&>(form).List1.items();
    newPaths = static_cast<ui::Form3&>(form).List2.items();
  };
  f.Command2.click();
  EXPECT_EQ(std::vector<std::string>{"E:\\A\\x.lnk"}, oldPaths);
  // Nothing was renamed, so there is no new path to put beside the old one.
  EXPECT_TRUE(newPaths.empty());
  EXPECT_EQ("1", f.Label14.caption());
  EXPECT_TRUE(w.machine.exists('E', "A/x.lnk"));
  // The attributes had been changed before the deletion was refused, and they are not put back.
  EXPECT_EQ(attr::ReadOnly, w.machine.attributes('E', "A/x.lnk"));
  EXPECT_EQ("", f.Label7.caption());
  EXPECT_EQ(ui::OneFileResult::NotFixed, f.oneFileResult());
}

// The result stays what the glyph showed after the glyph's timer has
// cleared it: whoever asks later (the command line) reads the press, not
// the screen.
TEST(OneFileTest, TheResultIsWhatTheGlyphShowedAndOutlastsIt) {
  struct Case {
    const char* what;
    std::string typed;
    std::string glyph;
    ui::OneFileResult result;
  };
  const Case cases[] = {
      {"an empty path field", "", "O", ui::OneFileResult::NoItem},
      {"an item of the drive", "E:\\x.lnk", "P", ui::OneFileResult::Fixed},
      {"an item of no drive", "E:\\gone\\x.lnk", "", ui::OneFileResult::NotFixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    w.machine.file('E', "x.lnk", "L", attr::Hidden);
    frmMain& f = w.load();
    // Before the first press the result has a value of its own, so it cannot be taken for a failed
    // fix.
    EXPECT_EQ(ui::OneFileResult::NotPressed, f.oneFileResult());
    f.Text1.setText(c.typed);
    f.Command2.click();
    EXPECT_EQ(c.glyph, f.Label7.caption());
    EXPECT_EQ(c.result, f.oneFileResult());
    w.clock->advance(500);
    EXPECT_EQ("", f.Label7.caption());
    EXPECT_EQ(c.result, f.oneFileResult());
  }
}

TEST(OneFileTest, SystemVolumeInformationIsNeverListed) {
  Window w;
  frmMain& f = w.load();
  f.Text1.setText("E:\\System Volume Information");  // does not exist: fails
  // The script overwrites the sentinel, so an empty list at the end proves both that the window
  // opened and that it listed nothing.
  std::vector<std::string> oldPaths{"sentinel"};
  w.host.modalScripts["Form3"] = [&](ui::Form& form) { oldPaths = static_cast<ui::Form3&>(form).List1.items(); };
  f.Command2.click();
  EXPECT_TRUE(oldPaths.empty());
  EXPECT_EQ("0", f.Label14.caption());
}

TEST(OneFileTest, APathOffEveryDriveIsNeverTouched) {
  Window w;
  TempDir host;
  // A .tmp file is one of the kinds the first test sees deleted on a drive, so its survival here
  // is down to where it lies.
  const auto victim = host.write("notes.tmp", "keep me");
  frmMain& f = w.load();
  for (const std::string& typed : {victim.string(), std::string("notes.tmp")}) {
    SCOPED_TRACE(typed);
    // Makes the bare name "notes.tmp" lead to the real file, so that the second case could do harm
    // if the path were used as typed.
    WorkingDirectory cwd(host.path());
    f.Text1.setText(typed);
    std::vector<std::string> listed;
    w.host.modalScripts["Form3"] = [&](ui::Form& form) { listed = static_cast<ui::Form3&>(form).List1.items(); };
    f.Command2.click();
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_EQ(std::vector<std::string>{typed}, listed);
  }
}

// The browser shows the selected drive only; a path of another drive typed
// into the field (on Windows the system drive is one) is listed, not fixed.
TEST(OneFileTest, APathOnAnotherDriveIsListedNotFixed) {
  Window w({DriveSpec{'E'}, DriveSpec{'F', "fixed"}});
  w.machine.file('E', "x.lnk", "L", attr::Hidden);
  w.machine.file('F', "Users/me/old.lnk", "L", attr::Hidden | attr::System);
  frmMain& f = w.load();
  ASSERT_EQ("e:", f.Drive1.drive());
  // The drive letter is tried in both cases, because the comparison with the selected drive must
  // not depend on it. The list shows the path as it was typed.
  for (const std::string& typed : {std::string("F:\\Users\\me\\old.lnk"), std::string("f:\\Users\\me\\old.lnk")}) {
    SCOPED_TRACE(typed);
    f.Text1.setText(typed);
    std::vector<std::string> listed;
    w.host.modalScripts["Form3"] = [&](ui::Form& form) { listed = static_cast<ui::Form3&>(form).List1.items(); };
    f.Command2.click();
    EXPECT_EQ(std::vector<std::string>{typed}, listed);
    ASSERT_TRUE(w.machine.exists('F', "Users/me/old.lnk"));
    // A fix would have cleared Hidden and System. Archive is left out of the comparison, so only
    // those two bits decide.
    EXPECT_EQ(attr::Hidden | attr::System, w.machine.attributes('F', "Users/me/old.lnk") & ~attr::Archive);
  }
  // The selected drive's own item is still fixed.
  f.Text1.setText("E:\\x.lnk");
  f.Command2.click();
  EXPECT_EQ("P", f.Label7.caption());
  EXPECT_FALSE(w.machine.exists('E', "x.lnk"));
}

TEST(OneFileTest, AFailureDuringAScanThatEndsMeanwhileShowsTheWindowOnce) {
  Window w;
  w.machine.file('E', "A/x.lnk");
  w.machine.folder('E', "B");
  w.machine.folder('E', "Фото");
  frmMain& f = w.load();
  f.Command1.click();
  f.Check1.setValue(1);
  f.Text1.setText("E:\\A\\x.lnk");
  f.Check1.setValue(1);
  int shown = 0;
  w.host.modalScripts["Form3"] = [&](ui::Form&) {
    ++shown;
    // The window is open; the scan goes on to its end meanwhile.
    for (int i = 0; i < 100 && f.Timer10.interval() != 0; ++i) w.clock->advance(10);
    // The loop above gives the scan at most 100 steps of 10 ms, so a scan that never ended would
    // fail here instead of hanging the test.
    EXPECT_EQ(0, f.Timer10.interval());
    EXPECT_TRUE(f.form3Loaded());
  };
  f.Command2.click();
  // The end of the scan finds the window already open and must neither show it a second time nor
  // unload it under the click that is still waiting on it.
  EXPECT_EQ(1, shown);
  EXPECT_FALSE(f.form3Loaded());
  EXPECT_EQ(1u, w.host.messages.size());
}

TEST(Form3Test, ListsStayInStepAndDoubleClickOpensTheNewPath) {
  Window w;
  w.machine.file('E', "still-a-file");
  frmMain& f = w.load();
  ui::Form3& renamed = f.form3();
  EXPECT_EQ("ههلّهكان", renamed.caption());
  EXPECT_TRUE(renamed.rightToLeft());
  for (const char* row : {"E:\\Old1", "E:\\Old2", "E:\\still-a-file"}) renamed.List1.addItem(row);
  for (const char* row : {"E:\\New1", "E:\\New2", "E:\\New3"}) renamed.List2.addItem(row);
  ASSERT_TRUE(renamed.List2.setListIndex(1).isOk());
  // Each list moves the other to its own row. This comes to rest because setting an index that is
  // already set raises no further click.
  EXPECT_EQ(1, renamed.List1.listIndex());
  ASSERT_TRUE(renamed.List1.setListIndex(0).isOk());
  EXPECT_EQ(0, renamed.List2.listIndex());

  renamed.List2.onDblClick();
  // Row 0 is selected in both lists, and the path opened is the one from the new-path list.
  EXPECT_EQ(std::vector<std::string>{"Explorer.exe E:\\New1"}, w.shell.started);
  // Something still answers to the old path as a normal file: nothing opens.
  ASSERT_TRUE(renamed.List1.setListIndex(2).isOk());
  renamed.List1.onDblClick();
  EXPECT_EQ(1u, w.shell.started.size());

  // A row the new-path list lacks: that list keeps its selection, there is
  // nothing to open, nothing breaks.
  renamed.List1.addItem("E:\\Old4");
  ASSERT_TRUE(renamed.List1.setListIndex(3).isOk());
  // The new-path list has rows 0 to 2 only, so index 3 cannot be set there and the earlier
  // selection, 2, remains.
  EXPECT_EQ(2, renamed.List2.listIndex());
  renamed.List1.onDblClick();
  EXPECT_EQ(1u, w.shell.started.size());

  // Unloaded when closed: the next use starts empty.
  f.unloadForm3();
  // Asking for the window after an unload creates it afresh, so rows from an earlier failure do
  // not come back.
  EXPECT_EQ(0, f.form3().List1.listCount());
}

}  // namespace
}  // namespace drivemend::test
