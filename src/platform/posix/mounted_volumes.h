#pragma once
// The removable volumes the machine has mounted, from the kernel's mount
// table and sysfs.

#include <string>
#include <string_view>
#include <vector>

namespace drivemend::posix {

struct MountedVolume {
  std::string key;         // the same while the volume stays mounted
  std::string mountPoint;  // host folder
  int type = 2;            // a drive_type code
  std::string label;       // for volumes that show as fixed drives
};

// Reads the mount table (the format of /proc/self/mountinfo) and asks sysfs
// (rooted at sysfsRoot) about each device. The root file system is never
// one of them.
std::vector<MountedVolume> scanMountedVolumes(const std::string& mountInfoPath, const std::string& sysfsRoot);

// The mount table's escapes ("\040" for a blank) undone.
std::string unescapeMountField(std::string_view field);

}  // namespace drivemend::posix
