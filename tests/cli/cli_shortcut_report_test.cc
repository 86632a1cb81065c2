// What the shortcuts said: every shortcut a scan deletes is read first, and
// what it would have started is printed and journaled; one that cannot be
// read goes all the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_fixture.h"
#include "json_reader.h"
#include "shell_link_writer.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

// Joins the bytes of the files in the journal folder into one string. The directory iterator gives
// them in no fixed order, so a caller can search the result for a piece of text but cannot rely on
// which record comes first. A missing journal folder makes the iterator throw, which fails the
// test.
std::string journalText(const fs::path& home) {
  std::string all;
  for (const auto& entry : fs::directory_iterator(home / "journal")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    all += s.str();
  }
  return all;
}

// The framework makes a new fixture object for each test, and with it a new cli, so no test sees
// what another deleted. The expected texts below repeat the values set here; a change to one has
// to be made in the other.
class CliShortcutReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestMachine& m = cli.machine;
    const CodePage& cp = m.platform().env.codePage();
    m.folder('E', "Photos", attr::Hidden | attr::System);
    m.file('E', "Photos/beach.jpg", "jpeg");
    ShellLinkSpec photos;
    photos.localBasePath = "C:\\Windows\\System32\\wscript.exe";
    photos.arguments = "/e:VBScript \"Photos\\..\\x.vbs\"";
    // The tests expect these very characters back: the working folder is reported as stored, not
    // expanded.
    photos.workingDir = "%~dp0";
    m.file('E', "Photos.lnk", writeShellLink(photos, cp));
    // The length is passed because the text holds NULs; without it the string would end after the
    // L. The 18 bytes are the L, three NULs and 14 characters of words. They begin as a real
    // shortcut does but fall short of its 76-byte header.
    m.file('E', "broken.lnk", std::string("L\0\0\0not a shortcut", 18));
  }
  CliDrives cli;
};

TEST_F(CliShortcutReportTest, AScanPrintsAndJournalsWhatEachShortcutSaid) {
  const CliRun run = cli.run({"scan", "E:"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  const std::vector<std::string> lines = run.lines();
  // Target and arguments are printed as one text with a space between them, the quotes and
  // backslashes of the arguments unescaped.
  EXPECT_TRUE(hasLine(lines, "shortcut: E:\\Photos.lnk -> C:\\Windows\\System32\\wscript.exe /e:VBScript "
                         "\"Photos\\..\\x.vbs\""))
      << run.out;
  EXPECT_TRUE(hasLine(lines, "shortcut: E:\\broken.lnk unreadable (shorter than a ShellLinkHeader)")) << run.out;
  // Both went, read or not.
  EXPECT_FALSE(cli.machine.exists('E', "Photos.lnk"));
  EXPECT_FALSE(cli.machine.exists('E', "broken.lnk"));
  // The counters come first, as before.
  ASSERT_FALSE(lines.empty());
  // A search from the end that may start no later than position 0 matches only at the front, so
  // this tests a prefix.
  EXPECT_EQ(0u, lines[0].rfind("changed: ", 0)) << run.out;

  const std::string journal = journalText(cli.machine.home());
  // The journal is searched as raw JSON text, where a backslash is written as two. The C++ literal
  // doubles them again, so four here stand for one in the path.
  EXPECT_NE(std::string::npos, journal.find("\"shortcutTarget\":\"C:\\\\Windows\\\\System32\\\\wscript.exe\""))
      << journal;
  EXPECT_NE(std::string::npos, journal.find("\"shortcutWorkingDir\":\"%~dp0\"")) << journal;
  EXPECT_NE(std::string::npos, journal.find("\"shortcutUnreadable\":\"shorter than a ShellLinkHeader\"")) << journal;

  // Undo still brings them back byte for byte.
  ASSERT_EQ(0, cli.run({"undo"}).exitCode);
  EXPECT_EQ(std::string("L\0\0\0not a shortcut", 18), cli.machine.read('E', "broken.lnk"));
  EXPECT_TRUE(cli.machine.exists('E', "Photos.lnk"));
}

TEST_F(CliShortcutReportTest, JsonDryRunAndNoJournalListTheSameShortcuts) {
  const auto before = treeSnapshot(cli.machine.folder('E'));
  // The dry run has to come first: it leaves the drive as it was, so the second pass still finds
  // both shortcuts. The other way round, the real scan would have deleted them, and without a
  // journal nothing could bring them back.
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "no journal");
    const CliRun json = cli.run({"scan", "E:", "--json", dryRun ? "--dry-run" : "--no-journal"});
    ASSERT_EQ(0, json.exitCode) << json.err;
    const std::optional<JsonValue> value = parseJson(json.out);
    ASSERT_TRUE(value) << json.out;
    const JsonValue* shortcuts = value->member("shortcuts");
    ASSERT_TRUE(shortcuts);
    ASSERT_EQ(2u, shortcuts->array.size()) << json.out;
    for (const JsonValue& s : shortcuts->array) {
      ASSERT_TRUE(s.member("path"));
      if (s.member("path")->string == "E:\\Photos.lnk") {
        ASSERT_TRUE(s.member("target") && s.member("arguments") && s.member("workingDir")) << json.out;
        EXPECT_EQ("C:\\Windows\\System32\\wscript.exe", s.member("target")->string);
        EXPECT_EQ("/e:VBScript \"Photos\\..\\x.vbs\"", s.member("arguments")->string);
        EXPECT_EQ("%~dp0", s.member("workingDir")->string);
        EXPECT_FALSE(s.member("unreadable"));
      } else {
        EXPECT_EQ("E:\\broken.lnk", s.member("path")->string);
        ASSERT_TRUE(s.member("unreadable"));
        EXPECT_FALSE(s.member("target"));
      }
    }
    ASSERT_TRUE(value->member("changed")) << "the summary is all there";
    if (dryRun) {
      EXPECT_EQ(before, treeSnapshot(cli.machine.folder('E')));
    }
  }
}

