// The demo drive built by the command line, then scanned by it: what it
// prints and what the drive looks like afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_fixture.h"
#include "drivemend/core/number_text.h"
#include "drivemend/core/virus_list.h"
#include "drivemend/demo/demo_drive.h"
#include "drivemend/ui/frm_main.h"
#include "drivemend/ui/timer_clock.h"
#include "json_reader.h"
#include "scripted_host.h"
#include "temp_dir.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

std::string readHostFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

struct Counters {
  double changed = -1;
  double viruses = -1;
  double renamed = -1;
};

// The same scan in the window itself, on a twin of the demo drive: the
// command line must print what the window's counters read.
Counters scanInWindow(const fs::path& stick, const fs::path& home) {
  auto posix = platformFor("E=" + stick.string() + ",removable", home.string());
  Platform platform = posix->platform();
  EXPECT_TRUE(demo::writeDemoVirusListIfMissing(platform.fs, platform.env).isOk());
  ScriptedHost host;
  ui::frmMain f(platform, host);
  f.Form_Load();
  ui::TimerClock clock({&f.Timer1, &f.Timer2, &f.Timer10});
  f.Command1.click();
  for (int guard = 0; f.isScanning() && guard < 10000; ++guard) clock.advance(10);
  return {f.shownChangedCount(), f.shownVirusCount(), f.shownRenamedCount()};
}

class DemoScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home);
    const CliRun built = runCli({"--home", home.string(), "demo", stick.string()});
    ASSERT_EQ(0, built.exitCode) << built.err;
    ASSERT_EQ("E=" + stick.string() + ",removable\n", built.out);
  }

  CliRun scan(std::initializer_list<std::string> options = {}) {
    std::vector<std::string> args = {"--drives", "E=" + stick.string() + ",removable", "--home", home.string(), "scan",
                                     "E:"};
    args.insert(args.end(), options.begin(), options.end());
    return runCli(args);
  }

  TempDir root;
  fs::path stick = root.path() / "stick";
  fs::path home = root.path() / "home";
};

TEST_F(DemoScanTest, DemoPutsItsVirusEntryInAMissingListOnly) {
  EXPECT_EQ("File Name: bad.exe\r\nFile Size: 2\r\n", readHostFile(home / "VS" / "VS.exe"));

  // A second demo with a list of the user's in place leaves that list alone.
  const std::string users = "File Name: mine.exe\r\nFile Size: 7\r\n";
  std::ofstream(home / "VS" / "VS.exe", std::ios::binary) << users;
  const CliRun again = runCli({"--home", home.string(), "demo", (root.path() / "second").string()});
  EXPECT_EQ(0, again.exitCode) << again.err;
  EXPECT_EQ(users, readHostFile(home / "VS" / "VS.exe"));
}

TEST_F(DemoScanTest, DemoDriveIsHiddenAsTheMalwareLeavesIt) {
  auto posix = platformFor("E=" + stick.string() + ",removable", home.string());
  FileSystem& files = posix->platform().fs;
  for (const char* folder : demo::kUserFolders) {
    EXPECT_EQ(attr::Hidden | attr::System | attr::Directory,
              files.getAttributes(std::string("E:\\") + folder).valueOr(0))
        << folder;
  }
  EXPECT_EQ(attr::Hidden, files.getAttributes("E:\\readme.txt").valueOr(0));
  EXPECT_TRUE(fs::is_regular_file(stick / "autorun.inf"));
  EXPECT_TRUE(fs::is_regular_file(stick / "photo                    .exe"));
  EXPECT_EQ(2000u, fs::file_size(stick / "bad.exe"));
  EXPECT_TRUE(fs::is_regular_file(stick / "RECYCLER" / "S-1-5-21" / "virus.exe"));
  EXPECT_TRUE(fs::is_directory(stick / "照片"));
}

