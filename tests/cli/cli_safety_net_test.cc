// The safety net from the command line: a preview that changes nothing, the
// history of the runs, undo, and the quarantine emptied on request.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli_fixture.h"
#include "json_reader.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

// A drive with one case for each kind of repair: a hidden system folder, a shortcut bearing its
// name, a TEMP tree and a hidden file. The exact counts expected below depend on these items, so
// adding one here changes them. Each test gets its own fixture object and so starts from this
// state.
class CliSafetyNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestMachine& m = cli.machine;
    m.folder('E', "Photos", attr::Hidden | attr::System);
    m.file('E', "Photos/beach.jpg", "jpeg");
    m.file('E', "Photos.lnk", "shortcut");
    m.file('E', "TEMP/junk.tmp", "junk");
    m.file('E', "notes.txt", "n", attr::Hidden);
  }
  CliDrives cli;
};

TEST_F(CliSafetyNetTest, ADryRunPrintsTheChangesAndChangesNothing) {
  // The drive and the program folder are both recorded, since a preview could leave the drive
  // alone and still write its own files. The drive's snapshot serves again after the JSON preview.
  const auto before = treeSnapshot(cli.machine.folder('E'));
  const auto homeBefore = treeSnapshot(cli.machine.home());
  const CliRun run = cli.run({"scan", "E:", "--dry-run"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::vector<std::string> lines = run.lines();
  EXPECT_TRUE(hasLine(lines, "unhide: E:\\Photos: HS -> A")) << run.out;
  EXPECT_TRUE(hasLine(lines, "unhide: E:\\notes.txt: H -> A")) << run.out;
  EXPECT_TRUE(hasLine(lines, "delete: E:\\Photos.lnk")) << run.out;
  EXPECT_TRUE(hasLine(lines, "remove tree: E:\\TEMP")) << run.out;
  EXPECT_TRUE(hasLine(lines, "plant: E:\\AutoRun.Inf")) << run.out;
  EXPECT_FALSE(hasLine(lines, "unhide: E:\\TEMP: - -> A")) << "part of the tree's removal";
  EXPECT_EQ(before, treeSnapshot(cli.machine.folder('E')));
  EXPECT_EQ(homeBefore, treeSnapshot(cli.machine.home())) << "no journal, no report, no quarantine";

  const CliRun json = cli.run({"scan", "E:", "--dry-run", "--json"});
  ASSERT_EQ(0, json.exitCode) << json.err;
  const std::optional<JsonValue> value = parseJson(json.out);
  ASSERT_TRUE(value) << json.out;
  ASSERT_TRUE(value->member("dryRun") && value->member("dryRun")->boolean);
  ASSERT_TRUE(value->member("delete"));
  // Just the shortcut: junk.tmp goes with its tree and is not listed as a deletion of its own.
  ASSERT_EQ(1u, value->member("delete")->array.size());
  EXPECT_EQ("E:\\Photos.lnk", value->member("delete")->array[0].string);
  ASSERT_TRUE(value->member("changed"));
  EXPECT_EQ(before, treeSnapshot(cli.machine.folder('E')));

  // The counters are the repair's own.
  const CliRun repair = cli.run({"scan", "E:"});
  // The real scan has to come last because it changes the drive. Its total must equal the number
  // the JSON preview gave.
  ASSERT_EQ(0, repair.exitCode) << repair.err;
  EXPECT_TRUE(hasLine(repair.lines(), "changed: " + std::to_string(static_cast<int>(value->member("changed")->number))))
      << repair.out;
}

TEST_F(CliSafetyNetTest, AScanIsInTheHistoryAndUndoPutsTheDriveBack) {
  const auto before = treeSnapshot(cli.machine.folder('E'));
  ASSERT_EQ(0, cli.run({"scan", "E:"}).exitCode);
  // Shows that the scan did remove something, so that the comparison after undo proves a real
  // restoration.
  ASSERT_FALSE(cli.machine.exists('E', "Photos.lnk"));

  const CliRun history = cli.run({"history"});
  ASSERT_EQ(0, history.exitCode) << history.err;
  ASSERT_EQ(1u, history.lines().size()) << history.out;
  EXPECT_NE(std::string::npos, history.out.find("\tscan\tE:\t-\tdone\tunhidden 3, deleted 1, renamed 0, trees 1, planted 1"))
      << history.out;
  // The id is the text before the first tab of the history line. It is passed to undo by name
  // below, while the dry run before that leaves the choice of run to the program.
  const std::string id = history.lines()[0].substr(0, history.lines()[0].find('\t'));

  const auto repaired = treeSnapshot(cli.machine.folder('E'));
  const CliRun dry = cli.run({"undo", "--dry-run"});
  ASSERT_EQ(0, dry.exitCode) << dry.err;
  EXPECT_TRUE(hasLine(dry.lines(), "would restore: file E:\\Photos.lnk")) << dry.out;
  EXPECT_EQ(repaired, treeSnapshot(cli.machine.folder('E')));

  const CliRun undo = cli.run({"undo", id});
  ASSERT_EQ(0, undo.exitCode) << undo.err;
  EXPECT_TRUE(hasLine(undo.lines(), "restored: file E:\\Photos.lnk")) << undo.out;
  // Attributes are stored anew, so they are compared as the program reads
  // them; names, kinds and content byte for byte.
  const auto after = treeSnapshot(cli.machine.folder('E'));
  // Equal sizes, with every old path found again, mean that undo left nothing extra behind, such
  // as the planted AutoRun.Inf.
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [path, what] : before) {
    ASSERT_TRUE(after.count(path)) << path;
    // Compares the text before " attributes". An entry without that word is compared whole,
    // because find then returns npos and substr takes everything.
    EXPECT_EQ(what.substr(0, what.find(" attributes")), after.at(path).substr(0, after.at(path).find(" attributes")));
  }
  // The folder was created with Hidden and System alone; the Directory bit is added when
  // attributes are read.
  EXPECT_EQ(attr::Hidden | attr::System | attr::Directory, cli.machine.attributes('E', "Photos"));
  EXPECT_EQ(attr::Hidden, cli.machine.attributes('E', "notes.txt"));

  // The only run is already undone, which exits with 1. It stays in the history as "undone", and
  // an id that no run has exits with 2 instead.
  const CliRun again = cli.run({"undo"});
  EXPECT_EQ(1, again.exitCode);
  EXPECT_NE(std::string::npos, again.err.find("no run to undo")) << again.err;
  EXPECT_NE(std::string::npos, cli.run({"history", "--json"}).out.find("\"state\":\"undone\""));
  EXPECT_EQ(2, cli.run({"undo", "20000101-000000-Q"}).exitCode);
}

// A folder the scan gives a new name is repaired whole in the same run: its
// files are counted (in the preview too), the journal holds what was done
// to them at the new name, and undo takes that back before it moves the
// folder back.
TEST_F(CliSafetyNetTest, AFolderGivenANewNameIsRepairedAndUndoneWhole) {
  TestMachine& m = cli.machine;
  m.folder('E', "Фото", attr::Hidden | attr::System);
  m.file('E', "Фото/own.jpg", "mine", attr::Hidden | attr::System);
  m.file('E', "Фото/bad.exe", std::string(2000, 'v'), attr::Hidden | attr::System);
  fs::create_directories(m.home() / "VS");
  // The virus list must be in place before the preview, which already counts bad.exe. Size 2 is
  // expected to match a file of 2000 bytes, so the number is not a byte count.
  std::ofstream(m.home() / "VS" / "VS.exe", std::ios::binary) << "File Name: bad.exe\r\nFile Size: 2\r\n";
  const auto before = treeSnapshot(m.folder('E'));

  // The preview sees the files at the new name as the repair does.
  const CliRun preview = cli.run({"scan", "E:", "--dry-run"});
  ASSERT_EQ(0, preview.exitCode) << preview.err;
  EXPECT_TRUE(hasLine(preview.lines(), "changed: 7")) << preview.out;
  EXPECT_TRUE(hasLine(preview.lines(), "viruses: 1")) << preview.out;
  // Matches only the end of the line, since the folder's full new name is not known in advance.
  EXPECT_NE(std::string::npos, preview.out.find("\\own.jpg: HS -> A\n")) << preview.out;
  ASSERT_EQ(before, treeSnapshot(m.folder('E')));

  const CliRun scan = cli.run({"scan", "E:"});
  ASSERT_EQ(0, scan.exitCode) << scan.err;
  const std::vector<std::string> lines = scan.lines();
  // Guards the fixed indexes below, the highest of which is lines[4].
  ASSERT_GE(lines.size(), 5u) << scan.out;
  // Five without the folder: the fixture's items, and the root's first
  // file clicked again at the end.
  EXPECT_EQ("changed: 7", lines[0]);
  EXPECT_EQ("viruses: 1", lines[1]);
  EXPECT_EQ("renamed: 2", lines[2]);
  const std::string row = lines[4];
  ASSERT_EQ(0u, row.rfind("E:\\Фото\tE:\\____ Dador ", 0)) << scan.out;
  // The row holds the old path, a tab and the new path. Adding 4 skips the tab and the three
  // characters of E:\, leaving a name relative to the drive for the fixture's calls.
  const std::string moved = row.substr(row.find('\t') + 4);
  EXPECT_EQ(attr::Archive, m.attributes('E', moved + "/own.jpg"));
  EXPECT_FALSE(m.exists('E', moved + "/bad.exe"));

  const CliRun history = cli.run({"history"});
  ASSERT_EQ(0, history.exitCode) << history.err;
  // Compared with the fixture's own scan, unhidden rises from 3 to 5 and deleted from 1 to 2, the
  // second deletion being bad.exe. The folder is the one rename.
  EXPECT_NE(std::string::npos, history.out.find("\tdone\tunhidden 5, deleted 2, renamed 1, trees 1, planted 1"))
      << history.out;

  const CliRun undo = cli.run({"undo"});
  ASSERT_EQ(0, undo.exitCode) << undo.err;
  EXPECT_TRUE(hasLine(undo.lines(), "restored: file E:\\" + moved + "\\bad.exe")) << undo.out;
  const auto after = treeSnapshot(m.folder('E'));
  ASSERT_EQ(before.size(), after.size());
  for (const auto& [path, what] : before) {
    ASSERT_TRUE(after.count(path)) << path;
    EXPECT_EQ(what.substr(0, what.find(" attributes")), after.at(path).substr(0, after.at(path).find(" attributes")));
  }
  // Back at the old name, hidden and system as the malware left them.
  for (const char* item : {"Фото/own.jpg", "Фото/bad.exe"}) EXPECT_EQ(before.at(item), after.at(item)) << item;
}

TEST_F(CliSafetyNetTest, UndoSkipsWhatExistsAgainAndSaysSo) {
  ASSERT_EQ(0, cli.run({"scan", "E:"}).exitCode);
  // Takes the deleted shortcut's path with different content, so an undo that overwrote it would
  // show in the read below. One skipped item makes the exit code 1 even though the others are
  // restored.
  cli.machine.file('E', "Photos.lnk", "the user's new one");
  const CliRun undo = cli.run({"undo"});
  EXPECT_EQ(1, undo.exitCode);
  EXPECT_NE(std::string::npos, undo.err.find("skipped: E:\\Photos.lnk: exists again")) << undo.err;
  EXPECT_EQ("the user's new one", cli.machine.read('E', "Photos.lnk"));
  EXPECT_TRUE(cli.machine.exists('E', "TEMP/junk.tmp")) << "the rest came back";
}

TEST_F(CliSafetyNetTest, PurgeEmptiesTheQuarantineAndNoJournalKeepsNothing) {
  ASSERT_EQ(0, cli.run({"scan", "E:"}).exitCode);
  const fs::path quarantine = cli.machine.home() / "quarantine";
  // Without this, an empty folder after the purge would prove nothing.
  ASSERT_FALSE(fs::is_empty(quarantine));
  const CliRun purge = cli.run({"history", "--purge"});
  ASSERT_EQ(0, purge.exitCode) << purge.err;
  // The scan put away both a shortcut and a tree, yet the count is 1, so it does not count single
  // items.
  EXPECT_EQ("purged: 1\n", purge.out);
  EXPECT_TRUE(fs::is_empty(quarantine));
  // Purging removes the copies but not the run: undo still finds it, then skips what it has no
  // copy of and exits with 1.
  const CliRun undo = cli.run({"undo"});
  EXPECT_EQ(1, undo.exitCode);
  EXPECT_NE(std::string::npos, undo.err.find("skipped: E:\\Photos.lnk: its copy is no longer in the quarantine"))
      << undo.err;

  cli.machine.file('E', "again.lnk", "x");
  // Counted after the purge and the undo, so that only the scan with --no-journal could change the
  // number. That scan must still delete the new shortcut.
  const std::size_t runs = cli.run({"history"}).lines().size();
  ASSERT_EQ(0, cli.run({"scan", "E:", "--no-journal"}).exitCode);
  EXPECT_FALSE(cli.machine.exists('E', "again.lnk"));
  EXPECT_EQ(runs, cli.run({"history"}).lines().size());
}

}  // namespace
}  // namespace drivemend::test
