// "Explorer PATH": which command lines open which folder. Nothing is
// started here: the display variables are cleared first.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "posix_drive.h"

namespace drivemend {
namespace {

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

}  // namespace
}  // namespace drivemend
