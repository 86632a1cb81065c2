// Attributes on real images through their FUSE drivers: FAT32 and exFAT
// through fusefat and exfat-fuse keep none that Linux can reach, so there
// is nothing to set; NTFS through ntfs-3g keeps them in its own word.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drivemend/core/del_tree.h"
#include "drivemend/platform/host_platform.h"
#include "mounted_image.h"
#include "temp_dir.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

// A platform with the mounted image as drive E:.
std::unique_ptr<HostPlatform> platformOn(const MountedImage& image, const TempDir& home) {
  PlatformOptions options;
  options.driveTable = "E=" + image.root().string() + ",removable";
  options.home = home.str();
  options.codePage = "windows-1256";
  HostPlatformOrError made = HostPlatform::create(options);
  return std::move(made.platform);
}

std::uint32_t ntfsWord(const fs::path& path) {
  unsigned char bytes[4];
  if (::lgetxattr(path.c_str(), "system.ntfs_attrib_be", bytes, sizeof bytes) != sizeof bytes) return ~0u;
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

bool setNtfsWord(const fs::path& path, std::uint32_t word) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
                                  static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
  return ::lsetxattr(path.c_str(), "system.ntfs_attrib_be", bytes, sizeof bytes, 0) == 0;
}

class FuseFatAttributesTest : public ::testing::TestWithParam<ImageKind> {};

TEST_P(FuseFatAttributesTest, NoAttributesAreKeptSoSettingThemHasNothingToDo) {
  MountedImage image(GetParam());
  if (!image.why().empty()) GTEST_SKIP() << image.why();
  TempDir home;
  const std::unique_ptr<HostPlatform> platform = platformOn(image, home);
  ASSERT_TRUE(platform);
  FileSystem& files = platform->platform().fs;
  ASSERT_TRUE(files.writeFile("E:\\f.txt", "x"));
  ASSERT_TRUE(files.createFolder("E:\\Photos"));
  ASSERT_TRUE(files.writeFile("E:\\keep.txt", "x"));
  ASSERT_TRUE(files.createFolder("E:\\TEMP"));
  ASSERT_TRUE(files.createFolder("E:\\TEMP\\deeper"));
  ASSERT_TRUE(files.writeFile("E:\\TEMP\\deeper\\junk.tmp", "x"));

  EXPECT_TRUE(files.setAttributes("E:\\f.txt", attr::ReadOnly | attr::Hidden | attr::System));
  EXPECT_TRUE(files.setAttributes("E:\\Photos", attr::Archive));
  EXPECT_EQ(0u, files.getAttributes("E:\\f.txt").valueOr(99));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\Photos").valueOr(99));
  EXPECT_EQ("f.txt", files.findFirst("E:\\f.txt", lookup::Normal));
  EXPECT_TRUE(files.deleteFile("E:\\f.txt"));
  EXPECT_EQ(0, DelTree(files, "E:\\TEMP"));
  EXPECT_FALSE(fs::exists(image.root() / "TEMP"));
  EXPECT_TRUE(fs::exists(image.root() / "keep.txt"));
  EXPECT_EQ("", image.unmountAndCheck());
}

INSTANTIATE_TEST_SUITE_P(Images, FuseFatAttributesTest, ::testing::Values(ImageKind::Fat32, ImageKind::ExFat),
                         [](const ::testing::TestParamInfo<ImageKind>& param) { return kindName(param.param); });

TEST(NtfsAttributesTest, TheAttributesLiveInNtfsOwnWord) {
  MountedImage image(ImageKind::Ntfs);
  if (!image.why().empty()) GTEST_SKIP() << image.why();
  TempDir home;
  const std::unique_ptr<HostPlatform> platform = platformOn(image, home);
  ASSERT_TRUE(platform);
  FileSystem& files = platform->platform().fs;
  const fs::path file = image.root() / "f.txt";
  const fs::path folder = image.root() / "Photos";
  ASSERT_TRUE(files.writeFile("E:\\f.txt", "x"));
  ASSERT_TRUE(files.createFolder("E:\\Photos"));

  // Written where Windows reads them, and nowhere else.
  ASSERT_TRUE(files.setAttributes("E:\\f.txt", attr::ReadOnly | attr::Hidden | attr::System));
  EXPECT_EQ(0x07u, ntfsWord(file) & 0x37u);
  EXPECT_EQ(7u, files.getAttributes("E:\\f.txt").valueOr(99));
  char value[64];
  EXPECT_GT(0, ::lgetxattr(file.c_str(), "user.DOSATTRIB", value, sizeof value));
  ASSERT_TRUE(files.setAttributes("E:\\Photos", attr::Hidden | attr::Directory));
  EXPECT_EQ(0x12u, ntfsWord(folder) & 0x37u);
  EXPECT_EQ(attr::Hidden | attr::Directory, files.getAttributes("E:\\Photos").valueOr(99));

  // Read-only is the volume's own and refuses deletion as on Windows.
  EXPECT_EQ(ErrorCode::PermissionDenied, files.deleteFile("E:\\f.txt").code());

  // What Windows set is read; the word's other bits stay as they were.
  ASSERT_TRUE(setNtfsWord(file, 0x2000 | attr::Hidden | attr::System));
  EXPECT_EQ(attr::Hidden | attr::System, files.getAttributes("E:\\f.txt").valueOr(99));
  ASSERT_TRUE(files.setAttributes("E:\\f.txt", attr::Archive));
  EXPECT_EQ(0x2020u, ntfsWord(file));
  EXPECT_TRUE(files.deleteFile("E:\\f.txt"));
  ASSERT_TRUE(files.setAttributes("E:\\Photos", 0));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\Photos").valueOr(99));
  EXPECT_EQ("", image.unmountAndCheck());
}

}  // namespace
}  // namespace drivemend::test
