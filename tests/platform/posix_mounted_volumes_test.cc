// Drive letters for mounted volumes, from a mount table and a sysfs tree
// made to look like a machine with sticks, a disc and internal disks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drivemend/platform/host_platform.h"
#include "drivemend/platform/volumes.h"
#include "mounted_volumes.h"
#include "temp_dir.h"

namespace drivemend {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class MountedVolumesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("DRIVEMEND_DRIVES")) m_oldDrives = old;
    ::unsetenv("DRIVEMEND_DRIVES");
    // Block devices as sysfs shows them: dev/block/MAJ:MIN links into the
    // device tree, "removable" on the disk, partitions below their disk.
    device("8:17", "devices/pci0000:00/usb1/1-1/host6/block/sdb/sdb1", "0");
    m_temp.write("sys/devices/pci0000:00/usb1/1-1/host6/block/sdb/removable", "1\n");
    device("8:65", "devices/pci0000:00/usb2/2-1/host7/block/sde/sde1", "0");
    m_temp.write("sys/devices/pci0000:00/usb2/2-1/host7/block/sde/removable", "1\n");
    device("8:33", "devices/pci0000:00/usb3/3-1/host8/block/sdc/sdc1", "0");
    m_temp.write("sys/devices/pci0000:00/usb3/3-1/host8/block/sdc/removable", "1\n");
    device("11:0", "devices/pci0000:00/ata2/host1/block/sr0", "1");
    device("259:3", "devices/pci0000:00/nvme/nvme0/block/nvme0n1/nvme0n1p3", "0");
    m_temp.write("sys/devices/pci0000:00/nvme/nvme0/block/nvme0n1/removable", "0\n");
    device("259:1", "devices/pci0000:00/nvme/nvme0/block/nvme0n1/nvme0n1p1", "0");
    device("254:0", "devices/virtual/block/vda", "0");
    m_stick = m_temp.mkdir("mnt/stick");
    m_disc = m_temp.mkdir("mnt/My Disc");
    m_second = m_temp.mkdir("mnt/second");
  }
  void TearDown() override {
    if (!m_oldDrives.empty()) ::setenv("DRIVEMEND_DRIVES", m_oldDrives.c_str(), 1);
  }

  void device(const std::string& majorMinor, const std::string& target, const std::string& removable) {
    const fs::path real = m_temp.mkdir("sys/" + target);
    if (removable == "1") m_temp.write("sys/" + target + "/removable", "1\n");
    m_temp.mkdir("sys/dev/block");
    fs::create_directory_symlink(real, m_temp.path() / "sys/dev/block" / majorMinor);
  }

  static std::string line(int id, const std::string& majorMinor, const std::string& mountPoint, const std::string& type) {
    std::string escaped;
    for (char c : mountPoint) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
    return std::to_string(id) + " 1 " + majorMinor + " / " + escaped + " rw,relatime shared:" + std::to_string(id) +
           " - " + type + " /dev/x rw\n";
  }

  void mountTable(const std::string& lines) { m_temp.write("mountinfo", lines); }

  std::unique_ptr<HostPlatform> platform() {
    PlatformOptions options;
    options.home = m_temp.str();
    options.codePage = "windows-1256";
    options.mountInfoPath = (m_temp.path() / "mountinfo").string();
    options.sysfsRoot = (m_temp.path() / "sys").string();
    HostPlatformOrError made = HostPlatform::create(options);
    EXPECT_TRUE(made) << made.error;
    return std::move(made.platform);
  }

  std::string rootLine() const { return line(28, "254:0", "/", "ext4"); }
  std::string stickLine() const { return line(40, "8:17", m_stick.string(), "vfat"); }
  std::string discLine() const { return line(41, "11:0", m_disc.string(), "iso9660"); }
  std::string internalLine() const { return line(42, "259:3", "/media/user/DATA", "ntfs3"); }
  std::string secondStickLine() const { return line(43, "8:65", m_second.string(), "exfat"); }
  // Left out: Linux's own file system on a stick, and the EFI partition of
  // the internal disk (FAT, but neither removable nor a desktop mount).
  std::string ignoredLines() const {
    return line(44, "8:33", (m_temp.path() / "mnt/linux-stick").string(), "ext4") +
           line(45, "259:1", "/boot/efi", "vfat");
  }

  TempDir m_temp;
  fs::path m_stick, m_disc, m_second;
  std::string m_oldDrives;
};

TEST_F(MountedVolumesTest, RemovableVolumesGetLettersFromD) {
  mountTable(rootLine() + stickLine() + ignoredLines() + discLine() + internalLine());
  std::unique_ptr<HostPlatform> posix = platform();
  ASSERT_TRUE(posix);
  Platform p = posix->platform();

  EXPECT_EQ((std::vector<std::string>{"d:", "e:", "f: [DATA]"}), p.volumes.driveEntries());
  EXPECT_EQ(drive_type::Removable, p.volumes.driveType("d:\\"));
  EXPECT_EQ(drive_type::CdRom, p.volumes.driveType("e:\\"));
  EXPECT_EQ(drive_type::Fixed, p.volumes.driveType("f:\\"));
  EXPECT_EQ(drive_type::NoRootDir, p.volumes.driveType("c:\\"));

  // The letters reach the mounted folders, the escaped blank included.
  std::ofstream(m_stick / "photo.jpg") << "x";
  std::ofstream(m_disc / "setup.txt") << "x";
  EXPECT_EQ("photo.jpg", p.fs.findFirst("D:\\*.*", lookup::Normal));
  EXPECT_EQ("setup.txt", p.fs.findFirst("E:\\*.*", lookup::Normal));
  EXPECT_TRUE(p.fs.driveReady('D'));
}

