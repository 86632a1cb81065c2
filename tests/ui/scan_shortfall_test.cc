// Scans that meet what a real stick holds: items that refuse a change,
// names no Windows file system takes, new names that collide, what the
// malware plants as AutoRun.Inf, a drive that goes away. The window keeps
// its look; what the scan could not do is its outcome.

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <map>

#include "drivemend/core/virus_list.h"
#include "window_fixture.h"

namespace drivemend::test {
namespace {

using ui::frmMain;
namespace stdfs = std::filesystem;

constexpr std::uint32_t kHS = attr::Hidden | attr::System;
const std::string kBlanks20(20, ' ');

// The rows of the renamed-folders window as it was shown at the end, or as
// they stand in it when it was not shown.
struct Rows {
  bool shown = false;
  std::vector<std::string> oldPaths;
  std::vector<std::string> newPaths;
};

void captureRows(Window& w, Rows& rows) {
  w.host.modalScripts["Form3"] = [&rows](ui::Form& form) {
    auto& renamed = static_cast<ui::Form3&>(form);
    rows.shown = true;
    rows.oldPaths = renamed.List1.items();
    rows.newPaths = renamed.List2.items();
  };
}

std::vector<std::string> standingRows(frmMain& f) {
  return f.form3Loaded() ? f.form3().List1.items() : std::vector<std::string>{};
}

TEST(ScanShortfallTest, ItemsThatRefuseTheirAttributesKeepTheirNamesAndPassTheOtherRules) {
  Window w;
  TestMachine& m = w.machine;
  m.folder('E', "Photos", kHS);
  m.file('E', "Photos/a.jpg", "jpg", attr::Hidden);
  m.folder('E', "Docs", kHS);
  m.folder('E', "Фото", attr::Hidden);
  m.file('E', "Фото/pic.jpg", "p");
  const std::string blanks = "photo" + kBlanks20 + ".exe";
  m.file('E', "Photos.lnk", "shortcut");
  m.file('E', "bad.exe", std::string(1500, 'v'));
  m.file('E', blanks, "v");
  m.file('E', "autorun.inf", "[autorun]");
  m.file('E', "notes.txt", "n", attr::Hidden);
  for (const std::string refusing : {"Photos", "Docs", "Photos.lnk", "bad.exe", blanks.c_str(), "autorun.inf",
                                      "notes.txt"})
    w.faults.refuseAttributes.insert(TestMachine::path('E', refusing));
  frmMain& f = w.load();
  useVirusList(f, {{"bad.exe", "1.5"}});
  Rows rows;
  captureRows(w, rows);
  w.scan();

  // Folders with readable names stay where they are, as they were; only
  // the one Windows cannot reach got a new name.
  EXPECT_EQ(attr::Directory | kHS, m.attributes('E', "Photos"));
  // Its files are scanned as any others.
  EXPECT_EQ(attr::Archive, m.attributes('E', "Photos/a.jpg"));
  EXPECT_TRUE(m.isFolder('E', "Docs"));
  EXPECT_TRUE(m.exists('E', "____ Dador 42550/pic.jpg"));
  EXPECT_TRUE(rows.shown);
  EXPECT_EQ(std::vector<std::string>{"E:\\Фото"}, rows.oldPaths);
  EXPECT_EQ(std::vector<std::string>{"E:\\____ Dador 42550"}, rows.newPaths);
  EXPECT_EQ("2", f.Label14.caption());

  // Root junk, the virus list, the blank run and the autorun file went all
  // the same; each counts once as changed (with a.jpg, and pic.jpg at its
  // folder's new name), what stayed does not.
  for (const std::string gone : {"Photos.lnk", "bad.exe", blanks.c_str()}) EXPECT_FALSE(m.exists('E', gone)) << gone;
  EXPECT_FALSE(m.exists('E', "autorun.inf"));
  EXPECT_TRUE(m.isFolder('E', "AutoRun.Inf"));
  EXPECT_EQ("2", f.Label11.caption());
  EXPECT_EQ(6, f.ChangedCount);

  EXPECT_TRUE(f.scanOutcome().completed);
  EXPECT_EQ(Window::sorted({"E:\\Docs", "E:\\Photos", "E:\\notes.txt"}), Window::sorted(f.scanOutcome().notChanged));
  EXPECT_TRUE(f.scanOutcome().notRenamed.empty());
}

// A name Windows refuses is one the repair is for, like a name outside the
// code page: the folder is moved to a name it can reach. Files keep their
// names; only folders are ever moved.
TEST(ScanShortfallTest, NamesWindowsRefusesAreRepairedLikeUnrepresentableOnes) {
  Window w;
  TestMachine& m = w.machine;
  const std::map<std::string, std::string> moves = {
      {"a<b", "a_b Dador 42550"},
      {"x:y", "x_y Dador 42550"},
      {"p\"q|r", "p_q_r Dador 42550"},
      {"t\tu", "t_u Dador 42550"},
  };
  for (const auto& [name, moved] : moves) {
    m.folder('E', name, kHS);
    m.file('E', name + "/own.txt", name);
  }
  m.folder('E', "Docs");
  m.file('E', "Docs/m<n.txt", "keep", attr::Hidden);
  frmMain& f = w.load();
  Rows rows;
  captureRows(w, rows);
  w.scan();

  for (const auto& [name, moved] : moves) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(m.exists('E', name));
    EXPECT_EQ(name, m.read('E', moved + "/own.txt"));
    EXPECT_EQ(attr::Directory | attr::Archive, m.attributes('E', moved));
  }
  EXPECT_EQ(4u, rows.oldPaths.size());
  EXPECT_EQ("5", f.Label14.caption());
  EXPECT_EQ(attr::Archive, m.attributes('E', "Docs/m<n.txt"));
  EXPECT_TRUE(f.scanOutcome().notChanged.empty());
  EXPECT_TRUE(f.scanOutcome().notRenamed.empty());
}

TEST(ScanShortfallTest, FoldersRepairedInTheSameMomentGetNamesOfTheirOwn) {
  Window w;
  TestMachine& m = w.machine;
  // Every name reads "__" in the code page.
  const std::vector<std::string> names = {"ФФ", "ЖЖ", "照片", "ΩΩ"};
  for (const std::string& name : names) {
    m.folder('E', name, attr::Hidden);
    m.file('E', name + "/own.txt", name);
  }
  // The clock stands still and the chance repeats itself: each folder's
  // first draws give names already taken.
  std::deque<double> draws = {0.042, 0.042, 0.1, 0.042, 0.1, 0.2, 0.042, 0.1, 0.2, 0.3};
  m.host().setRandomSource([&draws] {
    if (draws.empty()) return 0.9;
    const double next = draws.front();
    draws.pop_front();
    return next;
  });
  frmMain& f = w.load();
  Rows rows;
  captureRows(w, rows);
  w.scan();

  ASSERT_EQ(4u, rows.oldPaths.size());
  ASSERT_EQ(4u, rows.newPaths.size());
  EXPECT_EQ(Window::sorted({"E:\\__ Dador 42550", "E:\\__ Dador 100550", "E:\\__ Dador 200550",
                            "E:\\__ Dador 300550"}),
            Window::sorted(rows.newPaths));
  // Each row leads to its own folder.
  for (std::size_t i = 0; i < rows.oldPaths.size(); ++i) {
    const std::string name = rows.oldPaths[i].substr(3);
    EXPECT_FALSE(m.exists('E', name)) << name;
    EXPECT_EQ(name, m.read('E', rows.newPaths[i].substr(3) + "/own.txt"));
  }
  EXPECT_EQ("5", f.Label14.caption());
  EXPECT_TRUE(f.scanOutcome().notRenamed.empty());
}

// A move that fails is no repair: no row shows it, and the scan lists it.
TEST(ScanShortfallTest, AFailedMoveLeavesNoRowAndIsListed) {
  struct Case {
    const char* what;
    bool refuse;  // the folder refuses the move; else every new name drawn is taken
  };
  for (const Case c : {Case{"the folder refuses", true}, Case{"no free name", false}}) {
    SCOPED_TRACE(c.what);
    Window w;
    TestMachine& m = w.machine;
    m.folder('E', "Фото", attr::Hidden);
    m.file('E', "Фото/pic.jpg", "p");
    if (c.refuse) w.faults.refuseMoves.insert("E:\\Фото");
    if (!c.refuse) m.folder('E', "____ Dador 42550");  // the one name a fixed chance gives
    frmMain& f = w.load();
    w.scan();
    EXPECT_TRUE(m.exists('E', "Фото/pic.jpg"));
    EXPECT_EQ("0", f.Label14.caption());
    EXPECT_TRUE(w.host.modalWindows.empty());
    EXPECT_TRUE(standingRows(f).empty());
    EXPECT_EQ(std::vector<std::string>{"E:\\Фото"}, f.scanOutcome().notRenamed);
    EXPECT_TRUE(f.scanOutcome().notChanged.empty());
  }
}

TEST(ScanShortfallTest, AFolderThatLosesEntriesInItsMoveKeepsItsRowAndIsListedAsNotWhole) {
  Window w;
  TestMachine& m = w.machine;
  m.folder('E', "Фото", attr::Hidden);
  m.file('E', "Фото/a.jpg", "a");
  m.file('E', "Фото/b.jpg", "b");
  w.faults.loseInMoves.insert("E:\\Фото");
  frmMain& f = w.load();
  Rows rows;
  captureRows(w, rows);
  w.scan();
  ASSERT_TRUE(rows.shown);
  ASSERT_EQ(std::vector<std::string>{"E:\\Фото"}, rows.oldPaths);
  ASSERT_EQ(1u, f.scanOutcome().notWhole.size());
  const std::string moved = f.scanOutcome().notWhole.front();
  EXPECT_EQ(std::vector<std::string>{moved}, rows.newPaths);
  EXPECT_EQ(0u, moved.rfind("E:\\____ Dador ", 0)) << moved;
  EXPECT_EQ("2", f.Label14.caption());
  EXPECT_TRUE(f.scanOutcome().notRenamed.empty());
}

// The completion clicks the root's first file once more; deleted by then,
// it is no folder to repair and no row.
TEST(ScanShortfallTest, ADeletedRootShortcutClickedAgainGetsNoRow) {
  Window w;
  w.machine.file('E', "a.lnk", "shortcut");
  w.machine.file('E', "b.txt", "keep");
  frmMain& f = w.load();
  w.scan();
  EXPECT_FALSE(w.machine.exists('E', "a.lnk"));
  EXPECT_TRUE(standingRows(f).empty());
  EXPECT_EQ("0", f.Label14.caption());
  EXPECT_TRUE(f.scanOutcome().notChanged.empty());
}

// A file whose name the code page cannot show is out of the scan's reach:
// it is never moved and has no row, and the scan lists it as it sees it.
TEST(ScanShortfallTest, AFileTheCodePageCannotReachIsListedNotMoved) {
  Window w;
  w.machine.folder('E', "Docs");
  w.machine.file('E', "Docs/фото.txt", "mine", attr::Hidden);
  frmMain& f = w.load();
  w.scan();
  EXPECT_EQ("mine", w.machine.read('E', "Docs/фото.txt"));
  EXPECT_TRUE(standingRows(f).empty());
  EXPECT_EQ("0", f.Label14.caption());
  EXPECT_EQ(std::vector<std::string>{"E:\\Docs\\????.txt"}, f.scanOutcome().notChanged);
  EXPECT_TRUE(f.scanOutcome().notRenamed.empty());
}

// Whatever the malware planted as AutoRun.Inf in the root, in any case and
// of any kind, goes; the protected folder takes its place. A link goes
// itself, never what it points to.
TEST(ScanShortfallTest, EveryAutorunEntryOfTheRootMakesWayForTheProtectedFolder) {
  TempDir outside;
  outside.write("keep.txt", "outside");
  struct Case {
    const char* what;
    std::function<void(TestMachine&)> plant;
    bool readOnlyTicked;
  };
  const Case cases[] = {
      {"link to a folder outside", [&](TestMachine& m) { m.link('E', "AutoRun.Inf", outside.path()); }, false},
      {"dangling link", [](TestMachine& m) { m.link('E', "autorun.inf", "/nonexistent/autorun"); }, false},
      {"pipe",
       [](TestMachine& m) { ASSERT_EQ(0, ::mkfifo((m.folder('E') / "AUTORUN.INF").c_str(), 0644)); }, false},
      {"file beside the malware's folder",
       [](TestMachine& m) {
         m.file('E', "autorun.inf", "[autorun]");
         m.file('E', "AutoRun.Inf/payload.exe", "v", kHS);
       },
       false},
      {"file the rules made read-only", [](TestMachine& m) { m.file('E', "Autorun.inf", "[autorun]", kHS); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    TestMachine& m = w.machine;
    c.plant(m);
    m.folder('E', "Docs");
    frmMain& f = w.load();
    f.Check1.setValue(c.readOnlyTicked ? 1 : 0);
    w.scan();

    // Nothing else of that name, and nothing moved aside under a new one.
    std::vector<std::string> root;
    for (const auto& entry : stdfs::directory_iterator(m.folder('E'))) root.push_back(entry.path().filename().string());
    EXPECT_EQ(Window::sorted({"AutoRun.Inf", "Docs"}), Window::sorted(root));
    EXPECT_TRUE(w.host.modalWindows.empty());
    ASSERT_TRUE(m.isFolder('E', "AutoRun.Inf"));
    EXPECT_EQ(attr::Directory | 7u, m.attributes('E', "AutoRun.Inf"));
    EXPECT_TRUE(stdfs::is_empty(m.folder('E') / "AutoRun.Inf"));
    EXPECT_TRUE(standingRows(f).empty());
    EXPECT_TRUE(f.scanOutcome().notChanged.empty());
    EXPECT_TRUE(stdfs::is_regular_file(outside.path() / "keep.txt"));
  }
}

// A tree of the completion that could not be removed completely stays,
// and the scan lists it; one that was never there is nothing to list.
TEST(ScanShortfallTest, ATreeThatStaysInPartIsListed) {
  Window w;
  TestMachine& m = w.machine;
  m.file('E', "TEMP/a.tmp", "t");
  m.file('E', "TEMP/inuse.tmp", "t");
  m.file('E', "$RECYCLE.BIN", "a file, not a tree");
  w.faults.refuseDeletes.insert("E:\\TEMP\\inuse.tmp");
  frmMain& f = w.load();
  w.scan();
  EXPECT_TRUE(m.exists('E', "TEMP/inuse.tmp"));
  EXPECT_TRUE(f.scanOutcome().completed);
  EXPECT_EQ(std::vector<std::string>{"E:\\TEMP"}, f.scanOutcome().notChanged);
  EXPECT_EQ(1u, w.host.messages.size());
}

// A drive whose folder disappears or stops answering mid-scan: the scan
// stops as Stop does, claims nothing, and lists nothing of what failed.
TEST(ScanShortfallTest, ADriveThatGoesAwayStopsTheScan) {
  struct Case {
    const char* what;
    // Makes the drive go away once the scan has started.
    std::function<void(Window&, const stdfs::path& away)> arrange;
    bool folderMoved;
  };
  const auto moveAway = [](Window& w, const stdfs::path& away) { stdfs::rename(w.machine.folder('E'), away); };
  const Case cases[] = {
      {"its folder goes between two folders",
       [&](Window& w, const stdfs::path& away) {
         w.clock->advance(10);  // the root
         w.clock->advance(10);  // A
         moveAway(w, away);
       },
       true},
      {"its folder goes while a folder is scanned",
       [&](Window& w, const stdfs::path& away) {
         w.faults.beforeDriveOperation = [&w, away, moveAway](const std::string& path) {
           if (path == "E:\\B" && !stdfs::exists(away)) moveAway(w, away);
         };
       },
       true},
      {"it stops answering while a folder is scanned",
       [](Window& w, const stdfs::path&) {
         w.faults.beforeDriveOperation = [&w](const std::string& path) {
           if (path == "E:\\B") w.faults.drivesFail = true;
         };
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    TestMachine& m = w.machine;
    for (const char* folder : {"A", "B", "C", "D"}) m.folder('E', folder, kHS);
    m.folder('E', "Фото", kHS);
    m.file('E', "x.lnk", "shortcut");
    m.folder('E', "TEMP");
    TempDir elsewhere;
    const stdfs::path away = elsewhere.path() / "away";
    frmMain& f = w.load();
    f.Command1.click();
    c.arrange(w, away);
    for (int guard = 0; f.Timer10.interval() != 0 && guard < 1000; ++guard) w.clock->advance(10);
    w.faults.beforeDriveOperation = nullptr;
    w.faults.drivesFail = false;
    if (c.folderMoved) stdfs::rename(away, m.folder('E'));

    EXPECT_EQ(0, f.Timer10.interval());
    EXPECT_EQ("Scan", f.Command1.caption());
    EXPECT_FALSE(f.Picture3.visible());
    EXPECT_TRUE(w.host.messages.empty());
    EXPECT_TRUE(w.host.modalWindows.empty());
    EXPECT_TRUE(standingRows(f).empty());
    EXPECT_TRUE(f.scanOutcome().driveWentAway);
    EXPECT_FALSE(f.scanOutcome().completed);
    EXPECT_TRUE(f.scanOutcome().notChanged.empty());
    EXPECT_TRUE(f.scanOutcome().notRenamed.empty());
    // Nothing past the point where it went was touched.
    EXPECT_EQ(attr::Directory | kHS, m.attributes('E', "D"));
    EXPECT_TRUE(m.isFolder('E', "Фото"));
    EXPECT_TRUE(m.isFolder('E', "TEMP"));
    EXPECT_FALSE(m.exists('E', "AutoRun.Inf"));
  }
}

// A stick pulled out leaves the drive list; the drive poll may see that
// before the next tick does. Either way the scan says its drive went away.
TEST(ScanShortfallTest, ADriveThatLeavesTheDriveListWentAway) {
  Window w;
  for (int i = 0; i < 150; ++i) w.machine.folder('E', "F" + std::to_string(100 + i), kHS);
  frmMain& f = w.load();
  f.Command1.click();
  w.clock->advance(990);  // the poll comes next, together with a tick
  ASSERT_EQ(10, f.Timer10.interval());
  w.machine.setDrives({});
  w.clock->advance(10);
  EXPECT_EQ(0, f.Timer10.interval());
  EXPECT_TRUE(f.scanOutcome().driveWentAway);
  EXPECT_TRUE(w.host.messages.empty());
}

}  // namespace
}  // namespace drivemend::test
