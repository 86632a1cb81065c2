#pragma once
// Folders of a drive as last listed, held open for a moment. A scan lists a
// folder and then asks about each of its files again and again (its length,
// its attributes set, then looked up twice); the listing told all of that
// already, and asking Windows anew cost some twenty calls per file.
//
// What a listing told is trusted only while it can be accounted for:
//  - within a scan's tick (FileSystem::beginTick) only. Outside one nothing
//    is held and every question looks afresh: the window asks one question
//    at a time, after whatever another program did since, and a drive's
//    folder held open between ticks would keep it from being moved;
//  - the folder is held open without FILE_SHARE_DELETE (Resolver::
//    openFolder): nobody can rename or remove it, or any folder above it,
//    so a path through it cannot come to pass through a link put in its
//    place. It is let go of at the tick's end, after a second, at
//    release() (the window's drive poll, every second) and before any
//    change of the program's own that renames or removes a folder;
//  - an entry's attributes and kind are taken as listed for 50 ms after
//    the listing was read; then the folder is read again through the
//    handle it is held by (a few calls for the whole folder). A file's
//    length is looked at again each time (Win32FileSystem::fileLength);
//  - the program's own changes keep it current (attributes written, a file
//    deleted); anything else it does to an entry forgets that entry.
//
// What another program changes meanwhile, within a tick, may go unseen
// for that long: an entry's attributes changed, an entry removed or put
// back, a file replaced by another. It can never make the program
// act on another entry than the one of the name listed, nor through a
// link: every change still names the entry in a folder that cannot have
// moved, Windows refuses what no longer holds (DeleteFileW a folder or a
// read-only file), and an entry listed as a link is changed only through a
// handle checked to be that link, as always. What the program may do on
// such stale knowledge is what it would have done had the other program
// come a moment later: leave attributes as they were listed, or refuse to
// delete a file that was read-only when listed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win32_error.h"
#include "win32_resolver.h"

namespace drivemend::win32 {

class HeldFolders {
 public:
  using Clock = std::chrono::steady_clock;

  explicit HeldFolders(const Resolver& resolver) : m_resolver(resolver) {}

  // The entries of the drive folder asked for by that text ("E:\Photos\"),
  // read now through the folder held, which is held first when it is not
  // (or no longer trusted). Null outside a tick, or when it cannot be held:
  // the caller lists it itself. root: whether the folder is a drive's root.
  const std::vector<ListedEntry>* entries(const std::string& folderText, bool& root);

  struct Known {
    Located located;
    // The attributes are as listed, not as the program wrote them.
    bool asListed = true;
    // The drive is no read-only volume (GetVolumeInformationW).
    bool writable = false;
  };
  // What the latest listing said of the entry that the path names
  // ("E:\Photos\a.jpg", its last name exactly as stored), while trusted: within
  // a tick, a path whose folder is held, and whose entry is neither
  // forgotten nor one the program removed.
  std::optional<Known> known(const std::string& path);

  // The program wrote the entry's attributes (Windows' own bits).
  void written(const std::string& path, std::uint32_t attributes);
  // The program deleted the entry.
  void removed(const std::string& path);
  // The program changed the entry some other way, or a change failed.
  void forget(const std::string& path);
  // Lets go of every folder held.
  void release() { m_folders.clear(); }
  // See FileSystem::beginTick. A tick's end lets go of what it held.
  void beginTick() { m_inTick = true; }
  void endTick() {
    m_inTick = false;
    release();
  }

 private:
  struct Entry {
    std::size_t index = 0;  // in entries
    bool gone = false;
    bool written = false;
  };
  struct Folder {
    std::string key;  // the folder's text without its last "\"
    Located located;
    UniqueHandle handle;
    std::vector<ListedEntry> entries;
    std::unordered_map<std::string, Entry> byName;
    Clock::time_point held;
    Clock::time_point read;
    bool writable = false;
  };

  static std::string keyOf(std::string_view folderText);
  Folder* find(const std::string& key, Clock::time_point now);
  Folder* hold(const std::string& key, Clock::time_point now);
  // The held folder and entry of a path's last name, or null.
  Entry* entryOf(const std::string& path, Folder** folder = nullptr);
  // Reads the held folder's entries again; false when it cannot be read.
  static bool reread(Folder& folder, Clock::time_point now);

  const Resolver& m_resolver;
  // A scan's folder, its drive's root, and a little more.
  std::vector<Folder> m_folders;
  bool m_inTick = false;
};

}  // namespace drivemend::win32
