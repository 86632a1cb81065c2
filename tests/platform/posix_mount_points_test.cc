// Other file systems mounted inside a drive (a mount point, a bind mount of
// a folder or a file from elsewhere): shown for what they look like, never
// entered, changed or removed, so that nothing outside the drive is touched
// through them. The drive's own folder may be a mount point.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "drivemend/core/del_tree.h"
#include "posix_drive.h"
#include "private_mounts.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> listing(FileSystem& files, const std::string& pattern, int filter) {
  std::vector<std::string> names;
  for (std::string n = files.findFirst(pattern, filter); !n.empty(); n = files.findNext()) names.push_back(n);
  return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

struct MountKind {
  const char* name;
  // Mounts something at target whose files live outside the drive; the
  // mount is undone with the returned object.
  std::unique_ptr<test::ScopedMount> (*mount)(const test::PosixDrive& drive, const fs::path& target);
};

std::unique_ptr<test::ScopedMount> mountTmpfs(const test::PosixDrive&, const fs::path& target) {
  return std::make_unique<test::ScopedMount>("tmpfs", target, "tmpfs");
}

// A folder of the same file system as the drive: the device is the same,
// only the mount tells it apart.
std::unique_ptr<test::ScopedMount> bindOutsideFolder(const test::PosixDrive& drive, const fs::path& target) {
  const fs::path outside = drive.temp().mkdir("outside");
  return std::make_unique<test::ScopedMount>(outside.string(), target, "", MS_BIND);
}

class MountPointTest : public ::testing::TestWithParam<MountKind> {};

