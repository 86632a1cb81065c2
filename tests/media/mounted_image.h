#pragma once
// A small file-system image made for a test, attached to a loop device
// (the FUSE drivers want a block device) and mounted through its FUSE
// driver in the test's own mount namespace: FAT32 through fusefat, exFAT
// through exfat-fuse, NTFS through ntfs-3g. Everything is undone when the
// object goes, also when the test fails half-way; should the test process
// die instead, the driver ends with it and the loop device lets go of the
// image by itself.

#include <filesystem>
#include <string>

#include "child_process.h"
#include "temp_dir.h"

namespace drivemend::test {

enum class ImageKind { Fat32, ExFat, Ntfs };

const char* kindName(ImageKind kind);

class MountedImage {
 public:
  explicit MountedImage(ImageKind kind);
  ~MountedImage();
  MountedImage(const MountedImage&) = delete;
  MountedImage& operator=(const MountedImage&) = delete;

  // "" when mounted, else why not (for the test to skip with).
  const std::string& why() const { return m_why; }
  ImageKind kind() const { return m_kind; }
  // The mounted file system's root.
  std::filesystem::path root() const { return m_temp.path() / "mnt"; }
  // A folder of the test's own beside the image, not on it.
  std::filesystem::path scratch() const { return m_temp.path() / "scratch"; }

  // The driver ends as if it had crashed: the mount stays, and every
  // question asked through it fails (ENOTCONN).
  void killDriver() { m_driver.kill(); }

  // Unmounts and detaches, then checks the file system without changing
  // it: "" when it is sound, else what the checker said.
  std::string unmountAndCheck();

 private:
  void setUp();
  void tearDown();
  bool waitForMount(double seconds);

  ImageKind m_kind;
  TempDir m_temp;
  std::string m_why;
  std::string m_device;
  int m_deviceFd = -1;
  Daemon m_driver;
  bool m_mounted = false;
};

}  // namespace drivemend::test
