// "Explorer PATH": which command lines open which folder. Nothing is
// started here: the display variables are cleared first.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "posix_drive.h"
#include "posix_shell.h"
#include "test_machine.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    m_data = m_drive.temp().mkdir("data");
    ASSERT_EQ("", m_drive.posix().setDriveTable(test::driveTableEntry('E', m_drive.host()) + ";" +
                                                test::driveTableEntry('F', m_data, "fixed", "DATA")));
    m_drive.folder("Photos/2024");
    m_drive.file("virus.exe", "MZ");
  }
  void TearDown() override {
    for (const auto& [name, value] : m_saved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
    }
  }

  test::PosixDrive m_drive;
  std::filesystem::path m_data;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(ShellTest, ExplorerCommandLinesMapToDriveFolders) {
  const std::string e = m_drive.host().string();
  struct Case {
    std::string commandLine;
    std::optional<std::string> folder;  // nothing: refused
  };
  const std::vector<Case> cases = {
      {"Explorer E:\\", e},
      {"Explorer e:", e},
      {"EXPLORER.EXE E:\\", e},
      {"explorer.exe e:\\photos", e + "/Photos"},
      {"Explorer E:\\Photos\\2024\\", e + "/Photos/2024"},
      {"Explorer E:\\PHOTOS\\..\\..\\..", e},
      {"Explorer \"E:\\Photos\"", e + "/Photos"},
      {"Explorer f: [DATA]", m_data.string()},
      {"Explorer F:\\", m_data.string()},
      {"Explorer e: [DATA]", std::nullopt},
      {"Explorer E:\\virus.exe", std::nullopt},
      {"Explorer E:\\Missing", std::nullopt},
      {"Explorer Q:\\", std::nullopt},
      {"Explorer /etc", std::nullopt},
      {"Explorer \\\\server\\share", std::nullopt},
      {"Explorer", std::nullopt},
      {"Explorer ", std::nullopt},
      {"ExplorerE:\\", std::nullopt},
      {"cmd /c del E:\\*.*", std::nullopt},
      {"notepad.exe E:\\", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    Result<std::string> folder = m_drive.posix().explorerTarget(c.commandLine);
    if (c.folder) {
      ASSERT_TRUE(folder) << c.commandLine;
      EXPECT_EQ(*c.folder, *folder) << c.commandLine;
    } else {
      EXPECT_FALSE(folder) << c.commandLine;
    }
  }
}

TEST_F(ShellTest, StartWithoutADisplayDoesNothingButStillRefusesOtherPrograms) {
  Shell& shell = m_drive.platform().shell;
  EXPECT_TRUE(shell.start("Explorer E:\\Photos"));
  EXPECT_FALSE(shell.start("Explorer E:\\virus.exe"));
  EXPECT_FALSE(shell.start("E:\\virus.exe"));
  EXPECT_FALSE(shell.start("cmd /c del E:\\*.*"));
}

// The program is looked for in absolute PATH entries only: an empty or a
// relative entry names the working directory, which may be the stick.
TEST(ProgramSearchTest, OnlyAbsoluteEntriesAndRunnableFilesCount) {
  test::TempDir dir;
  const auto program = [&](const std::string& relative, fs::perms perms = fs::perms::owner_all) {
    const fs::path path = dir.write(relative, "#!/bin/sh\nexit 0\n");
    fs::permissions(path, perms);
    return path;
  };
  program("xdg-open");
  program("relative/xdg-open");
  program("folder/xdg-open/inside");
  program("plain/xdg-open", fs::perms::owner_read | fs::perms::owner_write);
  const fs::path real = program("abs/xdg-open");
  // Where the desktop's own xdg-open may well be a link to the script.
  dir.mkdir("links");
  fs::create_symlink(real, dir.path() / "links/xdg-open");
  const std::string abs = (dir.path() / "abs").string();
  const std::string folder = (dir.path() / "folder").string();
  const std::string plain = (dir.path() / "plain").string();
  const std::string missing = (dir.path() / "missing").string();

  test::WorkingDirectory cwd(dir.path());
  struct Case {
    std::string path;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {":relative:" + abs, real.string()},
      {"::.:./relative:" + abs + "/", real.string()},
      {":" + (dir.path() / "links").string(), (dir.path() / "links/xdg-open").string()},
      {missing + ":" + folder + ":" + plain + ":" + abs, real.string()},
      {"", std::nullopt},
      {":", std::nullopt},
      {".:relative:abs", std::nullopt},
      {folder + ":" + plain, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.found, posix::findProgram("xdg-open", c.path)) << c.path;
  }
  // A name is looked up, never a path.
  EXPECT_EQ(std::nullopt, posix::findProgram("abs/xdg-open", dir.str()));
  EXPECT_EQ(std::nullopt, posix::findProgram("../abs/xdg-open", abs));
  EXPECT_EQ(std::nullopt, posix::findProgram("", abs));
}

}  // namespace
}  // namespace drivemend
