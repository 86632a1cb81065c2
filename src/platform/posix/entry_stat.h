#pragma once
// An entry's own status together with the mount it lies on, so that no
// operation on a drive reaches into another file system mounted inside it:
// a mount point, or a bind mount that makes a folder from elsewhere (the
// same device or another) appear in the drive.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace drivemend::posix {

struct MountTag {
  std::uint64_t id = 0;
  bool known = false;   // the kernel told the mount's id
  bool unique = false;  // an id that is never used again while the machine runs
  dev_t dev = 0;
};

struct EntryStat {
  struct stat st {};
  MountTag mount;
  // Where the file system keeps one and the kernel tells it.
  std::optional<struct timespec> birth;
};

// The entry name of dirFd ("" for dirFd itself), never a link's target. A
// mount point reports the root of what is mounted on it. False with errno
// set when the entry cannot be reached.
bool statEntry(int dirFd, const std::string& name, EntryStat& out);

// Whether the entry lies on another mount than the drive's root folder.
// Without mount ids only a folder on another device can be told apart.
bool onOtherMount(const EntryStat& entry, const MountTag& drive);

}  // namespace drivemend::posix
