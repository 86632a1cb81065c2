#pragma once
// The removable volumes the machine has mounted, from the kernel's mount
// table and sysfs.

#include <functional>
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

// The same from the mount table's text, with the question put to sysfs
// ("does the kernel call device MAJ:MIN removable, or does it sit on a USB
// or card bus?") left to the caller: nothing here touches the machine.
std::vector<MountedVolume> mountedVolumesIn(std::string_view table,
                                            const std::function<bool(const std::string& majorMinor)>& isRemovable);

// The mount table's escapes ("\040" for a blank) undone.
std::string unescapeMountField(std::string_view field);

// Whether the mount table names a mount point strictly below folder (an
// absolute path without links, "." or "..", nor a final "/").
bool mountedBelow(std::string_view table, std::string_view folder);

}  // namespace drivemend::posix