TEST_P(MountPointTest, AMountInsideTheDriveIsListedButNeverEnteredOrChanged) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  drive.file("TEMP/junk.tmp", "junk");
  drive.folder("TEMP/sub");
  const fs::path point = drive.folder("TEMP/mnt");
  const std::unique_ptr<test::ScopedMount> mounted = GetParam().mount(drive, point);
  if (!mounted->mounted()) GTEST_SKIP() << mounted->why();
  // What lies beyond the mount point: someone else's files.
  drive.file("TEMP/mnt/precious.txt", "only copy");
  drive.file("TEMP/mnt/album/photo.jpg", "only copy");
  ASSERT_TRUE(test::setDosAttribValue(point / "precious.txt", std::string("0x2", 4)));

  // Its parent shows it as a folder.
  EXPECT_TRUE(contains(listing(files, "E:\\TEMP\\*.*", lookup::All), "mnt"));
  EXPECT_TRUE(contains(listing(files, "E:\\TEMP\\mnt", lookup::All), "mnt"));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\TEMP\\mnt").valueOr(99));
  Result<std::vector<std::string>> subs = files.subFolders("E:\\TEMP");
  ASSERT_TRUE(subs);
  EXPECT_EQ((std::vector<std::string>{"E:\\TEMP\\mnt", "E:\\TEMP\\sub"}), *subs);

  // Nothing below it is reached.
  EXPECT_TRUE(listing(files, "E:\\TEMP\\mnt\\*.*", lookup::All).empty());
  EXPECT_TRUE(listing(files, "E:\\TEMP\\mnt\\", lookup::All).empty());
  EXPECT_FALSE(files.getAttributes("E:\\TEMP\\mnt\\precious.txt"));
  EXPECT_FALSE(files.fileLength("E:\\TEMP\\mnt\\precious.txt"));
  EXPECT_FALSE(files.subFolders("E:\\TEMP\\mnt"));
  EXPECT_FALSE(files.readFile("E:\\TEMP\\mnt\\precious.txt"));

  // Every change is refused.
  EXPECT_EQ(ErrorCode::PermissionDenied, files.setAttributes("E:\\TEMP\\mnt", attr::Hidden).code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.removeFolder("E:\\TEMP\\mnt").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.moveFolder("E:\\TEMP\\mnt", "E:\\moved").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.deleteFile("E:\\TEMP\\mnt\\precious.txt").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.setAttributes("E:\\TEMP\\mnt\\precious.txt", 0).code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.createFolder("E:\\TEMP\\mnt\\new").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.writeFile("E:\\TEMP\\mnt\\new.txt", "x").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.removeFolder("E:\\TEMP\\mnt\\album").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.moveFolder("E:\\TEMP\\mnt\\album", "E:\\album").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.moveFolder("E:\\TEMP\\sub", "E:\\TEMP\\mnt\\sub").code());

  // The tree removal stops at it with that refusal; what it could remove
  // of the drive is gone.
  EXPECT_EQ(errorNumber(ErrorCode::PermissionDenied), DelTree(files, "E:\\TEMP"));
  EXPECT_FALSE(fs::exists(drive.host("TEMP/junk.tmp")));
  EXPECT_TRUE(fs::is_directory(point));

  EXPECT_EQ("only copy", contentOf(point / "precious.txt"));
  EXPECT_EQ("only copy", contentOf(point / "album/photo.jpg"));
  EXPECT_EQ(std::string("0x2", 4), test::dosAttribValue(point / "precious.txt").value_or(""));
  EXPECT_FALSE(test::dosAttribValue(point / "album"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MountPointTest,
                         ::testing::Values(MountKind{"Tmpfs", &mountTmpfs},
                                           MountKind{"BindMountOfAFolderOfTheSameDevice", &bindOutsideFolder}),
                         [](const ::testing::TestParamInfo<MountKind>& kind) { return kind.param.name; });

// Also within a scan's tick, where the folder's listing answers for its
// files: a listing cannot tell a mount point from a file.
TEST(MountPointsTest, AFileBoundOverADriveFileIsLeftAlone) {
  for (const bool inTick : {false, true}) {
    test::PosixDrive drive;
    FileSystem& files = drive.fs();
    const fs::path outside = drive.temp().write("outside.txt", "only copy");
    const fs::path shown = drive.file("A/notes.txt", "the drive's own");
    test::ScopedMount mounted(outside.string(), shown, "", MS_BIND);
    if (!mounted.mounted()) GTEST_SKIP() << mounted.why();

    std::optional<TickScope> tick;
    if (inTick) {
      tick.emplace(files);
      EXPECT_TRUE(contains(listing(files, "E:\\A\\*.*", lookup::All), "notes.txt"));
    }
    EXPECT_EQ(0u, files.getAttributes("E:\\A\\notes.txt").valueOr(99)) << inTick;
    EXPECT_EQ(ErrorCode::PermissionDenied, files.setAttributes("E:\\A\\notes.txt", attr::Hidden).code()) << inTick;
    EXPECT_EQ(ErrorCode::PermissionDenied, files.deleteFile("E:\\A\\notes.txt").code()) << inTick;
    EXPECT_EQ(ErrorCode::PermissionDenied, files.writeFile("E:\\A\\notes.txt", "overwritten").code()) << inTick;
    EXPECT_EQ(ErrorCode::PermissionDenied, files.appendFile("E:\\A\\notes.txt", "more").code()) << inTick;
    EXPECT_EQ("only copy", contentOf(outside)) << inTick;
    EXPECT_FALSE(test::dosAttribValue(outside)) << inTick;
  }
}

TEST(MountPointsTest, TheDriveFolderItselfMayBeAMountPoint) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  test::ScopedMount mounted("tmpfs", drive.host(), "tmpfs");
  if (!mounted.mounted()) GTEST_SKIP() << mounted.why();
  drive.file("TEMP/deep/er/junk.tmp", "junk");
  drive.file("Photos/a.jpg", "photo");

  EXPECT_TRUE(files.setAttributes("E:\\Photos", attr::Archive));
  EXPECT_EQ(attr::Archive | attr::Directory, files.getAttributes("E:\\Photos").valueOr(0));
  EXPECT_EQ(std::vector<std::string>{"a.jpg"}, listing(files, "E:\\Photos\\*", lookup::Normal));
  EXPECT_EQ(0, DelTree(files, "E:\\TEMP"));
  EXPECT_FALSE(fs::exists(drive.host("TEMP")));
  EXPECT_TRUE(files.createFolder("E:\\AutoRun.Inf"));
  EXPECT_TRUE(files.moveFolder("E:\\Photos", "E:\\Pictures"));
}

}  // namespace
}  // namespace drivemend