TEST_F(MountedVolumesTest, LettersStayWhileTheVolumeStaysMounted) {
  mountTable(rootLine() + stickLine() + discLine());
  std::unique_ptr<HostPlatform> posix = platform();
  ASSERT_TRUE(posix);
  Volumes& volumes = posix->platform().volumes;
  EXPECT_EQ((std::vector<std::string>{"d:", "e:"}), volumes.driveEntries());

  // A second stick comes after the ones already lettered...
  mountTable(rootLine() + secondStickLine() + stickLine() + discLine());
  EXPECT_EQ((std::vector<std::string>{"d:", "e:", "f:"}), volumes.driveEntries());
  EXPECT_EQ(drive_type::Removable, volumes.driveType("f:\\"));

  // ...and pulling the first one out moves no other letter.
  mountTable(rootLine() + secondStickLine() + discLine());
  EXPECT_EQ((std::vector<std::string>{"e:", "f:"}), volumes.driveEntries());
  EXPECT_EQ(drive_type::CdRom, volumes.driveType("e:\\"));
  std::ofstream(m_second / "only-here.txt") << "x";
  EXPECT_EQ("only-here.txt", posix->platform().fs.findFirst("F:\\*.*", lookup::Normal));

  // Plugged in again, it takes the lowest free letter.
  mountTable(rootLine() + secondStickLine() + discLine() + stickLine());
  EXPECT_EQ((std::vector<std::string>{"d:", "e:", "f:"}), volumes.driveEntries());
}

TEST_F(MountedVolumesTest, RootFileSystemIsNeverADrive) {
  // Even a root file system of a kind sticks use, on a removable device.
  mountTable(line(28, "8:17", "/", "vfat"));
  std::unique_ptr<HostPlatform> posix = platform();
  ASSERT_TRUE(posix);
  EXPECT_TRUE(posix->platform().volumes.driveEntries().empty());
}

TEST_F(MountedVolumesTest, ATableReplacesTheMountedVolumesAndBack) {
  mountTable(rootLine() + stickLine());
  std::unique_ptr<HostPlatform> posix = platform();
  ASSERT_TRUE(posix);
  Volumes& volumes = posix->platform().volumes;
  EXPECT_EQ(std::vector<std::string>{"d:"}, volumes.driveEntries());

  EXPECT_EQ("", posix->setDriveTable("K=" + m_second.string()));
  EXPECT_EQ(std::vector<std::string>{"k:"}, volumes.driveEntries());

  posix->useMountedVolumes();
  EXPECT_EQ(std::vector<std::string>{"d:"}, volumes.driveEntries());
}

// The reader without the machine: sysfs's answer comes from the caller, and
// it is asked only about devices whose file system could be a stick's.
TEST(MountTableTextTest, ReadsTheTableAndAsksOnlyAboutCandidateDevices) {
  const std::string table =
      "26 1 259:2 / / rw - vfat /dev/nvme0n1p2 rw\n"
      "40 26 8:49 / /mnt/linux rw - ext4 /dev/sdd1 rw\n"
      "41 26 8:17 / /mnt/stick rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
      "42 26 8:33 / /media/u/DATA rw - ntfs3 /dev/nvme0n1p3 rw\n"
      "43 26 8:65 / /mnt/inner rw - exfat /dev/sda2 rw\n"
      "44 26 8:81 / /mnt/broken rw no-dash vfat\n"
      "45 26 11:0 / /mnt/My\\040Disc ro - iso9660 /dev/sr0 ro";  // no line end after the last
  std::vector<std::string> asked;
  const auto removable = [&asked](const std::string& majorMinor) {
    asked.push_back(majorMinor);
    return majorMinor == "8:17" || majorMinor == "11:0";
  };
  const std::vector<posix::MountedVolume> volumes = posix::mountedVolumesIn(table, removable);

  EXPECT_EQ((std::vector<std::string>{"8:17", "8:33", "8:65", "11:0"}), asked);
  ASSERT_EQ(3u, volumes.size());
  EXPECT_EQ("8:17@/mnt/stick", volumes[0].key);
  EXPECT_EQ(drive_type::Removable, volumes[0].type);
  EXPECT_EQ("/media/u/DATA", volumes[1].mountPoint);
  EXPECT_EQ(drive_type::Fixed, volumes[1].type);
  EXPECT_EQ("DATA", volumes[1].label);
  EXPECT_EQ("/mnt/My Disc", volumes[2].mountPoint);
  EXPECT_EQ(drive_type::CdRom, volumes[2].type);
}

// What a scan's tick asks before it trusts a folder's listing: whether
// anything is mounted below the drive's folder.
TEST(MountTableTextTest, TellsWhetherAnythingIsMountedBelowAFolder) {
  const std::string table =
      "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "30 22 8:17 / /media/user/STICK rw - vfat /dev/sdb1 rw\n"
      "31 30 0:40 / /media/user/STICK/inner rw - tmpfs tmpfs rw\n"
      "32 22 8:33 / /media/user/My\\040Stick/x rw - vfat /dev/sdc1 rw\n"
      "33 22 8:49 / /media/user/STICKER rw - vfat /dev/sdd1 rw\n";
  const std::vector<std::pair<std::string, bool>> cases = {
      {"/media/user/STICK", true},       // a mount inside it
      {"/media/user/STICK/inner", false},  // the folder itself is no mount below it
      {"/media/user/My Stick", true},    // a blank, escaped in the table
      {"/media/user/STICKER", false},    // a name that only begins alike
      {"/media/user/other", false},
      {"/media", true},
  };
  for (const auto& [folder, below] : cases) EXPECT_EQ(below, posix::mountedBelow(table, folder)) << folder;
}

}  // namespace
}  // namespace drivemend
