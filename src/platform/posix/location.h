#pragma once
// What a path reached: the answer of the path resolver, which every
// operation on a path reads before it touches anything.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "coarse_clock.h"
#include "entry_stat.h"
#include "unique_fd.h"

namespace drivemend::posix {

// Which names a path may hold and which names on disk it can reach.
enum class NameRules {
  // The code-page operations: every character must exist in the code page,
  // and a "?", "*" or ":" is never part of a name.
  CodePage,
  // The Unicode operations: any valid UTF-8 name.
  Unicode,
};

// What an operation needs to know of the entry a path names.
enum class Need {
  // Its whole status: length, times, identity.
  Status,
  // Whether it is there and of what kind: within a tick the folder's
  // listing may tell it (see FileSystem::beginTick), and then nothing is
  // asked of the entry itself.
  Kind,
};

struct Location {
  SharedFd dir;      // the folder that holds the entry (an O_PATH descriptor)
  std::string name;  // the entry's name as stored; "" when the path names dir itself
  bool exists = false;
  struct stat st {};  // the entry itself, never a link's target (when it exists)
  char drive = 0;     // upper-case drive letter; 0 for the program's own paths
  std::string path;   // the path again, with the names as stored ("E:\Photos")
  // The mount of the drive's folder (of the folder that holds the entry,
  // for the program's own paths).
  MountTag mount;
  // The entry lies on another mount than its drive: it is shown as what it
  // is, but never changed, entered or read from.
  bool foreign = false;
  // The entry's attributes, when the program wrote them a moment ago.
  std::optional<std::uint32_t> attributes;
  // Its birth time, when the look that found it told it.
  std::optional<struct timespec> birth;
  // When the walk from the drive's root that reached the folder holding the
  // entry began, when the entry was looked up in a folder held for its path's
  // text (see FolderCache::followTrail): the path's text then names the
  // entry name for name.
  std::optional<CoarseClock::time_point> trailSince;
  // st holds the kind alone (S_IFREG), as a listing told it; the folder's
  // device stands for the entry's, and no mount lies below the drive.
  bool kindOnly = false;
  bool isRoot() const { return name.empty(); }
  bool isFolder() const { return exists && S_ISDIR(st.st_mode); }
};

}  // namespace drivemend::posix
