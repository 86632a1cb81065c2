// Bad input: each case is refused with its exit code and a one-line message
// that names what was wrong, and leaves the drives and the program folder
// exactly as they were.

#include <gtest/gtest.h>

#include <fstream>

#include "cli_fixture.h"
#include "tree_snapshot.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

struct BadInput {
  const char* what;
  // "@TABLE" and "@HOME" stand for the fixture's drive table and program
  // folder, "@E" for drive E's host folder.
  std::vector<std::string> args;
  std::string input;
  int exitCode;
  std::string named;  // the message must hold this
  // Linux only: the drive table decides, which Windows has not (there Z:
  // is Wine's view of the Unix tree, and no drive is outside the
  // system's), or a host folder is on no drive, where on Windows it is on
  // C:.
  bool linuxOnly = false;
};

std::string expand(const std::string& word, const CliDrives& cli) {
  if (word == "@TABLE") return cli.table;
  if (word == "@HOME") return cli.machine.home().string();
  if (word == "@E") return cli.machine.folder('E').string();
  if (word == "@LONE") return "E=" + (cli.machine.home() / "no-such-stick").string();
  return word;
}

TEST(BadInputTest, RefusedWithAMessageAndNothingChanged) {
  const BadInput cases[] = {
      {"unknown drive", {"--drives", "@TABLE", "--home", "@HOME", "scan", "Q:"}, "", 1, "'Q:'"},
      {"drive not ready", {"--drives", "@TABLE", "--home", "@HOME", "scan", "g"}, "", 1, "'G:'"},
      {"not a drive", {"--drives", "@TABLE", "--home", "@HOME", "scan", "E:\\Photos"}, "", 2, "'E:\\Photos'"},
      {"scan without a drive", {"--drives", "@TABLE", "--home", "@HOME", "scan"}, "", 2, "DRIVE"},
      {"two drives", {"--drives", "@TABLE", "--home", "@HOME", "scan", "E:", "F:"}, "", 2, "'F:'"},
      {"unknown option", {"--drives", "@TABLE", "--home", "@HOME", "scan", "E:", "--hiden"}, "", 2, "'--hiden'"},
      {"option of another command", {"--drives", "@TABLE", "--home", "@HOME", "fix", "--json", "E:\\a.lnk"}, "", 2,
       "'--json'"},
      {"relative folder in the table", {"--drives", "E=stick", "--home", "@HOME", "scan", "E:"}, "", 2, "'E=stick'", true},
      {"unknown drive type", {"--drives", "E=/tmp,floppy", "--home", "@HOME", "drives"}, "", 2, "'floppy'", true},
      {"letter twice", {"--drives", "E=/a;e=/b", "--home", "@HOME", "drives"}, "", 2, "E:", true},
      {"table without a value", {"scan", "E:", "--drives"}, "", 2, "--drives", true},
      {"path without a drive", {"--drives", "@TABLE", "--home", "@HOME", "fix", "@E"}, "", 2, "@E", true},
      {"relative path", {"--drives", "@TABLE", "--home", "@HOME", "fix", "a.lnk"}, "", 2, "'a.lnk'"},
      {"path outside every drive", {"--drives", "@TABLE", "--home", "@HOME", "fix", "Z:\\a.lnk"}, "", 1, "Z:\\a.lnk", true},
      {"path on a drive not ready", {"--drives", "@TABLE", "--home", "@HOME", "fix", "G:\\a.lnk"}, "", 1, "G:\\a.lnk"},
      {"fix without a path", {"--drives", "@TABLE", "--home", "@HOME", "fix"}, "", 2, "PATH"},
      {"index past the end", {"--home", "@HOME", "virus-list", "remove", "9"}, "", 2, "'9'"},
      {"index not a number", {"--home", "@HOME", "virus-list", "remove", "two"}, "", 2, "'two'"},
      {"negative index", {"--home", "@HOME", "virus-list", "remove", "--", "-1"}, "", 2, "'-1'"},
      {"remove without index", {"--home", "@HOME", "virus-list", "remove"}, "", 2, "INDEX"},
      {"add without size", {"--home", "@HOME", "virus-list", "add", "x.exe"}, "", 2, "SIZE"},
      {"size not a number", {"--home", "@HOME", "virus-list", "add", "x.exe", "big"}, "", 2, "'big'"},
      {"name with a line break", {"--home", "@HOME", "virus-list", "add", "x\r\nFile Size: 0", "1"}, "", 2, "name"},
      {"name outside the code page", {"--home", "@HOME", "virus-list", "add", "照片.exe", "1"}, "", 2, "'照片.exe'"},
      {"unknown list action", {"--home", "@HOME", "virus-list", "purge"}, "", 2, "'purge'"},
      {"code too short", {"--home", "@HOME", "set-access-code"}, "12\n", 2, "three decimal digits"},
      {"code not digits", {"--home", "@HOME", "set-access-code"}, "abcd\n", 2, "three decimal digits"},
      {"code too long", {"--home", "@HOME", "set-access-code"}, "1234\n", 2, "three decimal digits"},
      {"no code", {"--home", "@HOME", "set-access-code"}, "", 2, "standard input"},
      {"demo in a drive with files", {"--home", "@HOME", "demo", "@E"}, "", 1, "@E"},
      {"unknown command", {"--home", "@HOME", "repair", "E:"}, "", 2, "'repair'"},
      {"the only drive, not ready", {"--drives", "@LONE", "--home", "@HOME", "scan", "E:"}, "", 1, "'E:'", true},
      {"the root as a drive", {"--drives", "E=/", "--home", "@HOME", "fix", "E:\\x.lnk"}, "", 2, "root file system", true},
      {"no command", {"--home", "@HOME"}, "", 2, "no command"},
      {"an option instead of a command", {"--home", "@HOME", "--bogus"}, "", 2, "'--bogus'"},
#ifdef _WIN32
      {"a drive table on Windows", {"--drives", "E=C:\\stick", "--home", "@HOME", "drives"}, "", 2, "on Linux only"},
#endif
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
#ifdef _WIN32
    if (c.linuxOnly) continue;
#endif
    CliDrives cli({{'E'}, {'F', "fixed", "DATA"}, {'G', "removable", "", false}});
    cli.machine.file('E', "Photos.lnk", "L", attr::Hidden | attr::System);
    cli.machine.folder('E', "Photos", attr::Hidden | attr::System);
    cli.machine.file('E', "a.lnk", "L");
    cli.machine.file('F', "Thumbs.db", "db", attr::Hidden);
    std::ofstream(cli.machine.home() / "VS.keep") << "x";
    fs::create_directories(cli.machine.home() / "VS");
    std::ofstream(cli.machine.home() / "VS" / "VS.exe", std::ios::binary)
        << "File Name: a.exe\r\nFile Size: 1\r\nFile Name: b.exe\r\nFile Size: 0\r\n";
    const fs::path everything = cli.machine.folder('E').parent_path();
    const auto drivesBefore = treeSnapshot(everything);
    const auto homeBefore = treeSnapshot(cli.machine.home());

    std::vector<std::string> args;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
#ifdef _WIN32
      // The drives are the machine's letters of Wine (see cli_fixture.h).
      if (c.args[i] == "--drives" && i + 1 < c.args.size() && c.args[i + 1] == "@TABLE") {
        ++i;
        continue;
      }
#endif
      args.push_back(expand(c.args[i], cli));
    }
    const CliRun run = runCli(args, c.input);
    const std::string named = expand(c.named, cli);

    EXPECT_EQ(c.exitCode, run.exitCode) << run.err;
    EXPECT_EQ("", run.out);
    // One line, from the program, naming the input.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.size() - 1, run.err.find('\n')) << run.err;
    EXPECT_EQ(0u, run.err.rfind("drivemend-cli: ", 0)) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(named)) << run.err;
    // The code is a secret even when it is wrong.
    if (!c.input.empty() && c.input != "\n") {
      EXPECT_EQ(std::string::npos, run.err.find(c.input.substr(0, c.input.size() - 1))) << run.err;
    }
    EXPECT_EQ(drivesBefore, treeSnapshot(everything));
    EXPECT_EQ(homeBefore, treeSnapshot(cli.machine.home()));
  }
}

TEST(HelpTest, OverviewAndCommandHelp) {
  const CliRun overview = runCli({"--help"});
  EXPECT_EQ(0, overview.exitCode);
  EXPECT_EQ("", overview.err);
  for (const char* command : {"drives", "scan", "fix", "virus-list", "set-access-code", "demo"})
    EXPECT_NE(std::string::npos, overview.out.find(std::string("\n  ") + command + " ")) << command;

  const CliRun scan = runCli({"scan", "--help"});
  EXPECT_EQ(0, scan.exitCode);
  for (const char* option : {"--system", "--hidden", "--read-only", "--archive", "--open", "--json"})
    EXPECT_NE(std::string::npos, scan.out.find(option)) << option;
  const CliRun fix = runCli({"fix", "--help"});
  EXPECT_NE(std::string::npos, fix.out.find("--keep-shortcuts"));
}

}  // namespace
}  // namespace drivemend::test
