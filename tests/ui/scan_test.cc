// Scans of drives made to look infected, through the window's own handlers.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drivemend/core/virus_list.h"
#include "window_fixture.h"

namespace drivemend::test {
namespace {

using ui::frmMain;
namespace stdfs = std::filesystem;

constexpr std::uint32_t kHS = attr::Hidden | attr::System;
const std::string kBlanks20(20, ' ');

int leadingNumber(const std::string& caption) { return std::atoi(caption.c_str()); }

TEST(ScanTest, RepairsAnInfectedDrive) {
  Window w;
  TestMachine& m = w.machine;
  TempDir outside;
  outside.write("keep.txt", "outside");
  m.folder('E', "Photos", kHS);
  m.file('E', "Photos/a.jpg", "jpg", attr::Hidden);
  m.folder('E', "Docs", attr::Hidden);
  m.file('E', "Docs/report.doc", std::string(2500, 'r'), kHS);
  m.file('E', "Docs/inner.lnk");
  m.file('E', "Docs/inner.tmp");
  m.file('E', "Docs/autorun.inf");
  m.file('E', "Photos.lnk", "shortcut");
  m.file('E', "Docs.LNK", "shortcut", kHS);
  m.file('E', "~x.tmp");
  m.file('E', "Thumbs.db");
  m.file('E', "setup.pif");
  m.file('E', "autorun.inf", "[autorun]");
  m.file('E', "bad.exe", std::string(1500, 'v'), kHS);
  m.file('E', "photo" + kBlanks20 + ".exe", "v");
  m.file('E', "BOOT.INI", "boot", attr::Hidden);
  m.file('E', "notes.txt", "n", attr::Hidden);
  m.file('E', "RECYCLER/S-1-5/virus.exe", "v", kHS | attr::ReadOnly);
  m.link('E', "RECYCLER/out", outside.path());
  m.file('E', "$RECYCLE.BIN/x.exe", "v");
  m.file('E', "TEMP/y.tmp", "t");
  m.folder('E', "Фото", attr::Hidden);
  m.file('E', "Фото/pic.jpg", "p");
  m.link('E', "Outside", outside.path());

  frmMain& f = w.load();
  useVirusList(f, {{"bad.exe", "1.5"}});
  w.scan();

  // Counters and the window after the scan.
  EXPECT_EQ(0, f.Timer10.interval());
  EXPECT_EQ("Scan", f.Command1.caption());
  EXPECT_FALSE(f.Picture3.visible());
  EXPECT_EQ("2", f.Label11.caption());
  EXPECT_EQ("2", f.Label14.caption());
  EXPECT_GT(leadingNumber(f.Label8.caption()), 0);
  EXPECT_NE(std::string::npos, f.Label8.caption().find("  File and Folder Changed"));
  // The counters as numbers are what the labels show.
  EXPECT_EQ(2, f.shownVirusCount());
  EXPECT_EQ(2, f.shownRenamedCount());
  EXPECT_EQ(leadingNumber(f.Label8.caption()), f.shownChangedCount());
  ASSERT_EQ(1u, w.host.messages.size());
  EXPECT_EQ("فايلهكان چاك بوونهوه ئيستا ئهتوانيت بهكاريان بهينيت", w.host.messages[0].prompt);
  EXPECT_EQ("تهواو", w.host.messages[0].title);
  EXPECT_EQ(ui::msgbox::OkOnly, w.host.messages[0].buttons);
  EXPECT_EQ(std::vector<std::string>{"Form3"}, w.host.modalWindows);
  EXPECT_FALSE(f.form3Loaded());  // closed, so unloaded
  EXPECT_TRUE(w.shell.started.empty());

  // User folders and files visible with the default mask.
  EXPECT_EQ(attr::Directory | attr::Archive, m.attributes('E', "Photos"));
  EXPECT_EQ(attr::Directory | attr::Archive, m.attributes('E', "Docs"));
  EXPECT_EQ(attr::Archive, m.attributes('E', "Photos/a.jpg"));
  EXPECT_EQ(attr::Archive, m.attributes('E', "Docs/report.doc"));
  EXPECT_EQ(attr::Archive, m.attributes('E', "notes.txt"));
  // Junk of the root and the matches are gone; the same names deeper stay.
  for (const std::string& gone : std::vector<std::string>{"Photos.lnk", "Docs.LNK", "~x.tmp", "Thumbs.db", "setup.pif",
                                                          "bad.exe", "photo" + kBlanks20 + ".exe", "RECYCLER",
                                                          "$RECYCLE.BIN", "TEMP"}) {
    EXPECT_FALSE(m.exists('E', gone)) << gone;
  }
  for (const char* kept : {"Docs/inner.lnk", "Docs/inner.tmp", "Docs/autorun.inf"}) EXPECT_TRUE(m.exists('E', kept)) << kept;
  EXPECT_EQ(attr::Archive, m.attributes('E', "Docs/autorun.inf"));
  // Boot files keep their attributes.
  EXPECT_EQ(attr::Hidden, m.attributes('E', "BOOT.INI"));
  // The autorun file became a protected folder.
  EXPECT_TRUE(m.isFolder('E', "AutoRun.Inf"));
  EXPECT_FALSE(m.exists('E', "autorun.inf") && !m.isFolder('E', "autorun.inf"));
  EXPECT_EQ(attr::Directory | 7u, m.attributes('E', "AutoRun.Inf"));
  // The folder the code page cannot show got a new name beside itself.
  EXPECT_FALSE(m.exists('E', "Фото"));
  EXPECT_TRUE(m.isFolder('E', "____ Dador 42550"));
  EXPECT_TRUE(m.exists('E', "____ Dador 42550/pic.jpg"));
  EXPECT_EQ(attr::Directory | attr::Archive, m.attributes('E', "____ Dador 42550"));
  // Nothing outside the drive changed; the links are gone or left as links.
  EXPECT_TRUE(stdfs::exists(outside.path() / "keep.txt"));
  EXPECT_TRUE(stdfs::is_symlink(m.folder('E') / "Outside"));
}

// The length shown is that of each folder's last file once its tick is
// done, also where a rule deleted that file or it cannot be read, and the
// matches of the virus list weigh each file's own; it is read a few times a
// folder, not once a file (on a stick each look is a round trip).
TEST(ScanTest, TheLengthShownIsEachFoldersLastOneReadOnceAFolder) {
  Window w;
  TestMachine& m = w.machine;
  m.file('E', "a.txt", std::string(1000, 'a'));
  m.file('E', "zz.lnk", std::string(3000, 'l'));  // the root's last file, deleted as junk
  for (int i = 0; i < 20; ++i) {
    const std::string name = "Photos/p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg";
    m.file('E', name, std::string(static_cast<std::size_t>(100 + i), 'p'), kHS);
  }
  m.file('E', "Photos/virus.exe", std::string(1500, 'v'), kHS);  // matched by its name and length
  m.file('E', "Photos/virus.exf", std::string(1501, 'v'), kHS);  // its name matches, not its length
  m.file('E', "Docs/d1.doc", std::string(2000, 'd'));
  m.file('E', "Docs/d2.doc", std::string(2500, 'd'));  // gone before its folder's tick: the one before shows
  frmMain& f = w.load();
  useVirusList(f, {{"virus.exe", "1.5"}, {"virus.exf", "1.5"}});
  w.faults.beforeDriveOperation = [&](const std::string& path) {
    if (path == "E:\\Docs\\d1.doc") std::filesystem::remove(m.folder('E') / "Docs" / "d2.doc");
  };
  w.faults.lengthsAsked = 0;
  f.Command1.click();
  std::vector<std::string> shown;
  for (int guard = 0; f.isScanning() && guard < 1000; ++guard) {
    const int before = f.FolderIndex;
    w.clock->advance(10);
    if (f.FolderIndex != before && f.isScanning()) shown.push_back(f.Bite1.caption());
  }
  // E:\, then the folders in name order; the last tick ends the scan.
  EXPECT_EQ((std::vector<std::string>{"3", "2"}), shown);
  // After the scan the root's first file is selected again.
  EXPECT_EQ("1", f.Bite1.caption());
  EXPECT_FALSE(std::filesystem::exists(m.folder('E') / "zz.lnk"));
  EXPECT_FALSE(std::filesystem::exists(m.folder('E') / "Photos" / "virus.exe"));
  EXPECT_TRUE(std::filesystem::exists(m.folder('E') / "Photos" / "virus.exf"));
  EXPECT_EQ(1, leadingNumber(f.Label11.caption()));
  // Every file's was read before: 26.
  EXPECT_GE(10, w.faults.lengthsAsked);
}

// Between ticks the window is the user's: a file clicked during a scan
// shows its length at once, as outside one, and it stays when Stop ends
// the scan before another tick.
TEST(ScanTest, AFileClickedBetweenTicksShowsItsLengthAtOnce) {
  Window w;
  TestMachine& m = w.machine;
  m.file('E', "a.txt", std::string(1000, 'a'));
  m.file('E', "b.txt", std::string(2500, 'b'));
  m.file('E', "Photos/p.jpg", std::string(300, 'p'));
  frmMain& f = w.load();
  f.Command1.click();
  w.clock->advance(10);  // the root's tick
  ASSERT_TRUE(f.isScanning());
  ASSERT_EQ("2.5", f.Bite1.caption());
  ASSERT_TRUE(f.File1.setListIndex(0));
  EXPECT_EQ("1", f.Bite1.caption());
  f.Command1.click();
  EXPECT_FALSE(f.isScanning());
  EXPECT_EQ("1", f.Bite1.caption());
}

TEST(ScanTest, RenamedFoldersWindowShowsTheScansRows) {
  Window w;
  w.machine.folder('E', "Фото");
  w.machine.folder('E', "照片");
  frmMain& f = w.load();
  std::vector<std::string> oldPaths, newPaths;
  w.host.modalScripts["Form3"] = [&](ui::Form& form) {
    auto& renamed = static_cast<ui::Form3&>(form);
    oldPaths = renamed.List1.items();
    newPaths = renamed.List2.items();
  };
  w.scan();
  EXPECT_EQ("3", f.Label14.caption());
  EXPECT_EQ(Window::sorted({"E:\\Фото", "E:\\照片"}), Window::sorted(oldPaths));
  // The same chance and clock for both: their names differ only in length.
  EXPECT_EQ(Window::sorted({"E:\\____ Dador 42550", "E:\\__ Dador 42550"}), Window::sorted(newPaths));
}

// A folder that gets a new name is scanned at that name in the same scan,
// exactly as a folder the scan can reach: the user who opens it after one
// scan finds the files. The same content under a reachable name is the
// measure.
TEST(ScanTest, AFolderGivenANewNameIsScannedAsOneTheScanCanReach) {
  struct Seen {
    std::uint32_t report, photo, shortcut;
    bool virus, blankRun;
    int changed;
    std::string viruses, renamed, reportFile;
  };
  auto scanFolder = [](const std::string& folder, const std::string& scannedAs) {
    Window w;
    TestMachine& m = w.machine;
    m.file('E', "readme.txt", "r", attr::Hidden);
    m.folder('E', folder, kHS);
    m.file('E', folder + "/report.doc", std::string(2500, 'r'), kHS);
    m.file('E', folder + "/family.jpg", "jpg", attr::Hidden);
    m.file('E', folder + "/Photos.lnk", "shortcut", kHS);
    m.file('E', folder + "/bad.exe", std::string(1500, 'v'), kHS);
    m.file('E', folder + "/photo" + kBlanks20 + ".exe", "v", kHS);
    frmMain& f = w.load();
    useVirusList(f, {{"bad.exe", "1.5"}});
    w.scan();
    EXPECT_TRUE(m.isFolder('E', scannedAs));
    std::ifstream in(m.home() / "File.txt", std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Seen{m.attributes('E', scannedAs + "/report.doc"),
                  m.attributes('E', scannedAs + "/family.jpg"),
                  m.attributes('E', scannedAs + "/Photos.lnk"),
                  m.exists('E', scannedAs + "/bad.exe"),
                  m.exists('E', scannedAs + "/photo" + kBlanks20 + ".exe"),
                  f.ChangedCount,
                  f.Label11.caption(),
                  f.Label14.caption(),
                  report};
  };
  const Seen reachable = scanFolder("Docs", "Docs");
  const Seen renamed = scanFolder("Фото", "____ Dador 42550");

  // Visible with the default mask; the shortcut stays (only the root's
  // go), the listed virus and the blank run are gone and counted.
  EXPECT_EQ(attr::Archive, renamed.report);
  EXPECT_EQ(attr::Archive, renamed.photo);
  EXPECT_EQ(attr::Archive, renamed.shortcut);
  EXPECT_FALSE(renamed.virus);
  EXPECT_FALSE(renamed.blankRun);
  EXPECT_EQ("2", renamed.viruses);
  EXPECT_EQ("2", renamed.renamed);
  EXPECT_EQ("0", reachable.renamed);
  // Counted as any other file: the same figures as the reachable folder.
  EXPECT_EQ(reachable.report, renamed.report);
  EXPECT_EQ(reachable.photo, renamed.photo);
  EXPECT_EQ(reachable.shortcut, renamed.shortcut);
  EXPECT_EQ(reachable.virus, renamed.virus);
  EXPECT_EQ(reachable.blankRun, renamed.blankRun);
  EXPECT_EQ(reachable.viruses, renamed.viruses);
  EXPECT_EQ(reachable.changed, renamed.changed);
  EXPECT_EQ(reachable.reportFile, renamed.reportFile);
}

// The folder list follows a folder to its new name: no entry names a
// folder that is gone, and the tick that moved it lists the files there.
TEST(ScanTest, TheFolderListFollowsAFolderToItsNewName) {
  Window w;
  TestMachine& m = w.machine;
  for (const std::string folder : {"Фото", "照片"}) {
    m.folder('E', folder, attr::Hidden);
    m.file('E', folder + "/own.txt", folder, kHS);
  }
  frmMain& f = w.load();
  std::vector<std::string> visited;
  f.Command1.click();
  for (int guard = 0; f.Timer10.interval() != 0 && guard < 100; ++guard) {
    w.clock->advance(10);
    if (f.Timer10.interval() == 0) break;  // the completion refilled the list
    ASSERT_EQ(3, f.List1.listCount());
    for (int i = 1; i < f.List1.listCount(); ++i) {
      const std::string entry = f.List1.item(i).valueOr("");
      EXPECT_TRUE(m.isFolder('E', entry.substr(3))) << entry;
    }
    visited.push_back(f.File1.path());
  }
  // The root, then the first of the two at its new name; the second is
  // visited in the tick that ends the scan.
  ASSERT_EQ(2u, visited.size());
  EXPECT_EQ("E:\\", visited[0]);
  EXPECT_TRUE(visited[1] == "E:\\____ Dador 42550" || visited[1] == "E:\\__ Dador 42550") << visited[1];
  EXPECT_EQ("3", f.Label14.caption());
  for (const std::string moved : {"____ Dador 42550", "__ Dador 42550"}) {
    EXPECT_EQ(attr::Archive, m.attributes('E', moved + "/own.txt")) << moved;
  }
}

TEST(ScanTest, TheRootsFilesShowAfterAScanWhoseLastFolderGotANewName) {
  Window w;
  w.machine.file('E', "readme.txt", "r", attr::Hidden);
  w.machine.folder('E', "照片");  // sorts last, and cannot be opened
  frmMain& f = w.load();
  w.scan();
  EXPECT_EQ(std::vector<std::string>{"readme.txt"}, f.File1.items());
  EXPECT_EQ("*.*", f.File1.pattern());
  EXPECT_EQ(attr::Archive, w.machine.attributes('E', "readme.txt"));
}

TEST(ScanTest, AFolderListOfOnlyTheRootCompletesInTheFirstTick) {
  Window w;
  w.machine.file('E', "a.txt", "a", attr::Hidden);
  frmMain& f = w.load();
  f.Command1.click();
  EXPECT_EQ("Stop", f.Command1.caption());
  EXPECT_TRUE(f.Picture3.visible());
  EXPECT_EQ("0", f.Label11.caption());
  EXPECT_EQ("0  File and Folder Changed", f.Label8.caption());
  EXPECT_TRUE(f.Timer10.fire());
  EXPECT_EQ(1, f.FolderIndex);
  EXPECT_EQ(0, f.Timer10.interval());
  EXPECT_EQ(attr::Archive, w.machine.attributes('E', "a.txt"));
  EXPECT_EQ(1u, w.host.messages.size());
  EXPECT_TRUE(w.host.modalWindows.empty());
}

TEST(ScanTest, StopInTheMiddle) {
  Window w;
  w.machine.folder('E', "A", attr::Hidden);
  w.machine.folder('E', "B", attr::Hidden);
  w.machine.folder('E', "RECYCLER");
  w.machine.file('E', "x.lnk");
  frmMain& f = w.load();
  EXPECT_FALSE(f.isScanning());
  f.Command1.click();
  EXPECT_TRUE(f.isScanning());
  w.clock->advance(10);  // the root
  EXPECT_EQ(1, f.FolderIndex);
  const std::string changed = f.Label8.caption();
  f.Command1.click();
  EXPECT_EQ("Scan", f.Command1.caption());
  EXPECT_EQ(0, f.Timer10.interval());
  EXPECT_FALSE(f.isScanning());
  EXPECT_FALSE(f.Picture3.visible());
  w.clock->advance(1000);
  EXPECT_EQ(1, f.FolderIndex);
  EXPECT_EQ(changed, f.Label8.caption());
  EXPECT_TRUE(w.host.messages.empty());
  EXPECT_TRUE(w.machine.exists('E', "RECYCLER"));
  EXPECT_FALSE(w.machine.exists('E', "AutoRun.Inf"));
  EXPECT_FALSE(w.machine.exists('E', "x.lnk"));

  // Scan again: from the root, with the counters reset and the old report gone.
  std::ofstream(w.machine.home() / "File.txt") << "old";
  f.Command1.click();
  EXPECT_EQ(0, f.ChangedCount);
  EXPECT_EQ(0, f.FolderIndex);
  EXPECT_EQ("0", f.Label11.caption());
  EXPECT_FALSE(stdfs::exists(w.machine.home() / "File.txt"));
  for (int i = 0; i < 1000 && f.Timer10.interval() != 0; ++i) w.clock->advance(10);
  EXPECT_EQ(attr::Directory | attr::Archive, w.machine.attributes('E', "B"));
}

TEST(ScanTest, ATickNeverBeginsWhileTheCompletionWaits) {
  Window w;
  frmMain& f = w.load();
  int nested = 0;
  w.host.onMessage = [&](const ShownMessage&) {
    // The message is open: the scan interval is still 10, yet ticks that
    // fall due now are dropped.
    EXPECT_EQ(10, f.Timer10.interval());
    if (f.Timer10.fire()) ++nested;
    w.clock->advance(100);
  };
  w.scan();
  EXPECT_EQ(0, nested);
  EXPECT_EQ(1u, w.host.messages.size());
}

TEST(ScanTest, OpenDriveAtCompleteScanStartsExplorerAfterTheMessage) {
  Window w;
  frmMain& f = w.load();
  f.Check6.setValue(1);
  w.host.onMessage = [&](const ShownMessage&) { EXPECT_TRUE(w.shell.started.empty()); };
  w.scan();
  EXPECT_EQ(std::vector<std::string>{"Explorer.exe e:"}, w.shell.started);
}

// How the attribute options change what the rules do in the root.
TEST(ScanTest, AttributeOptions) {
  struct Case {
    const char* what;
    int system, hidden, readOnly, archive;
    std::uint32_t mask;
    bool junkDeleted;
  };
  const Case cases[] = {
      {"none ticked", 0, 0, 0, 0, 32, true},
      {"Archive", 0, 0, 0, 1, 32, true},
      {"Hidden", 0, 1, 0, 0, 2, false},
      {"System", 1, 0, 0, 0, 4, false},
      {"Read Only", 0, 0, 1, 0, 1, false},
      {"all", 1, 1, 1, 1, 39, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    w.machine.file('E', "x.lnk", "l", kHS);
    w.machine.file('E', "keep.txt", "k", kHS);
    w.machine.folder('E', "Folder", kHS);
    frmMain& f = w.load();
    f.Check2.setValue(c.system);
    f.Check3.setValue(c.hidden);
    f.Check1.setValue(c.readOnly);
    f.Check4.setValue(c.archive);
    EXPECT_EQ(static_cast<int>(c.mask), f.AttributeMask());
    w.scan();
    EXPECT_EQ(c.mask, w.machine.attributes('E', "keep.txt"));
    EXPECT_EQ(attr::Directory | c.mask, w.machine.attributes('E', "Folder"));
    EXPECT_EQ(!c.junkDeleted, w.machine.exists('E', "x.lnk"));
    // A visible item that is only given the mask is never handed over.
    EXPECT_EQ("0", f.Label14.caption());
  }
}

// With Hidden ticked the rules cannot see the autorun file once its
// attributes are set: they count it and leave it. The completion then
// removes it all the same, and the protected folder takes its place.
TEST(ScanTest, AutorunFileWithHiddenTickedIsReplacedAtTheEnd) {
  Window w;
  w.machine.file('E', "autorun.inf", "[autorun]");
  frmMain& f = w.load();
  f.Check3.setValue(1);
  w.scan();
  EXPECT_EQ(1, f.ChangedCount);
  EXPECT_FALSE(w.machine.exists('E', "autorun.inf"));
  EXPECT_TRUE(w.machine.isFolder('E', "AutoRun.Inf"));
  EXPECT_EQ(attr::Directory | 7u, w.machine.attributes('E', "AutoRun.Inf"));
}

TEST(ScanTest, VirusListMatches) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> list;
    std::string file;
    std::size_t bytes;
    bool deleted;
  };
  const Case cases[] = {
      {"name and size", {{"A.EXE", "12"}}, "a.exe", 12000, true},
      {"other size", {{"A.EXE", "12"}}, "a.exe", 12500, false},
      {"size 0 matches any size", {{"a.exe", "0"}}, "a.exe", 777, true},
      {"first prefix match only", {{"A.EXE.LNK", "0"}, {"A.EXE", "0"}}, "a.exe", 10, false},
      {"name differs", {{"B.EXE", "0"}}, "a.exe", 10, false},
      {"nineteen blanks", {}, "x" + std::string(19, ' ') + "y", 1, false},
      {"twenty blanks", {}, "x" + kBlanks20 + "y", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    w.machine.file('E', "Sub/" + c.file, std::string(c.bytes, 'v'));
    frmMain& f = w.load();
    useVirusList(f, c.list);
    w.scan();
    EXPECT_EQ(!c.deleted, w.machine.exists('E', "Sub/" + c.file));
    EXPECT_EQ(c.deleted ? "1" : "0", f.Label11.caption());
  }
}

TEST(ScanTest, AListEditedBetweenScansIsSearchedAsItNowStands) {
  // The search of the list is answered from an index: an edit of the rows
  // after one scan must be what the next scan matches against.
  Window w;
  w.machine.file('E', "Sub/a.exe", "v");
  w.machine.file('E', "Sub/b.exe", "v");
  frmMain& f = w.load();
  useVirusList(f, {{"B.EXE.LNK", "0"}, {"C.EXE", "0"}});
  w.scan();
  EXPECT_TRUE(w.machine.exists('E', "Sub/a.exe"));
  EXPECT_TRUE(w.machine.exists('E', "Sub/b.exe"));
  ASSERT_TRUE(f.List4.setItem(1, "A.EXE"));
  ASSERT_TRUE(f.List4.removeItem(0));
  ASSERT_TRUE(f.List5.removeItem(0));
  w.scan();
  EXPECT_FALSE(w.machine.exists('E', "Sub/a.exe"));
  EXPECT_TRUE(w.machine.exists('E', "Sub/b.exe"));
  f.List4.addItem("B.EXE");
  f.List5.addItem("0");
  w.scan();
  EXPECT_FALSE(w.machine.exists('E', "Sub/b.exe"));
}

TEST(ScanTest, ADeletedMatchWhoseNameAlsoHoldsBlanksIsHandedOverWithoutHarm) {
  Window w;
  const std::string name = "v" + kBlanks20 + ".exe";
  w.machine.file('E', "Sub/" + name, "v");
  frmMain& f = w.load();
  useVirusList(f, {{name, "0"}});
  w.scan();
  EXPECT_FALSE(w.machine.exists('E', "Sub/" + name));
  EXPECT_EQ("1", f.Label11.caption());
  EXPECT_EQ("0", f.Label14.caption());
  EXPECT_TRUE(w.machine.isFolder('E', "Sub"));
}

TEST(ScanTest, SelectingByHandWithoutAScanChangesNothing) {
  Window w;
  w.machine.file('E', "x.lnk", "l", kHS);
  w.machine.folder('E', "F", kHS);
  frmMain& f = w.load();
  for (int i = 0; i < f.List1.listCount(); ++i) ASSERT_TRUE(f.List1.setListIndex(i).isOk());
  EXPECT_TRUE(w.machine.exists('E', "x.lnk"));
  EXPECT_EQ(kHS, w.machine.attributes('E', "x.lnk"));
  EXPECT_EQ(0, f.ChangedCount);
  EXPECT_EQ("", f.Label16.caption());
}

TEST(ScanTest, ADriveChangeStopsTheScanBeforeItReachesAnotherDrive) {
  Window w({{'E'}, {'G'}});
  // Enough folders that the scan still runs when the poll next looks.
  for (int i = 0; i < 150; ++i) w.machine.folder('G', "F" + std::to_string(i), kHS);
  w.machine.file('F', "TEMP/user.txt", "mine", attr::Hidden);
  w.machine.file('F', "x.lnk", "mine", attr::Hidden);
  frmMain& f = w.load();
  ASSERT_TRUE(f.List2.setListIndex(1).isOk());
  f.Command1.click();
  w.clock->advance(10);
  w.machine.setDrives({{'E'}, {'F'}, {'G'}});  // F plugged in between
  w.clock->advance(1000);
  EXPECT_LT(f.FolderIndex, 150);
  EXPECT_EQ(0, f.Timer10.interval());
  EXPECT_EQ("Scan", f.Command1.caption());
  for (int i = 0; i < 100; ++i) w.clock->advance(10);
  EXPECT_TRUE(w.machine.exists('F', "TEMP/user.txt"));
  EXPECT_EQ(attr::Hidden, w.machine.attributes('F', "x.lnk"));
  EXPECT_FALSE(w.machine.exists('F', "AutoRun.Inf"));
  EXPECT_TRUE(w.host.messages.empty());
  // Stopped short, though its own drive is still there.
  EXPECT_FALSE(f.scanOutcome().completed);
  EXPECT_FALSE(f.scanOutcome().driveWentAway);
}

TEST(ScanTest, AnEntryWithAnEmptyNameMatchesNothing) {
  Window w;
  w.machine.file('E', "keep.txt", "k");
  w.machine.file('E', "Docs/inner.txt", "k");
  frmMain& f = w.load();
  useVirusList(f, {{"", "0"}});
  f.Check3.setValue(1);  // Hidden: the lookup sees no item's name
  w.scan();
  EXPECT_TRUE(w.machine.exists('E', "keep.txt"));
  EXPECT_TRUE(w.machine.exists('E', "Docs/inner.txt"));
  EXPECT_TRUE(w.machine.isFolder('E', "Docs"));
  EXPECT_EQ("0", f.Label11.caption());
}

TEST(ScanTest, APathOffEveryDriveWrittenDuringAScanIsNeverTouched) {
  Window w;
  TempDir host;
  const auto victim = host.write("x.lnk", "keep me");
  frmMain& f = w.load();
  f.Command1.click();
  f.Text1.setText(victim.string());
  EXPECT_TRUE(std::filesystem::exists(victim));
  EXPECT_EQ("", f.Label16.caption());
}

// On Windows every drive of the machine (its system drive among them) is a
// drive path: one typed into the field during a scan of another drive is
// not the scan's to touch.
TEST(ScanTest, APathOnAnotherDriveWrittenDuringAScanIsNeverTouched) {
  Window w({DriveSpec('E'), DriveSpec('F', "fixed", "SYSTEM")});
  w.machine.file('F', "keep.lnk", "keep me", attr::Hidden);
  w.machine.folder('F', "Фото", attr::Hidden);
  // As the drive keeps them ("Files always report Archive" under Wine).
  const std::uint32_t before = w.machine.attributes('F', "keep.lnk");
  frmMain& f = w.load();
  ASSERT_EQ("e:", f.Drive1.drive().substr(0, 2));
  f.Command1.click();
  for (const char* typed : {"F:\\keep.lnk", "f:\\Фото"}) {
    f.Text1.setText(typed);
    EXPECT_EQ("", f.Label16.caption()) << typed;
  }
  EXPECT_EQ("keep me", w.machine.read('F', "keep.lnk"));
  EXPECT_EQ(before, w.machine.attributes('F', "keep.lnk"));
  EXPECT_TRUE(w.machine.exists('F', "Фото"));
}

TEST(ScanTest, LabelEightFormatsWhateverIsWritten) {
  Window w;
  frmMain& f = w.load();
  f.Label8.setCaption("12");
  EXPECT_EQ("12  File and Folder Changed", f.Label8.caption());
  f.Label8.setCaption("x");
  EXPECT_EQ("0  File and Folder Changed", f.Label8.caption());
}

}  // namespace
}  // namespace drivemend::test
