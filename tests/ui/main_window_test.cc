// Start-up, the drive panel with its poll, the browser and the close label.

#include <fstream>

#include "window_fixture.h"

namespace drivemend::test {
namespace {

using ui::frmMain;

// Runs the main form on a made-up machine and checks what its controls and files hold. A test sets
// up drives and files, calls load() for the start-up, then selects rows, clicks or moves the clock
// on, and reads the controls back. A drive chosen in List2 refills List1, a folder chosen there
// refills File1, and a file chosen there fills Text1 and Bite1 and, while ReportCountdown is above
// zero, can add a record to File.txt. The clock moves only when a test advances it, so the drive
// poll and the glyph timer fire at known moments.
TEST(StartUpTest, ThreeDrivesSelectFirstAndShowItsFirstFile) {
  Window w({{'E'}, {'F'}, {'G', "fixed", "DATA"}});
  w.machine.folder('E', "Photos");
  // Hidden and system folders belong in the folder list too, so this one is expected below.
  w.machine.folder('E', "Secret", attr::Hidden | attr::System);
  w.machine.file('E', "a.txt", std::string(1500, 'x'));
  w.machine.folder('F', "Other");
  frmMain& f = w.load();

  EXPECT_EQ(3, f.List2.listCount());
  EXPECT_EQ("       Removable Disk (E:)", f.List2.items()[0]);
  EXPECT_EQ("        [DATA] (G:)", f.List2.items()[2]);
  EXPECT_EQ(0, f.List2.listIndex());
  EXPECT_EQ(0, f.List3.listIndex());
  EXPECT_EQ("drive-removable", f.Im[0]->picture());
  EXPECT_EQ("drive-hdd", f.Im[2]->picture());  // a label part asks the type of no root
  // Three drives fill slots 0 to 2, so the fourth slot stays without a picture.
  EXPECT_EQ("", f.Im[3]->picture());
  ASSERT_FALSE(f.List1.items().empty());
  EXPECT_EQ("E:\\", f.List1.items()[0]);
  // Only the root's place, row 0, is fixed. The rest is compared sorted, so the order in which the
  // drive lists its folders does not matter. F:'s folder must not appear.
  EXPECT_EQ(Window::sorted({"E:\\", "E:\\Photos", "E:\\Secret"}), Window::sorted(f.List1.items()));
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, f.File1.items());
  EXPECT_EQ(0, f.File1.listIndex());
  EXPECT_EQ("E:\\a.txt", f.Text1.text());
  // Sizes are shown in thousands of bytes, not in units of 1024: 1500 bytes give 1.5.
  EXPECT_EQ("1.5", f.Bite1.caption());
  EXPECT_EQ("a.txt", f.Text3.text());
  // Selecting files by hand while no scan runs changes nothing on the drive.
  EXPECT_EQ(0u, w.machine.attributes('E', "a.txt") & attr::Archive);
}

// The file list is in alphabetical order whatever the case of the names.
TEST(StartUpTest, TheFileListIsInAlphabeticalOrder) {
  std::vector<std::string> names = {"b.txt", "Z.txt", "a.txt", "_x.txt", "1.txt", "~y.txt"};
  // The place of "_" tells how case is folded. By plain bytes Z (5A) would come before _ (5F);
  // folded to upper case, all letters would. Only folding to lower case puts _ before a (61) and
  // leaves Z after b, with ~ (7E) last.
  std::vector<std::string> shown = {"1.txt", "_x.txt", "a.txt", "b.txt", "Z.txt", "~y.txt"};
#ifndef _WIN32
  // Names equal but for their case, which only this system's drives keep
  // apart, stay in the order the folder lists them.
  names.push_back("A.TXT");
  // Index 2 is just ahead of a.txt. The folder lists A.TXT first although it was created last, and
  // the sort must not swap the two.
  shown.insert(shown.begin() + 2, "A.TXT");
#endif
  Window w(std::vector<DriveSpec>{{'E'}});
  for (const std::string& name : names) w.machine.file('E', name, "x");
  frmMain& f = w.load();
  EXPECT_EQ(shown, f.File1.items());
}

TEST(StartUpTest, LayoutTitleAndGlyphAfterStartUp) {
  Window w;
  frmMain& f = w.load();
  EXPECT_EQ(frmMain::kNormalWidth, f.width());
  EXPECT_EQ(frmMain::kHeight, f.height());
  EXPECT_EQ(9030, f.Image5.left());
  EXPECT_EQ(f.height(), f.Image5.height());
  EXPECT_EQ(12105, f.Image7.width());
  EXPECT_EQ(f.height(), f.Image7.height());
  EXPECT_EQ(8790, f.Image6.width());
  EXPECT_EQ(f.Label1.caption(), f.caption());
  EXPECT_EQ(std::string(ui::text(ui::Text::Title, ui::Language::Kurdish)), f.caption());
  EXPECT_EQ("", f.Label7.caption());
  EXPECT_EQ("icon", f.Image8.picture());
  // One second, which is why the poll tests advance the clock by 1000 to see a change of drives.
  EXPECT_EQ(1000, f.Timer2.interval());
  // An interval of 0 means a stopped timer. Timer10 runs only during a scan and Timer1 only while
  // a glyph shows, so neither may run after start-up.
  EXPECT_EQ(0, f.Timer10.interval());
  EXPECT_EQ(0, f.Timer1.interval());
  EXPECT_EQ(f.Drive1.items().front(), f.Text2.text());
}

// The marker is a normal file in the working directory, nothing else.
TEST(StartUpTest, MaintainerMarker) {
  struct Case {
    const char* what;
    bool inWorkDir;
    bool asFolder;
    std::uint32_t attributes;
    bool shown;
  };
  // Read-only is the one attribute here that still counts as a normal file; hidden, system and
  // folder each rule the marker out.
  const Case cases[] = {
      {"absent", false, false, 0, false},
      {"normal file", true, false, 0, true},
      {"read-only file", true, false, attr::ReadOnly, true},
      {"hidden file", true, false, attr::Hidden, false},
      {"system file", true, false, attr::System, false},
      {"folder", true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    if (c.inWorkDir) {
      const auto marker = w.workDir.path() / "frmMain.log";
      if (c.asFolder) {
        std::filesystem::create_directory(marker);
      } else {
        // The temporary stream creates an empty file and closes it at the end of the statement, so
        // the file is complete before its attributes are set. Its being there is enough; it needs
        // no content.
        std::ofstream(marker) << "";
      }
      if (c.attributes) {
        // The program reaches the working directory by the marker's plain
        // name only.
        WorkingDirectory cwd(w.workDir.path());
        ASSERT_TRUE(w.machine.fs().setAttributes("frmMain.log", c.attributes).isOk());
      }
    }
    // A marker in the program folder does not count.
    std::ofstream(w.machine.home() / "frmMain.log") << "";
    frmMain& f = w.load();
    EXPECT_EQ(c.shown, f.Command3.visible());
    // Place and caption are the same in every case: the marker decides only whether the button is
    // visible.
    EXPECT_EQ(3480, f.Command3.left());
    EXPECT_EQ("Add Files: Virus Name", f.Command3.caption());
  }
}

// A Window made without arguments has drive E:, so the empty list must be passed explicitly. With
// no rows there is nothing to select, and the index has to be -1 rather than 0.
TEST(StartUpTest, NoDrivesAtAll) {
  Window w(std::vector<DriveSpec>{});
  frmMain& f = w.load();
  EXPECT_EQ(0, f.List2.listCount());
  EXPECT_EQ(-1, f.List2.listIndex());
  EXPECT_EQ(0, f.List1.listCount());
}

TEST(DrivePanelTest, FirstDriveNotReadyFallsBackToTheDriveTheListKept) {
  // The false marks D: as not ready. Start-up tries row 0 first, cannot use it, and goes back to
  // the drive Drive1 still holds, E: on row 1.
  Window w({{'D', "cdrom", "", false}, {'E'}});
  w.machine.folder('E', "Docs");
  frmMain& f = w.load();
  EXPECT_EQ(1, f.List2.listIndex());
  EXPECT_EQ("e:", f.Drive1.drive());
  EXPECT_EQ("       CD Drive (D:)", f.List2.items()[0]);
  // A drive whose size cannot be read still gets a row, so that List3 stays level with List2 row
  // for row.
  EXPECT_EQ("0  MB", f.List3.items()[0]);
  EXPECT_EQ(Window::sorted({"E:\\", "E:\\Docs"}), Window::sorted(f.List1.items()));

  // Clicking the empty CD drive sends the selection back to E.
  ASSERT_TRUE(f.List2.setListIndex(0).isOk());
  // The click handler runs inside setListIndex, so the selection is already back on row 1 when the
  // call returns.
  EXPECT_EQ(1, f.List2.listIndex());
  EXPECT_EQ("E:\\", f.List1.items()[0]);
}

TEST(DrivePanelTest, PollPicksUpDrivesAndRestoresTheRowByIndex) {
  Window w({{'E'}, {'F'}});
  w.machine.folder('F', "OnF");
  frmMain& f = w.load();
  ASSERT_TRUE(f.List2.setListIndex(1).isOk());
  EXPECT_EQ("F:\\", f.List1.items()[0]);

  // Nothing changed: a tick does nothing.
  f.List1.setItems({"marker"});
  w.clock->advance(1000);
  // A rebuild would have refilled List1, so the surviving marker row proves that the tick left the
  // panel alone.
  EXPECT_EQ(std::vector<std::string>{"marker"}, f.List1.items());

  // A drive plugged in: a row appears within a second, row 1 selected again.
  w.machine.setDrives({{'E'}, {'F'}, {'H'}});
  w.clock->advance(1000);
  ASSERT_EQ(3, f.List2.listCount());
  EXPECT_EQ(3, f.List3.listCount());
  EXPECT_EQ(1, f.List2.listIndex());
  EXPECT_EQ("F:\\", f.List1.items()[0]);
  // The empty string in front makes each + append a character; without it the first two letters
  // would be added as numbers.
  EXPECT_EQ("efh", std::string() + f.Drive1.items()[0][0] + f.Drive1.items()[1][0] + f.Drive1.items()[2][0]);

  // A drive whose letter sorts first: the same index now shows another drive.
  w.machine.setDrives({{'D'}, {'E'}, {'F'}, {'H'}});
  w.clock->advance(1000);
  EXPECT_EQ(1, f.List2.listIndex());
  // Row 1 was F: among E, F, H and is E: among D, E, F, H. The index is kept, not the letter, and
  // the folder list must follow the drive now on that row.
  EXPECT_EQ("E:\\", f.List1.items()[0]);

  // The selected last drive pulled out: the new last row is selected.
  ASSERT_TRUE(f.List2.setListIndex(3).isOk());
  w.machine.setDrives({{'D'}, {'E'}, {'F'}});
  w.clock->advance(1000);
  // Row 3 no longer exists among three drives, so the index is cut back to the last row, 2, which
  // is F:.
  EXPECT_EQ(2, f.List2.listIndex());
  EXPECT_EQ("F:\\", f.List1.items()[0]);
  EXPECT_EQ(3, f.DriveCount);
}

// Letters and number of drives stay the same here, so a poll that compared only those would miss
// the change. The label has to be part of the comparison.
TEST(DrivePanelTest, ARelabelledDriveRebuildsThePanel) {
  Window w({{'E'}, {'G', "fixed", "OLD"}});
  frmMain& f = w.load();
  EXPECT_NE(std::string::npos, f.List2.items()[1].find("OLD"));
  w.machine.setDrives({{'E'}, {'G', "fixed", "NEW"}});
  w.clock->advance(1000);
  EXPECT_NE(std::string::npos, f.List2.items()[1].find("NEW"));
  // Text2 holds the rows of Drive1 run together without a separator: "e:" followed by "g: [NEW]".
  EXPECT_EQ("e:g: [NEW]", f.Text2.text());
}

// An index of -1 is a state to restore like the others. Cutting it to the valid range would
// wrongly select row 0.
TEST(DrivePanelTest, NoRowSelectedBeforeAChangeStaysUnselected) {
  Window w;
  frmMain& f = w.load();
  ASSERT_TRUE(f.List2.setListIndex(-1).isOk());
  w.machine.setDrives({{'E'}, {'F'}});
  w.clock->advance(1000);
  EXPECT_EQ(-1, f.List2.listIndex());
}

TEST(DrivePanelTest, MoreThanTwentyFourDrivesGetNoIconBeyondTheSlots) {
  std::vector<DriveSpec> drives;
  for (char c = 'A'; c <= 'Z'; ++c) drives.push_back({c});
  Window w(drives);
  frmMain& f = w.load();
  EXPECT_EQ(26, f.List2.listCount());
  // Slots count from 0, so 23 is the last of the 24 and belongs to X:. Y: and Z: get their rows in
  // both lists but no picture.
  EXPECT_EQ("drive-removable", f.Im[23]->picture());
  EXPECT_EQ(26, f.List3.listCount());
  // A: and B: are never asked for their size.
  EXPECT_EQ("0  MB", f.List3.items()[0]);
  EXPECT_EQ("0  MB", f.List3.items()[1]);
}

TEST(DrivePanelTest, MouseOverTheRowsKeepsTheSizeColumnLevel) {
  Window w({{'E'}, {'F'}});
  frmMain& f = w.load();
  f.List2.onClick = nullptr;  // only the mouse handler is under test here
  ASSERT_TRUE(f.List2.setListIndex(1).isOk());
  f.List2.onMouseMove();
  // With the click handler removed, only the mouse handler can have brought List3 to the row of
  // List2.
  EXPECT_EQ(1, f.List3.listIndex());
}

TEST(BrowserTest, FolderClickListsFilesAndWritesPaths) {
  Window w;
  w.machine.file('E', "root.txt", "12345");
  w.machine.file('E', "Docs/b.doc", std::string(999, 'x'));
  w.machine.file('E', "Docs/c.doc", std::string(2000, 'x'), attr::Hidden);
  frmMain& f = w.load();
  const auto& folders = f.List1.items();
  // The row is looked up by name because the order below the root is not fixed. A missing folder
  // would give an index one past the last row.
  const int docs = static_cast<int>(std::find(folders.begin(), folders.end(), "E:\\Docs") - folders.begin());
  ASSERT_TRUE(f.List1.setListIndex(docs).isOk());
  EXPECT_EQ(Window::sorted({"b.doc", "c.doc"}), Window::sorted(f.File1.items()));
  // Choosing a folder also selects its first file, so the field ends on that file's path and not
  // on the folder's.
  EXPECT_EQ("E:\\Docs\\" + f.File1.items()[0], f.Text1.text());
  // Picks the row of c.doc whichever way the two files are ordered.
  ASSERT_TRUE(f.File1.setListIndex(f.File1.items()[0] == "b.doc" ? 1 : 0).isOk());
  EXPECT_EQ("E:\\Docs\\c.doc", f.Text1.text());
  // 2000 bytes give "2", without a trailing ".0"; the 5 bytes of root.txt below give "0.005".
  EXPECT_EQ("2", f.Bite1.caption());

  ASSERT_TRUE(f.List1.setListIndex(0).isOk());
  EXPECT_EQ("E:\\root.txt", f.Text1.text());
  EXPECT_EQ("0.005", f.Bite1.caption());
}

TEST(BrowserTest, AClickOnTheSelectedRowRunsItsHandlerAgain) {
  Window w;
  w.machine.file('E', "a.txt", "abc");
  frmMain& f = w.load();
  // After start-up on one drive the first file is selected but the path
  // field is empty; the user's click on it fills the field.
  ASSERT_EQ(0, f.File1.listIndex());
  ASSERT_EQ("", f.Text1.text());
  // userClick runs the handler even when the row is already selected, whereas setListIndex does so
  // only when the index changes.
  ASSERT_TRUE(f.File1.userClick(0).isOk());
  EXPECT_EQ("E:\\a.txt", f.Text1.text());
  f.List1.setItems({"stale"});
  ASSERT_TRUE(f.List2.userClick(0).isOk());
  EXPECT_EQ(std::vector<std::string>{"E:\\"}, f.List1.items());
  ASSERT_TRUE(f.List1.userClick(0).isOk());
  ASSERT_TRUE(f.List1.userClick(0).isOk());
  // The repeated click leaves the folder's own path in the field, unlike a change of folder, which
  // ends on the path of the first file.
  EXPECT_EQ("E:\\", f.Text1.text());
  // Setting the same index from code raises nothing.
  f.Text1.setText("x");
  ASSERT_TRUE(f.File1.setListIndex(0).isOk());
  EXPECT_EQ("x", f.Text1.text());
}

TEST(BrowserTest, ASizeThatCannotBeReadLeavesTheLabel) {
  Window w;
  w.machine.file('E', "a.txt", std::string(1500, 'a'));
  w.machine.file('E', "b.txt", "b");
  frmMain& f = w.load();
  ASSERT_TRUE(f.File1.userClick(0).isOk());
  ASSERT_EQ("1.5", f.Bite1.caption());
  std::filesystem::remove(w.machine.folder('E') / "b.txt");  // listed, but gone
  ASSERT_TRUE(f.File1.userClick(1).isOk());
  // The label keeps the size of a.txt, the last one that could be read, while the path field has
  // already moved on to b.txt.
  EXPECT_EQ("1.5", f.Bite1.caption());
  EXPECT_EQ("E:\\b.txt", f.Text1.text());
}

TEST(BrowserTest, AFolderThatCannotBeOpenedShowsNoFiles) {
  Window w;
  w.machine.file('E', "a.txt");
  w.machine.file('E', "0000000");  // even a file named like the empty filter
  frmMain& f = w.load();
  EXPECT_EQ("دوو كليك داگره بۆ كردنهوه", f.List1.toolTip());
  f.List1.addItem("E:\\Gone");
  ASSERT_TRUE(f.List1.setListIndex(f.List1.listCount() - 1).isOk());
  EXPECT_EQ(0, f.File1.listCount());
  // The list is emptied by clearing its path and setting a filter of zeros, so the files of the
  // folder shown before do not linger. The path field still takes the folder that failed.
  EXPECT_EQ("", f.File1.path());
  EXPECT_EQ("0000000", f.File1.pattern());
  EXPECT_EQ("E:\\Gone", f.Text1.text());
}

TEST(BrowserTest, DoubleClicksOpenExplorerOnTheDriveAndTheFolder) {
  Window w;
  w.machine.folder('E', "Docs");
  frmMain& f = w.load();
  f.List2.onDblClick();
  ASSERT_TRUE(f.List1.setListIndex(0).isOk());
  f.List1.onDblClick();
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  // The drive opens as "e:", the form Drive1 uses, and the folder as its row in List1.
  EXPECT_EQ((std::vector<std::string>{"Explorer e:", "Explorer E:\\"}), w.shell.started);
  // The platform opens such a command line on the drive's folder.
  EXPECT_EQ(w.machine.folder('E').string(), *w.machine.host().explorerTarget(w.shell.started[1]));
}

// Counts the records by their first label. Stepping one character past each match keeps find from
// returning the same one again, and the loop leaves on npos before at is increased.
int recordCount(const std::string& text) {
  int records = 0;
  for (std::size_t at = 0; (at = text.find("File Name: ", at)) != std::string::npos; ++at) ++records;
  return records;
}

// Binary mode keeps the CR LF pairs as written. A file that is not there reads as an empty string,
// not as an error.
std::string readHostFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Uses EXPECT_TRUE because the ASSERT macros can only be used in functions that return void; a
// failed selection is reported and the test goes on.
int selectFolder(frmMain& f, const std::string& path) {
  const auto& folders = f.List1.items();
  const int index = static_cast<int>(std::find(folders.begin(), folders.end(), path) - folders.begin());
  EXPECT_TRUE(f.List1.setListIndex(index).isOk());
  return index;
}

TEST(ReportTest, BudgetOfTwoWithThreeVisibleFiles) {
  Window w;
  w.machine.file('E', "Docs/a.doc", std::string(1500, 'x'));
  w.machine.file('E', "Docs/b.doc", "xx");
  w.machine.file('E', "Docs/c.doc", "xxx");
  frmMain& f = w.load();
  // Set after load(), so that the selections made by start-up cannot use any of it. Each recorded
  // file takes one: 2 becomes 1, then 0, and the third file gets no record.
  f.ReportCountdown = 2;
  selectFolder(f, "E:\\Docs");  // selects file 0
  ASSERT_TRUE(f.File1.setListIndex(1).isOk());
  ASSERT_TRUE(f.File1.setListIndex(2).isOk());
  const std::string text = readHostFile(w.machine.home() / "File.txt");
  EXPECT_EQ(2, recordCount(text));
  EXPECT_EQ(std::string::npos, text.find(f.File1.items()[2]));
  EXPECT_EQ(0, f.ReportCountdown);
}

TEST(ReportTest, AFileTheLookupCannotSeeCostsBudgetWithoutARecord) {
  Window w;
  w.machine.file('E', "Docs/h.doc", "xxxx", attr::Hidden);
  frmMain& f = w.load();
  f.ReportCountdown = 1;
  selectFolder(f, "E:\\Docs");
  // The file is shown in the list and costs its turn, 1 to 0, although the lookup passes over
  // hidden files and so nothing is written.
  EXPECT_EQ(0, f.ReportCountdown);
  EXPECT_FALSE(std::filesystem::exists(w.machine.home() / "File.txt"));
  // Below zero it goes on counting for such files; a visible one with the
  // budget used up changes nothing.
  ASSERT_TRUE(f.File1.setListIndex(-1).isOk());
  ASSERT_TRUE(f.File1.setListIndex(0).isOk());
  EXPECT_EQ(-1, f.ReportCountdown);
}

TEST(ReportTest, AClickWithNoFileSelectedChangesNothing) {
  Window w;
  w.machine.file('E', "a.txt");
  frmMain& f = w.load();
  ASSERT_TRUE(f.List1.setListIndex(0).isOk());
  // Start-up can leave the first file selected with the path field empty. Dropping the selection
  // and setting it again raises the click that fills the field.
  ASSERT_TRUE(f.File1.setListIndex(-1).isOk());
  ASSERT_TRUE(f.File1.setListIndex(0).isOk());
  f.ReportCountdown = 3;
  ASSERT_EQ("E:\\a.txt", f.Text1.text());
  ASSERT_TRUE(f.File1.setListIndex(-1).isOk());
  EXPECT_EQ(3, f.ReportCountdown);
  EXPECT_EQ("E:\\a.txt", f.Text1.text());
}

TEST(ReportTest, RecordFormat) {
  Window w;
  w.machine.file('E', "REPORT.DOC", std::string(1500, 'x'));
  frmMain& f = w.load();
  f.ReportCountdown = 5;
  // Setting index 0 again would raise nothing if it were already selected, hence the step to -1.
  // That step is free: the budget of 5 ends at 4 after one record.
  ASSERT_TRUE(f.File1.setListIndex(-1).isOk());
  ASSERT_TRUE(f.File1.setListIndex(0).isOk());
  EXPECT_EQ("File Name: REPORT.DOC\r\nFile Size: 1.5\r\n", w.machine.host().platform().fs.readFile(
                                                              w.machine.home().string() + "\\File.txt").valueOr(""));
  EXPECT_EQ(4, f.ReportCountdown);
}

TEST(CloseLabelTest, SavesUnlessDoNotSaveIsTicked) {
  for (bool doNotSave : {false, true}) {
    SCOPED_TRACE(doNotSave ? "Do Not Save" : "save");
    Window w;
    frmMain& f = w.load();
    // List4 holds the names and List5 the sizes, matched by row, so an entry must be added to
    // both.
    f.List4.addItem("bad.exe");
    f.List5.addItem("12");
    f.Check7.setValue(doNotSave ? 1 : 0);
    f.Label2_Click();
    EXPECT_TRUE(w.host.ended);
    EXPECT_TRUE(f.ended());
    // The poll must stop with the form, or a later tick would work on a window that has ended.
    EXPECT_EQ(0, f.Timer2.interval());
    const auto listFile = w.machine.home() / "VS" / "VS.exe";
    if (doNotSave) {
      EXPECT_FALSE(std::filesystem::exists(listFile));
    } else {
      std::ifstream in(listFile, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      // The empty entry a missing file gives, then the new one.
      EXPECT_EQ("File Name: \r\nFile Size: \r\nFile Name: bad.exe\r\nFile Size: 12\r\n", text);
    }
  }
}

// Form_Unload ends the program just as the close label does but leaves the list unwritten; the
// saving belongs to Label2_Click alone.
TEST(CloseLabelTest, AnyOtherUnloadSavesNothing) {
  Window w;
  frmMain& f = w.load();
  f.List4.addItem("bad.exe");
  f.List5.addItem("12");
  f.Form_Unload();
  EXPECT_TRUE(w.host.ended);
  EXPECT_FALSE(std::filesystem::exists(w.machine.home() / "VS" / "VS.exe"));
}

TEST(ChromeTest, HoverBordersMinimiseAndGlyphTimer) {
  Window w;
  frmMain& f = w.load();
  f.Label17_MouseMove();
  EXPECT_EQ(1, f.Label17.borderStyle());
  EXPECT_EQ(0, f.Label2.borderStyle());
  // No move over the background comes in between, so each label's handler has to clear the other's
  // border itself.
  f.Label2_MouseMove();  // straight from "-" onto "X"
  EXPECT_EQ(0, f.Label17.borderStyle());
  EXPECT_EQ(1, f.Label2.borderStyle());
  f.Image7_MouseMove();
  EXPECT_EQ(0, f.Label2.borderStyle());
  f.Label2_MouseMove();
  f.Label1_MouseMove();
  EXPECT_EQ(0, f.Label2.borderStyle());

  f.Label17_Click();
  EXPECT_EQ(ui::WindowState::Minimized, f.windowState());

  f.Text1.setText("");
  f.Command2.click();
  EXPECT_EQ("O", f.Label7.caption());
  EXPECT_EQ(500, f.Timer1.interval());
  // One millisecond short of the 500, the glyph must still be there. The next millisecond fires
  // the timer, which clears the glyph and stops itself.
  w.clock->advance(499);
  EXPECT_EQ("O", f.Label7.caption());
  w.clock->advance(1);
  EXPECT_EQ("", f.Label7.caption());
  EXPECT_EQ(0, f.Timer1.interval());
}

}  // namespace
}  // namespace drivemend::test
