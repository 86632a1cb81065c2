#pragma once
// Folders of a drive held open for a moment, and the names of folders as
// last listed. A scan asks several questions about every file of the folder
// it has just listed, and a tree removal about every level of a deep tree;
// walking the drive from its root and listing a folder again for each of
// them made a scan quadratic in the size of a folder and in the depth of a
// tree.
//
// What is held is only trusted while it can be accounted for: for at most
// a second, while the folder's own change time is the one seen when it was
// held (a folder renamed or removed by anyone shows there), and kept current
// by the program's own changes, which tell the cache what they did. Anything
// else drops it, and the drive is walked again.

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "entry_stat.h"
#include "unique_fd.h"

namespace drivemend::posix {

class FolderCache {
 public:
  using NameIndex = std::unordered_map<std::string, std::vector<std::string>>;
  using Upper = std::function<std::string(std::string_view)>;
  using Listing = std::function<std::vector<std::string>(int)>;

  // upper: how a name is upper-cased for the name index; list: how a
  // folder's names are read.
  FolderCache(Upper upper, Listing list) : m_upper(std::move(upper)), m_list(std::move(list)) {}
  struct Held {
    std::shared_ptr<UniqueFd> dir;  // an O_PATH descriptor of the folder
    std::string shown;              // its path with the names as stored ("E:\Photos")
    MountTag driveMount;            // the mount of its drive's folder
  };

  // The folder the key names (see keyOf), when it is held and still the
  // folder it was; otherwise nothing, and whatever was held for it goes.
  std::optional<Held> find(const std::string& key);
  // The parent of a held child of the folder the key names, reached through
  // its ".." (a tree removal climbs back up the levels it went down).
  std::optional<Held> findThroughChild(const std::string& key);
  void hold(const std::string& key, Held held);

  // The program changed the folder open as dirFd (an entry was removed or
  // added): its held copies and its names stay current instead of being
  // dropped as changed by someone else.
  void removedName(int dirFd, const std::string& name);
  void addedName(int dirFd, const std::string& name);
  // The program changed an entry's attributes; when the entry is a held
  // folder, that change is its own.
  void changedEntry(int dirFd, const std::string& name);
  // A folder moved: everything held below any folder may now lead elsewhere.
  void forgetAll();

  // The names of the folder open as dirFd, each under its upper-case form,
  // in listing order; listed afresh when not known or no longer current.
  const NameIndex* names(int dirFd);

 private:
  using Clock = std::chrono::steady_clock;
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec ctime {};
    struct timespec mtime {};
  };
  struct Entry {
    std::string key;
    std::size_t parentLength = 0;  // the key's length without its last name
    Held held;
    Stamp stamp;
    Clock::time_point since;
  };
  struct Names {
    Stamp stamp;
    Clock::time_point since;
    NameIndex byUpper;
  };

  static std::optional<Stamp> stampOf(int fd);
  static bool same(const Stamp& a, const Stamp& b);
  static bool sameFolder(const Stamp& a, const Stamp& b) { return a.dev == b.dev && a.ino == b.ino; }
  bool fresh(Clock::time_point since) const;
  // The folder changed by the program itself: whatever is held of it takes
  // the new stamp. The names are known to the caller's own change.
  Names* restamp(int dirFd);

  std::list<Entry> m_held;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> m_byKey;
  // The names of a few folders, by device and inode.
  std::vector<Names> m_names;
  Upper m_upper;
  Listing m_list;
};

// The key of a folder: the rules' tag, the drive letter and the names as
// asked for ("CE\Photos\2024"), so that each spelling and each set of name
// rules has its own.
std::string folderKey(char rules, char letter, const std::vector<std::string>& names, std::size_t count);

}  // namespace drivemend::posix