// One File says what the shortcut it deleted ran, journaled or not; a
// shortcut it keeps, or a file that is none, adds no line.
TEST_F(CliShortcutReportTest, FixPrintsWhatTheDeletedShortcutRan) {
  const std::string said = "shortcut: E:\\Photos.lnk -> C:\\Windows\\System32\\wscript.exe /e:VBScript "
                           "\"Photos\\..\\x.vbs\"";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string path;
    std::string out;
  };
  const Case cases[] = {
      {"journaled", {}, "E:\\Photos.lnk", "fixed\n" + said + "\n"},
      {"without the journal", {"--no-journal"}, "E:\\Photos.lnk", "fixed\n" + said + "\n"},
      {"an unreadable one", {}, "E:\\broken.lnk",
       "fixed\nshortcut: E:\\broken.lnk unreadable (shorter than a ShellLinkHeader)\n"},
      {"kept", {"--keep-shortcuts"}, "E:\\Photos.lnk", "fixed\n"},
      {"a folder", {}, "E:\\Photos", "fixed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Called by hand to put back the shortcuts that an earlier case deleted; the framework calls
    // it only once per test.
    SetUp();
    std::vector<std::string> args = cli.args({"fix"});
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.path);
    const CliRun run = runCli(args);
    EXPECT_EQ(0, run.exitCode) << run.err;
    // The whole output is compared, so a shortcut line too many fails as surely as a missing one.
    // That is how the last two cases show that nothing is added.
    EXPECT_EQ(c.out, run.out);
  }
}

TEST_F(CliShortcutReportTest, ReadingChangesNothingTheRulesDelete) {
  // The same drive with every shortcut's bytes spoiled: the scan leaves it
  // exactly as it leaves the readable one. It is F: (on Windows
  // the two machines' drives are letters of the one system).
  CliDrives spoiled({DriveSpec{'F'}});
  // Repeats the tree of SetUp by hand, with only the bytes of the two shortcuts changed. An item
  // added there has to be added here too, or the comparison at the end fails.
  spoiled.machine.folder('F', "Photos", attr::Hidden | attr::System);
  spoiled.machine.file('F', "Photos/beach.jpg", "jpeg");
  spoiled.machine.file('F', "Photos.lnk", "x");
  spoiled.machine.file('F', "broken.lnk", "y");
  ASSERT_EQ(0, cli.run({"scan", "E:"}).exitCode);
  ASSERT_EQ(0, spoiled.run({"scan", "F:"}).exitCode);
  // Keeps of each entry its path and the first word of its description, so the two drives may
  // differ in the words after it. A description without a space is kept whole. The map is sorted
  // by path, which puts both lists in the same order.
  const auto names = [](const std::map<std::string, std::string>& tree) {
    std::vector<std::string> out;
    for (const auto& [path, what] : tree) out.push_back(path + " " + what.substr(0, what.find(' ')));
    return out;
  };
  EXPECT_EQ(names(treeSnapshot(spoiled.machine.folder('F'))), names(treeSnapshot(cli.machine.folder('E'))));
}

}  // namespace
}  // namespace drivemend::test
