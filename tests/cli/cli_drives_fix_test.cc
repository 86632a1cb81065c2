// drives: the drive panel as text; fix: One File on a path.

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "drivemend/ui/frm_main.h"
#include "scripted_host.h"

namespace drivemend::test {
namespace {

TEST(DrivesCommandTest, PrintsThePanelRowsAndSizes) {
  const std::vector<DriveSpec> drives = {{'E'}, {'F', "fixed", "DATA"}, {'G', "removable", "", false}};
  CliDrives cli(drives);
  const CliRun run = cli.run({"drives"});
  ASSERT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.err);

  // What a loaded window shows for the same drives, row for row.
  Platform platform = cli.machine.platform();
  ScriptedHost host;
  ui::frmMain f(platform, host);
  f.Form_Load();
  std::vector<std::string> expected;
  for (int i = 0; i < f.List2.listCount(); ++i) expected.push_back(f.List2.items()[i] + "\t" + f.List3.items()[i]);
  ASSERT_EQ(3u, expected.size());
  EXPECT_EQ(expected, run.lines());

  const std::vector<std::string> lines = run.lines();
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(0u, lines[0].rfind("       Removable Disk (E:)\t", 0)) << lines[0];
  EXPECT_EQ(0u, lines[1].rfind("        [DATA] (F:)\t", 0)) << lines[1];
  EXPECT_NE(std::string::npos, lines[0].find("B", lines[0].find('\t'))) << "a size with its unit";
}

TEST(DrivesCommandTest, NoDrivesNoLines) {
  const CliRun run = runCli({"--drives", "", "drives"});
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ("", run.out);
}

// A shortcut the malware hid deep in a folder, fixed with each set of
// options: One File deletes shortcuts in any folder unless told to keep
// them, and its deletion follows the attributes just set.
TEST(FixCommandTest, ShortcutDeepInAFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    int exitCode;
    std::string out;
    bool kept;
    std::uint32_t attributes;  // when kept
  };
  const std::string path = "E:\\Docs\\Deep\\old.lnk";
  const Case cases[] = {
      // The deleted shortcut's line follows (its bytes are no shortcut).
      {"default options", {}, 0, "fixed\nshortcut: " + path + " unreadable (shorter than a ShellLinkHeader)\n", false, 0},
      {"keep shortcuts", {"--keep-shortcuts"}, 0, "fixed\n", true, attr::Archive},
      // A hidden item is out of the lookup's sight: nothing to delete.
      {"hidden", {"--hidden"}, 0, "fixed\n", true, attr::Hidden},
      {"system and archive", {"--system", "--archive"}, 0, "fixed\n", true, attr::System | attr::Archive},
      // Read-only refuses the deletion; the window lists the item instead.
      {"read only", {"--read-only"}, 1, "not fixed\n" + path + "\n", true, attr::ReadOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CliDrives cli;
    cli.machine.file('E', "Docs/Deep/old.lnk", "L shortcut", attr::Hidden | attr::System);
    cli.machine.file('E', "Docs/Deep/keep.txt", "mine", attr::Hidden);
    std::vector<std::string> args = cli.args({"fix"});
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(path);
    const CliRun run = runCli(args);
    EXPECT_EQ(c.exitCode, run.exitCode) << run.err;
    EXPECT_EQ(c.out, run.out);
    EXPECT_EQ(c.kept, cli.machine.exists('E', "Docs/Deep/old.lnk"));
    if (c.kept) {
      EXPECT_EQ(c.attributes, cli.machine.attributes('E', "Docs/Deep/old.lnk"));
    }
    if (c.exitCode != 0) {
      EXPECT_NE(std::string::npos, run.err.find(path)) << run.err;
    }
    // Only the one item is touched.
    EXPECT_EQ(attr::Hidden, cli.machine.attributes('E', "Docs/Deep/keep.txt"));
  }
}

TEST(FixCommandTest, FolderAndPifGetAttributesOnly) {
  CliDrives cli;
  cli.machine.folder('E', "Hidden Folder", attr::Hidden | attr::System);
  cli.machine.file('E', "Hidden Folder/setup.pif", "pif", attr::Hidden);
  for (const char* item : {"E:\\Hidden Folder\\setup.pif", "E:\\Hidden Folder"}) {
    SCOPED_TRACE(item);
    const CliRun run = cli.run({"fix", item});
    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ("fixed\n", run.out);
  }
  EXPECT_EQ(attr::Archive, cli.machine.attributes('E', "Hidden Folder/setup.pif"));
  EXPECT_EQ(attr::Archive | attr::Directory, cli.machine.attributes('E', "Hidden Folder"));
}

TEST(FixCommandTest, MissingItemIsListedAndNothingChanges) {
  CliDrives cli;
  cli.machine.file('E', "a.lnk", "x", attr::Hidden);
  const CliRun run = cli.run({"fix", "E:\\gone.lnk"});
  EXPECT_EQ(1, run.exitCode);
  EXPECT_EQ("not fixed\nE:\\gone.lnk\n", run.out);
  EXPECT_TRUE(cli.machine.exists('E', "a.lnk"));
  EXPECT_EQ(attr::Hidden, cli.machine.attributes('E', "a.lnk"));
}

}  // namespace
}  // namespace drivemend::test
