// Attributes in user.DOSATTRIB: what we write, every form Samba writes, and
// read-only as the other platform enforces it.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "posix_drive.h"
#include "private_mounts.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(PosixAttributesTest, TempFolderKeepsUserXattrs) {
  // Every other test here depends on it; when this fails, point TMPDIR at a
  // file system with user extended attributes.
  test::TempDir temp;
  EXPECT_TRUE(test::userXattrsWork(temp.path())) << temp.str();
}

TEST(PosixAttributesTest, WithoutAValueAFileHasNoneAndAFolderIsAFolder) {
  test::PosixDrive drive;
  drive.file("plain.txt");
  drive.folder("Folder");
  EXPECT_EQ(0u, drive.fs().getAttributes("E:\\plain.txt").valueOr(99));
  EXPECT_EQ(attr::Directory, drive.fs().getAttributes("E:\\Folder").valueOr(99));
  EXPECT_EQ(attr::Directory, drive.fs().getAttributes("E:\\").valueOr(99));
  EXPECT_EQ(ErrorCode::FileNotFound, drive.fs().getAttributes("E:\\missing").code());
}

TEST(PosixAttributesTest, SetWritesTheTextFormAndReadsItBack) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  drive.file("f.txt");
  drive.folder("AutoRun.Inf");

  ASSERT_TRUE(files.setAttributes("E:\\f.txt", attr::ReadOnly | attr::Hidden | attr::System));
  EXPECT_EQ(7u, files.getAttributes("E:\\f.txt").valueOr(0));
  EXPECT_EQ(std::string("0x7", 4), test::dosAttribValue(drive.host("f.txt")));

  ASSERT_TRUE(files.setAttributes("E:\\AutoRun.Inf", 7));
  EXPECT_EQ(23u, files.getAttributes("E:\\AutoRun.Inf").valueOr(0));
  EXPECT_EQ(std::string("0x17", 5), test::dosAttribValue(drive.host("AutoRun.Inf")));

  // 16 follows what the entry is, whatever is asked for.
  ASSERT_TRUE(files.setAttributes("E:\\f.txt", attr::Directory | attr::Archive));
  EXPECT_EQ(attr::Archive, files.getAttributes("E:\\f.txt").valueOr(0));
  ASSERT_TRUE(files.setAttributes("E:\\AutoRun.Inf", 0));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\AutoRun.Inf").valueOr(0));

  ASSERT_TRUE(files.setAttributes("E:\\", attr::Hidden));
  EXPECT_EQ(attr::Hidden | attr::Directory, files.getAttributes("E:\\").valueOr(0));
}

