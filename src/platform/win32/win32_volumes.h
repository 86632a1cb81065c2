#pragma once
// The system's drives: GetLogicalDrives, GetDriveTypeW, GetVolumeInformationW
// and GetDiskFreeSpaceExW, with the drive list entries the POSIX backend
// also gives ("e:", "c: [LABEL]").

#include "drivemend/platform/volumes.h"

namespace drivemend::win32 {

class Win32Volumes final : public Volumes {
 public:
  std::vector<std::string> driveEntries() override;
  int driveType(const std::string& rootPath) override;
  Result<DiskSpace> diskSpace(const std::string& drive) override;
  Result<VolumeIdentity> volumeIdentity(const std::string& drive) override;

  // The drive list entry of a letter: "e:" for a removable drive or a CD,
  // "c: [LABEL]" for another drive with a label.
  static std::string entryText(char letter);
};

// The entry from what was learnt of the drive (pure, for the tests).
std::string entryText(char letter, int type, const std::string& label);
// "E:" or "E:\" to the upper-case letter; 0 for anything else.
char driveOfText(const std::string& drive);
// A volume serial as the dir command shows it: "1A2B-3C4D".
std::string serialText(unsigned long serial);

}  // namespace drivemend::win32
