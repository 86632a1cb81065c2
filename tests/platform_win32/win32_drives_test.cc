// The system's drives as the drive list and the queries show them, on
// letters of each type made through Wine's mount manager.

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"
#include "win32_volumes.h"
#include "wine_drive.h"
#include <gtest/gtest.h>

namespace drivemend::test {
namespace {

// Runs the drive queries of a real host platform against a drive R that each WineDrive object
// brings into being, and checks the texts built for drive entries and serial numbers. The platform
// is made before the drive, so its answers have to follow letters that come and go later. A failed
// creation throws here, so the tests use the returned pointer unchecked. The temporary home must
// outlive the platform, which is why the tests declare it first.
std::unique_ptr<HostPlatform> makePlatform(const TempDir& home) {
  PlatformOptions options;
  options.home = home.path().string();
  HostPlatformOrError made = HostPlatform::create(options);
  if (!made) throw std::runtime_error(made.error);
  return std::move(made.platform);
}

// Pairs the type to mount with the answers expected for it. The two types can differ: NotReady is
// mounted, yet Removable is expected.
struct TypeCase {
  WineDrive::Type type;
  int driveType;
  bool ready;
};

TEST(Win32DrivesTest, EachTypeOfDriveAnswersAsTheSystemSeesIt) {
  TempDir home;
  auto host = makePlatform(home);
  Volumes& volumes = host->platform().volumes;
  FileSystem& fs = host->platform().fs;
  const TypeCase cases[] = {
      {WineDrive::Type::Removable, drive_type::Removable, true},
      {WineDrive::Type::Fixed, drive_type::Fixed, true},
      {WineDrive::Type::CdRom, drive_type::CdRom, true},
      // An empty card reader: still a removable drive, but not ready.
      {WineDrive::Type::NotReady, drive_type::Removable, false},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.driveType);
    // Lives for one pass only, so the letter is free again for the next type and is gone once the
    // loop ends.
    WineDrive drive('R', c.type);
    EXPECT_EQ(c.driveType, volumes.driveType("R:\\"));
    EXPECT_EQ(c.driveType, volumes.driveType("r:\\"));
    // Only the root answers (see wine_differences.md, "GetDriveTypeW answers
    // for any path on a drive": the backend asks for roots only).
    EXPECT_EQ(drive_type::NoRootDir, volumes.driveType("R:\\folder"));
    // In Windows a letter and colon without a backslash mean the current folder of that drive, not
    // its root. diskSpace below does take this short form.
    EXPECT_EQ(drive_type::NoRootDir, volumes.driveType("R:"));
    EXPECT_EQ(c.ready, fs.driveReady('R'));
    EXPECT_EQ(c.ready, fs.driveReady('r'));
    const std::vector<std::string> entries = volumes.driveEntries();
    // An rfind limited to position 0 is a prefix test. The whole entry can't be compared, since a
    // label may follow the letter, as in "c: [DATA]".
    EXPECT_NE(entries.end(), std::find_if(entries.begin(), entries.end(), [](const std::string& e) {
                return e.rfind("r:", 0) == 0;
              }));
    EXPECT_EQ(c.ready, volumes.diskSpace("R:").isOk());
    if (!c.ready) {
      // A letter without a medium gives DiskNotReady, while a letter that does not exist gives
      // PathNotFound, as checked after the loop.
      EXPECT_EQ(ErrorCode::DiskNotReady, volumes.diskSpace("R:").code());
      EXPECT_EQ(ErrorCode::DiskNotReady, fs.getAttributes("R:\\x").code());
    }
  }
  // Gone with the drive.
  EXPECT_EQ(drive_type::NoRootDir, volumes.driveType("R:\\"));
  EXPECT_FALSE(fs.driveReady('R'));
  EXPECT_EQ(ErrorCode::PathNotFound, volumes.diskSpace("R:").code());
  EXPECT_EQ(ErrorCode::PathNotFound, fs.getAttributes("R:\\x").code());
}

TEST(Win32DrivesTest, EntriesShowALabelOnlyWhereThePlatformDoes) {
  using win32::entryText;
  // The label is passed in but left out for removable and CD-ROM drives; a fixed drive shows it
  // unless it is empty.
  EXPECT_EQ("e:", entryText('E', drive_type::Removable, "STICK"));
  EXPECT_EQ("d:", entryText('D', drive_type::CdRom, "DISC"));
  EXPECT_EQ("c: [DATA]", entryText('C', drive_type::Fixed, "DATA"));
  EXPECT_EQ("c:", entryText('C', drive_type::Fixed, ""));
  // The high 16 bits come first, in upper-case hex and padded with zeros: 0xFF has a high half of
  // 0000 and a low half of 00FF.
  EXPECT_EQ("1A2B-3C4D", win32::serialText(0x1A2B3C4Dul));
  EXPECT_EQ("0000-00FF", win32::serialText(0xFFul));
}

TEST(Win32DrivesTest, ADriveTellsWhoItIs) {
  TempDir home;
  auto host = makePlatform(home);
  WineDrive drive('R', WineDrive::Type::Removable);
  const Result<VolumeIdentity> identity = host->platform().volumes.volumeIdentity("R:");
  ASSERT_TRUE(identity);
  // Four digits, a dash and four digits make 9. The length is asserted because the next line
  // indexes position 4.
  ASSERT_EQ(9u, identity->serial.size());
  EXPECT_EQ('-', identity->serial[4]);
  EXPECT_EQ(std::string::npos, identity->serial.find_first_not_of("0123456789ABCDEF-"));
  EXPECT_FALSE(identity->fileSystem.empty());
  // Both a letter and a colon are needed: "R" fails although drive R is mounted, and "1:" has no
  // letter.
  EXPECT_EQ(ErrorCode::PathNotFound, host->platform().volumes.volumeIdentity("R").code());
  EXPECT_EQ(ErrorCode::PathNotFound, host->platform().volumes.volumeIdentity("1:").code());
}

TEST(Win32DrivesTest, ExplorerOpensOnlyFoldersOfDrives) {
  TempDir home;
  auto host = makePlatform(home);
  WineDrive drive('R', WineDrive::Type::Removable);
  std::filesystem::create_directories(std::filesystem::path(drive.folder()) / "Photos");
  { std::ofstream(std::filesystem::path(drive.folder()) / "run.exe") << "MZ"; }
  // The target comes back with an upper-case letter and the folder's name as stored, not as typed.
  EXPECT_EQ("R:\\Photos", *host->explorerTarget("Explorer r:\\PHOTOS"));
  // The quotes are taken off, and the command may carry ".exe" and be written in any case.
  EXPECT_EQ("R:\\", *host->explorerTarget("explorer.exe \"R:\\\""));
  // A bare letter and colon become the root, with its backslash added.
  EXPECT_EQ("R:\\", *host->explorerTarget("Explorer r:"));
  // A file that exists is still refused, as only folders are opened. A command other than Explorer
  // gives InvalidArgument instead.
  EXPECT_EQ(ErrorCode::PathNotFound, host->explorerTarget("Explorer R:\\run.exe").code());
  EXPECT_EQ(ErrorCode::InvalidArgument, host->explorerTarget("cmd /c R:\\run.exe").code());
  EXPECT_EQ(ErrorCode::InvalidArgument, host->explorerTarget("Explorer " + host->platform().env.programFolder()).code());
  EXPECT_EQ(ErrorCode::PathNotFound, host->explorerTarget("Explorer \\\\server\\share").code());
}

}  // namespace
}  // namespace drivemend::test
