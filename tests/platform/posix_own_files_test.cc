// Paths without a drive: the program folder and what lies below it, and one
// plain name in the working directory. Nothing else on the machine is
// reached through them, however the path is put together.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "posix_drive.h"
#include "test_machine.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OwnFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_home = m_drive.homeFolder().string();
    std::ofstream(m_drive.homeFolder() / "File.txt") << "report";
    m_outside = m_drive.temp().write("outside.txt", "keep");
    m_drive.temp().write("home2/sibling.txt", "keep");
    m_drive.temp().write("work/frmMain.log", "marker");
    m_drive.temp().write("work/sub/inner.txt", "keep");
    m_drive.temp().write("elsewhere/secret.txt", "keep");
    fs::create_directory_symlink(m_drive.temp().path() / "elsewhere", m_drive.homeFolder() / "link");
  }

  FileSystem& files() { return m_drive.fs(); }
  // Every file the program could have touched but must not.
  void expectUntouched() {
    EXPECT_EQ("keep", contentOf(m_outside));
    EXPECT_EQ("keep", contentOf(m_drive.temp().path() / "home2/sibling.txt"));
    EXPECT_EQ("keep", contentOf(m_drive.temp().path() / "work/sub/inner.txt"));
    EXPECT_EQ("keep", contentOf(m_drive.temp().path() / "elsewhere/secret.txt"));
    EXPECT_EQ(1u, std::distance(fs::directory_iterator(m_drive.temp().path() / "elsewhere"), fs::directory_iterator()));
  }

  test::PosixDrive m_drive;
  std::string m_home;
  fs::path m_outside;
};

TEST_F(OwnFilesTest, HostPathsReachOnlyTheProgramFolder) {
  const std::string temp = m_drive.temp().str();
  struct Case {
    std::string path;
    std::optional<ErrorCode> refusal;  // nothing: the program's own file
  };
  const std::vector<Case> cases = {
      {m_home + "\\File.txt", std::nullopt},
      {m_home + "/File.txt", std::nullopt},
      {m_home + "//File.txt", std::nullopt},
      {m_home + "\\..\\outside.txt", ErrorCode::BadFileName},
      {m_home + "/../outside.txt", ErrorCode::BadFileName},
      {m_home + "/./File.txt", ErrorCode::BadFileName},
      {temp + "/outside.txt", ErrorCode::PathNotFound},
      {temp + "/home2/sibling.txt", ErrorCode::PathNotFound},  // a name that merely starts alike
      {temp + "/home2\\sibling.txt", ErrorCode::PathNotFound},
      // Below the program folder no link is followed.
      {m_home + "\\link\\secret.txt", ErrorCode::PathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<std::string> read = files().readFile(c.path);
    if (!c.refusal) {
      EXPECT_EQ("report", read.valueOr("")) << c.path;
      continue;
    }
    EXPECT_EQ(*c.refusal, read.code());
    EXPECT_EQ(*c.refusal, files().getAttributes(c.path).code());
    EXPECT_EQ(*c.refusal, files().writeFile(c.path, "x").code());
    EXPECT_EQ(*c.refusal, files().appendFile(c.path, "x").code());
    EXPECT_EQ(*c.refusal, files().setAttributes(c.path, attr::ReadOnly).code());
    EXPECT_EQ(*c.refusal, files().deleteFile(c.path).code());
    EXPECT_EQ("", files().findFirst(c.path, lookup::All));
  }
  // The machine's own files are tried by reading only: this test must not
  // harm the machine if the refusal ever breaks.
  EXPECT_EQ(ErrorCode::PathNotFound, files().readFile("/etc/passwd").code());
  EXPECT_EQ(ErrorCode::PathNotFound, files().getAttributes("/").code());
  EXPECT_EQ("", files().findFirst("/etc/*", lookup::All));
  // Neither a listing nor a new folder outside.
  EXPECT_EQ("", files().findFirst(temp + "/*", lookup::All));
  EXPECT_EQ("", files().findFirst(m_home + "\\..\\*", lookup::All));
  EXPECT_FALSE(files().subFolders(temp));
  EXPECT_EQ(ErrorCode::PathNotFound, files().createFolder(temp + "/new").code());
  EXPECT_FALSE(fs::exists(m_drive.temp().path() / "new"));
  expectUntouched();

  // The program folder itself, and its own files, as ever.
  EXPECT_EQ(attr::Directory, files().getAttributes(m_home).valueOr(0) & attr::Directory);
  EXPECT_EQ("File.txt", files().findFirst(m_home + "\\*.txt", lookup::Normal));
  ASSERT_TRUE(files().createFolder(m_home + "\\VS"));
  ASSERT_TRUE(files().writeFile(m_home + "\\VS\\VS.exe", "list"));
  EXPECT_EQ("list", contentOf(m_drive.homeFolder() / "VS/VS.exe"));
}

TEST_F(OwnFilesTest, TheWorkingDirectoryGivesOnePlainNameAndNothingElse) {
  test::WorkingDirectory cwd(m_drive.temp().path() / "work");
  EXPECT_EQ("frmMain.log", files().findFirst("frmMain.log", lookup::Normal));
  EXPECT_EQ("frmMain.log", files().findFirst("FRMMAIN.LOG", lookup::Normal));
  EXPECT_EQ("marker", files().readFile("frmMain.log").valueOr(""));
  EXPECT_EQ(attr::Directory, files().getAttributes("sub").valueOr(0));
  EXPECT_EQ(ErrorCode::FileNotFound, files().getAttributes("frmMain.missing").code());

  for (const std::string path : {"sub\\inner.txt", "sub/inner.txt", "..\\outside.txt", "../outside.txt",
                                 "./frmMain.log", ".\\frmMain.log", ".", "..", "sub\\", "work\\..\\..\\outside.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ErrorCode::BadFileName, files().readFile(path).code());
    EXPECT_EQ(ErrorCode::BadFileName, files().getAttributes(path).code());
    EXPECT_EQ(ErrorCode::BadFileName, files().deleteFile(path).code());
    EXPECT_EQ(ErrorCode::BadFileName, files().writeFile(path, "x").code());
    EXPECT_EQ(ErrorCode::BadFileName, files().setAttributes(path, attr::Hidden).code());
  }
  // No listing of wherever the program was started, and no pattern that
  // climbs out of it.
  for (const std::string pattern : {"*", "*.*", "frm*", "sub\\*", "..\\*", "../*"}) {
    EXPECT_EQ("", files().findFirst(pattern, lookup::All)) << pattern;
  }
  expectUntouched();
}

// The user may keep the program folder below a linked folder: the host
// resolves the folders above it.
TEST(OwnFilesLinkTest, AProgramFolderBelowALinkStaysReachable) {
  test::TempDir temp;
  temp.mkdir("real/prog");
  fs::create_directory_symlink(temp.path() / "real", temp.path() / "alias");
  PlatformOptions options;
  options.driveTable = "";
  options.home = (temp.path() / "alias/prog").string();
  HostPlatformOrError made = HostPlatform::create(options);
  ASSERT_TRUE(made) << made.error;
  FileSystem& files = made.platform->platform().fs;
  const std::string home = made.platform->platform().env.programFolder();

  ASSERT_TRUE(files.writeFile(home + "\\File.txt", "report"));
  EXPECT_EQ("report", contentOf(temp.path() / "real/prog/File.txt"));
  EXPECT_EQ(attr::Directory, files.getAttributes(home).valueOr(0) & attr::Directory);
}

}  // namespace
}  // namespace drivemend