TEST(PosixAttributesTest, EveryFormSambaWritesIsRead) {
  struct Case {
    const char* form;
    std::string value;
    std::uint32_t file;  // as read on a file
  };
  const std::string zeros8(8, '\0');
  const std::vector<Case> cases = {
      {"text with NUL", std::string("0x22", 5), 0x22},
      {"text without NUL", "0x2", 0x2},
      {"upper-case hex", std::string("0X21", 5), 0x21},
      // Samba 3.5 to 4.10: hex text, pad to even, version 3, switch 3, pad
      // to four, valid_flags, attrib, ea_size, size, alloc_size,
      // create_time, change_time. The text disagrees on purpose: the
      // structure is what counts.
      {"version 3",
       bytes({'0', 'x', '2', '0', 0, 0, 3, 0, 3, 0, 0, 0, 0x11, 0, 0, 0, 0x27, 0, 0, 0, 0, 0, 0, 0}) + zeros8 +
           zeros8 + zeros8 + zeros8,
       0x27},
      // Samba 4.11 on: empty text, version 4, valid_flags, attrib, itime,
      // create_time.
      {"version 4", bytes({0, 0, 4, 0, 4, 0, 0, 0, 0x51, 0, 0, 0, 0x06, 0, 0, 0}) + zeros8 + zeros8, 0x06},
      {"version 5", bytes({0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x23, 0, 0, 0}) + zeros8, 0x23},
      {"version 4 without the attrib flag", bytes({0, 0, 4, 0, 4, 0, 0, 0, 0x10, 0, 0, 0, 0x06, 0, 0, 0}) + zeros8 + zeros8,
       0},
      {"bits the program does not know", bytes({0, 0, 5, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x20, 0x08, 0, 0}) + zeros8,
       0x20},
      {"a folder's bit on a file", std::string("0x12", 5), 0x2},
      {"version and switch that differ", bytes({0, 0, 4, 0, 5, 0, 0, 0, 0x11, 0, 0, 0, 0x06, 0, 0, 0}) + zeros8, 0},
      {"unknown version", bytes({0, 0, 9, 0, 9, 0, 0, 0, 0x11, 0, 0, 0, 0x06, 0, 0, 0}), 0},
      {"cut short", bytes({0, 0, 4, 0, 4, 0, 0, 0, 0x11, 0}), 0},
      {"not hex", std::string("hidden", 7), 0},
  };
  test::PosixDrive drive;
  drive.file("f.txt");
  drive.folder("D");
  for (const Case& c : cases) {
    ASSERT_TRUE(test::setDosAttribValue(drive.host("f.txt"), c.value)) << c.form;
    EXPECT_EQ(c.file, drive.fs().getAttributes("E:\\f.txt").valueOr(99)) << c.form;
    ASSERT_TRUE(test::setDosAttribValue(drive.host("D"), c.value)) << c.form;
    EXPECT_EQ(c.file | attr::Directory, drive.fs().getAttributes("E:\\D").valueOr(99)) << c.form;
  }
}

TEST(PosixAttributesTest, ReadOnlyRefusesDeletionEvenForRootAndLeavesTheModeAlone) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  const fs::path file = drive.file("keep.txt", "data");
  struct stat before {};
  ASSERT_EQ(0, ::lstat(file.c_str(), &before));

  ASSERT_TRUE(files.setAttributes("E:\\keep.txt", attr::ReadOnly | attr::Archive));
  EXPECT_EQ(ErrorCode::PermissionDenied, files.deleteFile("E:\\keep.txt").code())
      << "running as uid " << ::geteuid();
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(ErrorCode::PermissionDenied, files.writeFile("E:\\keep.txt", "new").code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.appendFile("E:\\keep.txt", "more").code());
  EXPECT_EQ("data", files.readFile("E:\\keep.txt").valueOr(""));

  struct stat after {};
  ASSERT_EQ(0, ::lstat(file.c_str(), &after));
  EXPECT_EQ(before.st_mode, after.st_mode);

  // Setting 0 takes read-only away again.
  ASSERT_TRUE(files.setAttributes("E:\\keep.txt", 0));
  EXPECT_EQ(0u, files.getAttributes("E:\\keep.txt").valueOr(99));
  EXPECT_TRUE(files.deleteFile("E:\\keep.txt"));
  EXPECT_FALSE(fs::exists(file));
}

TEST(PosixAttributesTest, OnAFileSystemThatKeepsNoAttributesSettingThemHasNothingToDo) {
  // ramfs keeps no extended attributes at all, as FAT through FUSE keeps
  // none: nothing hides an entry there, so there is nothing to show either.
  test::PosixDrive drive;
  test::ScopedMount ramfs("none", drive.host(), "ramfs");
  if (!ramfs.mounted()) GTEST_SKIP() << ramfs.why();
  FileSystem& files = drive.fs();
  drive.file("f.txt", "x");
  drive.folder("Photos");

  EXPECT_TRUE(files.setAttributes("E:\\f.txt", attr::ReadOnly | attr::Hidden | attr::System));
  EXPECT_TRUE(files.setAttributes("E:\\Photos", attr::Archive));
  EXPECT_TRUE(files.setAttributes("E:\\", attr::Hidden));
  EXPECT_EQ(0u, files.getAttributes("E:\\f.txt").valueOr(99));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\Photos").valueOr(99));
  EXPECT_EQ("f.txt", files.findFirst("E:\\*", lookup::Normal));
  // Read-only cannot be kept either, so nothing refuses the deletion.
  EXPECT_TRUE(files.deleteFile("E:\\f.txt"));
  EXPECT_TRUE(files.createFolder("E:\\AutoRun.Inf"));
  EXPECT_TRUE(files.setAttributes("E:\\AutoRun.Inf", attr::ReadOnly | attr::Hidden | attr::System));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\AutoRun.Inf").valueOr(99));
}

