#pragma once
// The drive list, drive types and free space of the emulated drives, as
// GetLogicalDrives, GetDriveTypeW, GetDiskFreeSpaceExW and
// GetVolumeInformationW tell them of real ones.

#include "drive_map.h"
#include "drivemend/platform/volumes.h"

namespace drivemend::posix {

class PosixVolumes final : public Volumes {
 public:
  explicit PosixVolumes(DriveMap& drives) : m_drives(drives) {}

  std::vector<std::string> driveEntries() override;
  int driveType(const std::string& rootPath) override;
  Result<DiskSpace> diskSpace(const std::string& drive) override;
  Result<VolumeIdentity> volumeIdentity(const std::string& drive) override;

  // "e:" for removable drives and CD drives, "c: [LABEL]" for the others
  // when they have a label.
  static std::string entryText(const MappedDrive& drive);

  // Where the block devices' file system serials are named (tests point it
  // at a fixture).
  std::string byUuidFolder = "/dev/disk/by-uuid";

 private:
  DriveMap& m_drives;
};

}  // namespace drivemend::posix
