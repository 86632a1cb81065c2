// The program's own folder may be named in any script: its files are
// reached whatever the code page can show.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "drivemend/core/virus_list.h"
#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"

namespace drivemend {
namespace {

TEST(ProgramFolderTest, FilesOfAFolderNamedOutsideTheCodePage) {
  test::TempDir dir;
  const std::filesystem::path home = dir.path() / "Программа";
  std::filesystem::create_directories(home);
  PlatformOptions options;
  options.driveTable = "";
  options.home = home.string();
  options.codePage = "windows-1256";
  auto made = HostPlatform::create(options);
  ASSERT_TRUE(made) << made.error;
  Platform p = made.platform->platform();
  const std::string report = p.env.programFolder() + "\\File.txt";

  std::ofstream(home / "File.txt") << "old";
  EXPECT_EQ("File.txt", p.fs.findFirst(report, lookup::Normal));
  EXPECT_TRUE(p.fs.deleteFile(report).isOk());
  EXPECT_FALSE(std::filesystem::exists(home / "File.txt"));

  VirusList list;
  list.append("bad.exe", "2");
  ASSERT_TRUE(SaveVirusList(p.fs, p.env, LoadVirusList(p.fs, p.env), list));
  EXPECT_TRUE(std::filesystem::exists(home / "VS" / "VS.exe"));
  EXPECT_EQ(list, LoadVirusList(p.fs, p.env));
}

}  // namespace
}  // namespace drivemend