TEST_F(DemoScanTest, ScanRepairsTheDemoDrive) {
  const CliRun run = scan();
  ASSERT_EQ(0, run.exitCode) << run.err;
  // Not a terminal: no progress on the error stream.
  EXPECT_EQ("", run.err);
  const std::vector<std::string> lines = run.lines();
  ASSERT_GE(lines.size(), 5u) << run.out;
  ASSERT_TRUE(startsWith(lines[0], "changed: ")) << run.out;
  EXPECT_EQ("viruses: 2", lines[1]);  // bad.exe by the list, the blank run by its name
  ASSERT_TRUE(startsWith(lines[2], "renamed: ")) << run.out;

  // The counters are the window's own, read the way it reads them.
  TempDir twinRoot;
  ASSERT_TRUE(demo::makeDemoDrive((twinRoot.path() / "stick").string()).isOk());
  fs::create_directories(twinRoot.path() / "home");
  const Counters window = scanInWindow(twinRoot.path() / "stick", twinRoot.path() / "home");
  EXPECT_EQ("changed: " + numberText(window.changed, '.'), lines[0]);
  EXPECT_EQ("renamed: " + numberText(window.renamed, '.'), lines[2]);
  EXPECT_EQ(2, window.viruses);

  // Every item of the demo drive could be changed.
  EXPECT_EQ("not changed: 0", lines[3]);

  // One OLD<TAB>NEW line per row of the renamed-folders window; the
  // counter reads one more than its rows after the last move.
  // Then a line per shortcut deleted, after the rows.
  std::vector<std::pair<std::string, std::string>> rows;
  std::size_t shortcuts = 0;
  for (std::size_t i = 4; i < lines.size(); ++i) {
    if (lines[i].rfind("shortcut: ", 0) == 0) {
      ++shortcuts;
      // The demo's shortcuts are whole, as the malware's are: read, not
      // reported unreadable.
      EXPECT_NE(std::string::npos, lines[i].find(".lnk -> C:\\WINDOWS\\system32\\cmd.exe /c start setup.pif & "
                                                 "start explorer "))
          << lines[i];
      continue;
    }
    ASSERT_EQ(0u, shortcuts) << "a row after the shortcuts: " << lines[i];
    const auto tab = lines[i].find('\t');
    ASSERT_NE(std::string::npos, tab) << lines[i];
    rows.emplace_back(lines[i].substr(0, tab), lines[i].substr(tab + 1));
  }
  EXPECT_EQ(2u, shortcuts) << "Photos.lnk and Documents.lnk";
  EXPECT_EQ("renamed: " + std::to_string(rows.size() + 1), lines[2]);
  std::string moved;
  for (const auto& [oldPath, newPath] : rows)
    if (oldPath == "E:\\照片") moved = newPath;
  ASSERT_TRUE(startsWith(moved, "E:\\__ Dador ")) << run.out;
  const fs::path movedHost = stick / moved.substr(3);
  EXPECT_TRUE(fs::is_regular_file(movedHost / "IMG_0001.jpg")) << movedHost;
  EXPECT_FALSE(fs::exists(stick / "照片"));

  // The drive afterwards.
  auto posix = platformFor("E=" + stick.string() + ",removable", home.string());
  FileSystem& files = posix->platform().fs;
  for (const char* folder : demo::kUserFolders) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(attr::Archive | attr::Directory, files.getAttributes(std::string("E:\\") + folder).valueOr(0));
  }
  EXPECT_EQ("Shopping: bread, milk, tea.\r\n", readHostFile(stick / "Documents" / "notes.txt"));
  EXPECT_TRUE(fs::is_regular_file(stick / "Photos" / "beach.jpg"));
  EXPECT_EQ(attr::Archive, files.getAttributes("E:\\readme.txt").valueOr(0));
  for (const char* gone : {"Photos.lnk", "Documents.lnk", "~tmp1234.tmp", "Thumbs.db", "setup.pif",
                           "photo                    .exe", "bad.exe", "RECYCLER", "autorun.inf"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(stick / gone))) << gone;
  }
  // The autorun file is now the protected folder, under that very name.
  std::vector<std::string> autorun;
  for (const auto& entry : fs::directory_iterator(stick)) {
    const std::string name = entry.path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "autorun.inf") autorun.push_back(name);
  }
  EXPECT_EQ(std::vector<std::string>{"AutoRun.Inf"}, autorun);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(stick / "AutoRun.Inf")));
  EXPECT_EQ(attr::ReadOnly | attr::Hidden | attr::System | attr::Directory,
            files.getAttributes("E:\\AutoRun.Inf").valueOr(0));
}

TEST_F(DemoScanTest, JsonSummaryParses) {
  // A name the code page cannot show that also holds a quote and a control
  // character: the old path must come back byte for byte.
  const std::string odd = "照\"片\x01";
  fs::create_directory(stick / odd);
  const CliRun run = scan({"--json"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::optional<JsonValue> json = parseJson(run.out);
  ASSERT_TRUE(json) << run.out;
  ASSERT_EQ(JsonValue::Type::Object, json->type);
  const JsonValue* viruses = json->member("viruses");
  ASSERT_TRUE(viruses);
  EXPECT_EQ(2, viruses->number);
  for (const char* counter : {"changed", "renamed"}) {
    const JsonValue* v = json->member(counter);
    ASSERT_TRUE(v) << counter;
    EXPECT_EQ(JsonValue::Type::Number, v->type);
  }
  // Nothing refused a change and every move happened: both lists are there, empty.
  for (const char* list : {"notChanged", "notRenamed"}) {
    const JsonValue* v = json->member(list);
    ASSERT_TRUE(v) << list;
    EXPECT_EQ(JsonValue::Type::Array, v->type) << list;
    EXPECT_TRUE(v->array.empty()) << list;
  }
  const JsonValue* folders = json->member("renamedFolders");
  ASSERT_TRUE(folders);
  ASSERT_EQ(JsonValue::Type::Array, folders->type);
  std::vector<std::string> olds;
  for (const JsonValue& row : folders->array) {
    ASSERT_TRUE(row.member("old") && row.member("new"));
    olds.push_back(row.member("old")->string);
    if (row.member("old")->string == "E:\\照片") {
      EXPECT_TRUE(startsWith(row.member("new")->string, "E:\\__ Dador "));
    }
  }
  EXPECT_NE(olds.end(), std::find(olds.begin(), olds.end(), "E:\\照片"));
  EXPECT_NE(olds.end(), std::find(olds.begin(), olds.end(), "E:\\" + odd));
  EXPECT_EQ(json->member("renamed")->number, static_cast<double>(folders->array.size() + 1));
}

TEST(DemoCommandTest, RefusesAFolderThatHoldsAnything) {
  TempDir root;
  root.write("mine/thesis.txt", "three years of work");
  fs::create_directories(root.path() / "home");
  const auto before = treeSnapshot(root.path());
  const CliRun run = runCli({"--home", (root.path() / "home").string(), "demo", (root.path() / "mine").string()});
  EXPECT_EQ(1, run.exitCode);
  EXPECT_NE(std::string::npos, run.err.find((root.path() / "mine").string())) << run.err;
  EXPECT_EQ("", run.out);
  EXPECT_EQ(before, treeSnapshot(root.path()));
}

}  // namespace
}  // namespace drivemend::test
