// The demo drive scanned by drivemend-cli on real FAT32, exFAT and NTFS
// images mounted through their FUSE drivers, as a stick is on a machine
// without the kernel's own drivers.

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "mounted_image.h"

namespace drivemend::test {
namespace {

namespace fs = std::filesystem;

ProgramRun cli(std::vector<std::string> args) {
  args.insert(args.begin(), DRIVEMEND_CLI_PATH);
  return runProgram(args);
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// NTFS's own attribute word as ntfs-3g shows it; ~0 when it cannot.
std::uint32_t ntfsWord(const fs::path& path) {
  unsigned char bytes[4];
  if (::lgetxattr(path.c_str(), "system.ntfs_attrib_be", bytes, sizeof bytes) != sizeof bytes) return ~0u;
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

// Plain reads and writes: fusefat refuses what a library copy also tries
// (setting the mode, copying in the kernel) and leaves the file empty.
bool copyFile(const fs::path& from, const fs::path& to) {
  const std::string bytes = readAll(from);
  std::ofstream out(to, std::ios::binary);
  out << bytes;
  out.close();
  return out.good() && fs::file_size(to) == bytes.size();
}

// Copies a tree, leaving out (and naming) what the target refuses to hold.
void copyTree(const fs::path& from, const fs::path& to, std::vector<std::string>& refused) {
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    std::error_code ec;
    if (entry.is_directory()) {
      if (!fs::create_directory(target, ec)) {
        refused.push_back(entry.path().filename().string());
        continue;
      }
      copyTree(entry.path(), target, refused);
    } else if (!copyFile(entry.path(), target)) {
      refused.push_back(entry.path().filename().string());
    }
  }
}

class MediaScanTest : public ::testing::TestWithParam<ImageKind> {};

TEST_P(MediaScanTest, TheDemoDriveIsRepairedAndNoReadableFolderMoves) {
  MountedImage image(GetParam());
  if (!image.why().empty()) GTEST_SKIP() << image.why();
  const fs::path drive = image.root();
  const fs::path home = image.scratch() / "home";
  const fs::path reference = image.scratch() / "reference";
  fs::create_directories(home);
  const ProgramRun madeReference = cli({"--home", home.string(), "demo", reference.string()});
  ASSERT_EQ(0, madeReference.exitCode) << madeReference.err;

  const bool fusefat = GetParam() == ImageKind::Fat32;
  if (fusefat) {
    // fusefat takes no name outside ASCII: the demo is copied over without
    // the folder whose name the code page cannot show (and without the
    // attributes, which fusefat does not keep anyway).
    std::vector<std::string> refused;
    copyTree(reference, drive, refused);
    EXPECT_EQ(std::vector<std::string>{"照片"}, refused);
  } else {
    const ProgramRun made = cli({"--home", home.string(), "demo", drive.string()});
    ASSERT_EQ(0, made.exitCode) << made.err;
  }
  if (GetParam() == ImageKind::Ntfs) {
    // The demo hid them in NTFS's own attributes.
    EXPECT_EQ(0x06u, ntfsWord(drive / "Photos") & 0x06u);
    EXPECT_EQ(0x02u, ntfsWord(drive / "readme.txt") & 0x06u);
  }

  const ProgramRun scan =
      cli({"--drives", "E=" + drive.string() + ",removable", "--home", home.string(), "scan", "--json", "E:"});
  EXPECT_EQ(0, scan.exitCode) << scan.out << scan.err;

  SCOPED_TRACE(scan.out);
  // The user's files are kept as they were...
  for (const char* kept :
       {"readme.txt", "Photos/beach.jpg", "Photos/family.jpg", "Documents/notes.txt", "Documents/letter.doc"}) {
    EXPECT_EQ(readAll(reference / kept), readAll(drive / kept)) << kept;
    EXPECT_TRUE(fs::is_regular_file(drive / kept)) << kept;
  }
  // ...and visible where the file system keeps attributes at all.
  if (GetParam() == ImageKind::Ntfs) {
    for (const char* shown : {"Photos", "Documents", "readme.txt", "Photos/beach.jpg"}) {
      EXPECT_EQ(0x20u, ntfsWord(drive / shown) & 0x27u) << shown;
    }
  }
  // Junk and listed viruses are gone.
  for (const char* junk : {"Photos.lnk", "Documents.lnk", "~tmp1234.tmp", "Thumbs.db", "setup.pif", "bad.exe",
                           "RECYCLER"}) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(drive / junk))) << junk;
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(drive / ("photo" + std::string(20, ' ') + ".exe"))));

  // The one AutoRun.Inf of the root is the planted folder (the file of
  // that name is gone).
  int autoruns = 0;
  int moved = 0;
  fs::path movedFolder;
  for (const fs::directory_entry& entry : fs::directory_iterator(drive)) {
    const std::string name = entry.path().filename().string();
    if (lower(name) == "autorun.inf") {
      ++autoruns;
      EXPECT_EQ("AutoRun.Inf", name);
      EXPECT_TRUE(entry.is_directory());
    }
    if (name.find(" Dador ") != std::string::npos) {
      ++moved;
      movedFolder = entry.path();
    }
  }
  EXPECT_EQ(1, autoruns);
  if (GetParam() == ImageKind::Ntfs) {
    EXPECT_EQ(0x07u, ntfsWord(drive / "AutoRun.Inf") & 0x07u);
  }

  // No folder with a readable name was moved; only the one whose name the
  // code page cannot show, where there is one, with its file in it.
  EXPECT_TRUE(fs::is_directory(drive / "Photos"));
  EXPECT_TRUE(fs::is_directory(drive / "Documents"));
  EXPECT_EQ(std::string::npos, scan.out.find("\"old\":\"E:\\\\Photos\""));
  EXPECT_EQ(std::string::npos, scan.out.find("\"old\":\"E:\\\\Documents\""));
  EXPECT_EQ(fusefat ? 0 : 1, moved);
  if (!fusefat && moved == 1) {
    EXPECT_EQ(readAll(reference / "照片" / "IMG_0001.jpg"), readAll(movedFolder / "IMG_0001.jpg"));
  }

  // And the file system is as sound as it was.
  EXPECT_EQ("", image.unmountAndCheck());
}

// A driver that crashed leaves its mount point behind, answering nothing,
// while the kernel still holds what it last heard of the drive's root: a
// scan started then finds the drive not ready, and touches nothing.
TEST_P(MediaScanTest, ADriveWhoseDriverCrashedIsNotReady) {
  MountedImage image(GetParam());
  if (!image.why().empty()) GTEST_SKIP() << image.why();
  const fs::path home = image.scratch() / "home";
  fs::create_directories(home);
  const std::vector<std::string> scan = {"--drives", "E=" + image.root().string() + ",removable", "--home",
                                         home.string(), "scan", "E:"};
  const ProgramRun answered = cli(scan);
  ASSERT_EQ(0, answered.exitCode) << answered.out << answered.err;

  image.killDriver();
  const ProgramRun crashed = cli(scan);
  EXPECT_EQ(1, crashed.exitCode) << crashed.out << crashed.err;
  EXPECT_NE(std::string::npos, crashed.err.find("drive 'E:' is not ready")) << crashed.err;
}

INSTANTIATE_TEST_SUITE_P(Images, MediaScanTest,
                         ::testing::Values(ImageKind::Fat32, ImageKind::ExFat, ImageKind::Ntfs),
                         [](const ::testing::TestParamInfo<ImageKind>& param) { return kindName(param.param); });

}  // namespace
}  // namespace drivemend::test
