// The container folder: every file of the user moved into one hidden root
// folder whose name shows as a blank, opened by the single root shortcut.
// Reported; with --restore-container emptied back into the root, never
// over a name, and removed when empty; undo puts it all back.

#include <gtest/gtest.h>

#include <algorithm>

#include "cli_fixture.h"
#include "json_reader.h"
#include "shell_link_writer.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

constexpr std::uint32_t kHS = attr::Hidden | attr::System;

// The container's name in each form the families use.
struct Blank {
  const char* what;
  std::string name;
  bool renamed;  // outside the code page: the scan's name repair moves it
};

const Blank kBlanks[] = {
    {"no-break space", "\xC2\xA0", false},
    {"ideographic space", "\xE3\x80\x80", true},
    {"zero-width space and an en space", "\xE2\x80\x8B\xE2\x80\x82", true},
    {"underscore", "_", false},
};

void buildContainerDrive(TestMachine& m, const std::string& blank) {
  const CodePage& cp = m.platform().env.codePage();
  m.folder('E', blank, kHS);
  m.file('E', blank + "/thesis.docx", "the container's thesis");
  m.folder('E', blank + "/Music");
  m.file('E', blank + "/Music/song.mp3", "mp3");
  m.folder('E', blank + "/WindowsServices", kHS);
  m.file('E', blank + "/WindowsServices/helper.js", "var x;", kHS);
  // A file of that name in the root already: the container's own copy
  // must come back beside it, not over it.
  m.file('E', "thesis.docx", "the root's thesis");
  ShellLinkSpec s;
  s.localBasePath = "C:\\Windows\\System32\\cmd.exe";
  s.arguments = "/c start \"\" wscript.exe //B \"" + blank + "\\WindowsServices\\helper.js\" & start explorer \"" +
                blank + "\"";
  s.workingDir = "%~dp0";
  m.file('E', "USB DISK.lnk", writeShellLink(s, cp));
  // A hidden blank-named folder no shortcut opens is the user's business.
  m.folder('E', "__", attr::Hidden);
}

TEST(CliContainerTest, ReportedThenRestoredIntoTheRootAndUndone) {
  for (const Blank& blank : kBlanks) {
    SCOPED_TRACE(blank.what);
    // A twin of the drive first, scanned without the options; one drive at
    // a time, as on Windows both are the letter E:.
    std::string container = "E:\\" + blank.name;
    {
      CliDrives twin;
      buildContainerDrive(twin.machine, blank.name);
      const CliRun reported = twin.run({"scan", "E:"});
      ASSERT_EQ(0, reported.exitCode) << reported.err;
      // A name the code page cannot show was moved to a new one by the
      // scan: the container is reported where it is now.
      if (blank.renamed) {
        const std::size_t at = reported.out.find("container: ");
        ASSERT_NE(std::string::npos, at) << reported.out;
        container = reported.out.substr(at + 11, reported.out.find(" (", at) - at - 11);
        EXPECT_EQ(0u, container.find("E:\\_")) << reported.out;
      }
      EXPECT_TRUE(hasLine(reported.lines(), "container: " + container + " (3 files)")) << reported.out;
      EXPECT_EQ(std::string::npos, reported.out.find("container: E:\\__ (")) << "opened by no shortcut";
      EXPECT_TRUE(twin.machine.exists('E', container.substr(3) + "/thesis.docx")) << "left where it was";
    }
    CliDrives cli;
    TestMachine& m = cli.machine;
    buildContainerDrive(m, blank.name);

    const auto before = treeContents(m.folder('E'));
    const CliRun run = cli.run({"scan", "E:", "--remove-payload", "--restore-container", "--json"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::optional<JsonValue> value = parseJson(run.out);
    ASSERT_TRUE(value) << run.out;
    ASSERT_TRUE(value->member("containers"));
    ASSERT_EQ(1u, value->member("containers")->array.size()) << run.out;
    const JsonValue& c = value->member("containers")->array[0];
    // A renamed one's new name holds the time of the scan.
    const std::string path = c.member("path")->string;
    if (blank.renamed) {
      EXPECT_EQ(0u, path.find("E:\\_")) << path;
    } else {
      EXPECT_EQ(container, path);
    }
    EXPECT_EQ(3, c.member("files")->number);
    EXPECT_EQ(3, c.member("moved")->number);
    EXPECT_TRUE(c.member("removed")->boolean);

    EXPECT_FALSE(m.exists('E', blank.name));
    EXPECT_FALSE(m.exists('E', path.substr(3))) << "removed once empty";
    EXPECT_EQ("the root's thesis", m.read('E', "thesis.docx"));
    EXPECT_EQ("the container's thesis", m.read('E', "thesis (2).docx"));
    EXPECT_EQ("mp3", m.read('E', "Music/song.mp3"));
    EXPECT_TRUE(m.isFolder('E', "WindowsServices"));
    EXPECT_FALSE(m.exists('E', "WindowsServices/helper.js")) << "the payload went to the quarantine";
    // Made visible by the scan, and so they stay.
    EXPECT_EQ(0u, m.attributes('E', "Music") & (attr::Hidden | attr::System));

    const CliRun undo = cli.run({"undo"});
    ASSERT_EQ(0, undo.exitCode) << undo.err << undo.out;
    EXPECT_EQ(before, treeContents(m.folder('E')));
    // The code page's door cannot reach a name outside it: only those ask it.
    if (!blank.renamed) {
      EXPECT_EQ(kHS | attr::Directory, m.attributes('E', blank.name));
    }
  }
}

TEST(CliContainerTest, AFolderThatStaysFullStaysAndNothingNeedsTheJournalOff) {
  CliDrives cli;
  TestMachine& m = cli.machine;
  buildContainerDrive(m, "\xC2\xA0");
  // A dry run moves nothing and says what it found.
  const auto before = treeContents(m.folder('E'));
  const CliRun dry = cli.run({"scan", "E:", "--dry-run", "--restore-container"});
  ASSERT_EQ(0, dry.exitCode) << dry.err;
  EXPECT_TRUE(hasLine(dry.lines(), "container: E:\\\xC2\xA0 (3 files)")) << dry.out;
  EXPECT_EQ(before, treeContents(m.folder('E')));
  const CliRun refused = cli.run({"scan", "E:", "--restore-container", "--no-journal"});
  EXPECT_EQ(2, refused.exitCode);
  EXPECT_EQ(before, treeContents(m.folder('E')));
}

}  // namespace
}  // namespace drivemend::test