TEST(PosixAttributesTest, AnEntryThatRefusesTheChangeIsAFailure) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  const fs::path file = drive.file("locked.txt", "x");
  const fs::path folder = drive.folder("Locked");
  // chattr +i: even root may not change the entry's attributes.
  struct Immutable {
    std::vector<fs::path> paths;
    bool set(const fs::path& path) {
      if (!test::setImmutable(path, true)) return false;
      paths.push_back(path);
      return true;
    }
    ~Immutable() {
      for (const fs::path& p : paths) test::setImmutable(p, false);
    }
  } immutable;
  if (!immutable.set(file) || !immutable.set(folder)) GTEST_SKIP() << "no immutable entries on this file system";

  EXPECT_EQ(ErrorCode::PermissionDenied, files.setAttributes("E:\\locked.txt", attr::Archive).code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.setAttributes("E:\\Locked", attr::Archive).code());
  EXPECT_EQ(0u, files.getAttributes("E:\\locked.txt").valueOr(99));
  EXPECT_EQ(attr::Directory, files.getAttributes("E:\\Locked").valueOr(99));
}

TEST(PosixAttributesTest, AReadOnlyMediumRefusesTheChange) {
  test::PosixDrive drive;
  FileSystem& files = drive.fs();
  drive.file("f.txt", "x");
  test::ScopedMount bound(drive.host().string(), drive.host(), "", MS_BIND);
  if (!bound.mounted()) GTEST_SKIP() << bound.why();
  test::ScopedMount readOnly("", drive.host(), "", MS_REMOUNT | MS_BIND | MS_RDONLY);
  if (!readOnly.mounted()) GTEST_SKIP() << readOnly.why();
  EXPECT_EQ(ErrorCode::PermissionDenied, files.setAttributes("E:\\f.txt", attr::Archive).code());
  EXPECT_EQ(ErrorCode::PermissionDenied, files.deleteFile("E:\\f.txt").code());
}

TEST(PosixAttributesTest, FatVolumeKeepsTheAttributesItself) {
  // Only where a FAT volume is mounted for the purpose: this machine's
  // kernel may have no FAT driver at all.
  const char* folder = std::getenv("DRIVEMEND_TEST_FAT_FOLDER");
  if (!folder || !*folder) GTEST_SKIP() << "set DRIVEMEND_TEST_FAT_FOLDER to a writable folder on a vfat mount";
  test::TempDir home;
  PlatformOptions options;
  options.driveTable = std::string("E=") + folder;
  options.home = home.str();
  HostPlatformOrError made = HostPlatform::create(options);
  ASSERT_TRUE(made) << made.error;
  FileSystem& files = made.platform->platform().fs;
  ASSERT_TRUE(files.writeFile("E:\\fattest.txt", "x"));
  ASSERT_TRUE(files.setAttributes("E:\\fattest.txt", attr::Hidden | attr::System | attr::Archive));
  EXPECT_EQ(attr::Hidden | attr::System | attr::Archive, files.getAttributes("E:\\fattest.txt").valueOr(0));
  EXPECT_FALSE(test::dosAttribValue(fs::path(folder) / "fattest.txt"));
  ASSERT_TRUE(files.setAttributes("E:\\fattest.txt", 0));
  EXPECT_TRUE(files.deleteFile("E:\\fattest.txt"));
}

}  // namespace
}  // namespace drivemend
