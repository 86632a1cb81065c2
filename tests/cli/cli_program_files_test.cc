// The program's own files through the command line: a program folder that
// someone else can change is refused before anything is done, and a scan
// whose report cannot be written is no success.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli_fixture.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

// A list planted in a program folder that others can write names the
// user's document; the scan must not run at all.
TEST(ProgramFolderCommandTest, AFolderSomeoneElseCanChangeIsRefusedInOneLine) {
  struct Case {
    const char* what;
    void (*spoil)(const fs::path& home);
    std::string problem;
  };
  const Case cases[] = {
      {"writable by everyone", [](const fs::path& home) { fs::permissions(home, fs::perms::all); },
       "can be written by other users (mode 0777)"},
      {"owned by another user", [](const fs::path& home) { ASSERT_EQ(0, ::chown(home.c_str(), 4321, 4321)); },
       "belongs to another user (uid 4321)"},
  };
  for (const Case& c : cases) {
    // Giving a folder to another user takes root (the tests' usual user).
    if (c.problem.find("another user") != std::string::npos && ::geteuid() != 0) continue;
    CliDrives cli;
    cli.machine.file('E', "thesis.doc", "");
    const fs::path home = cli.machine.home();
    fs::create_directories(home / "VS");
    std::ofstream(home / "VS" / "VS.exe") << "File Name: thesis.doc\r\nFile Size: 0\r\n";
    c.spoil(home);

    for (const auto& words : {std::initializer_list<std::string>{"scan", "E:"}, {"virus-list", "add", "x.exe", "1"}}) {
      const CliRun run = cli.run(words);
      EXPECT_EQ(2, run.exitCode) << c.what;
      EXPECT_EQ("", run.out) << c.what;
      EXPECT_EQ("drivemend-cli: " + std::string(*words.begin()) + ": the program folder '" + home.string() + "' " +
                    c.problem + "; drivemend uses only a program folder and files that no one else can change\n",
                run.err)
          << c.what;
    }
    EXPECT_TRUE(cli.machine.exists('E', "thesis.doc")) << c.what;
    EXPECT_EQ("File Name: thesis.doc\r\nFile Size: 0\r\n", [&] {
      std::ifstream in(home / "VS" / "VS.exe", std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), {});
    }()) << c.what;
  }
}

// The repair is done and stays done; the report that should tell of it is
// missing, and the exit status says so.
TEST(ScanReportCommandTest, AReportThatCannotBeWrittenFailsTheScan) {
  struct Case {
    const char* what;
    void (*spoil)(CliDrives& cli);
    std::string problem;  // "" when the report is written
  };
  const Case cases[] = {
      {"the report can be written", [](CliDrives&) {}, ""},
      {"a folder in the report's place",
       [](CliDrives& cli) { fs::create_directory(cli.machine.home() / "File.txt"); }, "path/file access error"},
      {"an old report that is read-only",
       [](CliDrives& cli) {
         std::ofstream(cli.machine.home() / "File.txt") << "File Name: old\r\nFile Size: 1\r\n";
         Platform p = cli.machine.platform();
         ASSERT_TRUE(p.fs.setAttributes(cli.machine.home().string() + "\\File.txt", attr::ReadOnly));
       },
       "permission denied"},
  };
  for (const Case& c : cases) {
    CliDrives cli;
    cli.machine.file('E', "report.doc", std::string(1500, 'x'), attr::Hidden | attr::System);
    cli.machine.file('E', "report.doc.lnk", "shortcut", attr::Hidden);
    c.spoil(cli);

    const CliRun run = cli.run({"scan", "E:"});
    EXPECT_NE(std::string::npos, run.out.find("changed: ")) << c.what << ": the summary is printed all the same";
    if (c.problem.empty()) {
      EXPECT_EQ(0, run.exitCode) << c.what << ": " << run.err;
      EXPECT_EQ("", run.err) << c.what;
    } else {
      EXPECT_EQ(1, run.exitCode) << c.what;
      EXPECT_EQ("drivemend-cli: scan: the scan report " + cli.machine.home().string() +
                    "/File.txt could not be written: " + c.problem + "\n",
                run.err)
          << c.what;
    }
    // Repaired either way: the document is visible again, the shortcut gone.
    EXPECT_EQ(attr::Archive, cli.machine.attributes('E', "report.doc")) << c.what;
    EXPECT_FALSE(cli.machine.exists('E', "report.doc.lnk")) << c.what;
  }
}

}  // namespace
}  // namespace drivemend::test
