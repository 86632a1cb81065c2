#pragma once
// Windows paths ("E:\Photos\a.jpg") to entries of the host's folders,
// without ever following a symbolic link below a drive's folder.
//
// Names compare as on Windows: the exact name first, else the first entry
// equal to it ignoring case. ".." stops at the drive's root, so nothing
// outside the drive can be named through it.
//
// Nor is anything reached through another file system mounted inside a
// drive (a mount point, a bind mount): a path that would pass through one
// is refused, and such an entry itself is marked foreign for the callers to
// leave alone. The drive's own folder may well be a mount point.
//
// Paths may be far longer than the host lets one path be (a tree thousands
// of folders deep): the walk goes from folder to folder, handing the kernel
// a few thousand bytes of names at a time.
//
// Besides the drives, only two things are reached, both by names exactly as
// the host spells them: the program folder and what lies below it (paths
// starting with "/"; the folders above it are the host's business, nothing
// below it is followed through a link), and one plain name in the working
// directory (the maintainer marker). A host path with "." or "..", or
// outside the program folder, and a relative path of more than one name are
// refused.

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drive_map.h"
#include "drivemend/platform/result.h"
#include "entry_stat.h"
#include "folder_cache.h"
#include "iconv_code_page.h"
#include "location.h"
#include "unicode_text.h"
#include "unique_fd.h"

namespace drivemend::posix {

class PathResolver {
 public:
  // programFolder: an absolute host path without "\", "." or "..". cache:
  // what is held of the folders reached lately, which the operations keep
  // current with what they change.
  PathResolver(const DriveMap& drives, const CaseMapper& cases, const IconvCodePage& codePage,
               std::string programFolder, FolderCache& cache);

  // Resolves every folder on the way and looks the last name up; a missing
  // last entry is no error (exists is false and name is the one asked for).
  Result<Location> locate(const std::string& path, NameRules rules, Need need = Need::Status) const;

  // The first entry of the folder that has this name, exactly or ignoring
  // case; names the rules cannot reach are passed over.
  std::optional<std::string> findEntry(int dirFd, std::string_view wanted, NameRules rules) const;

  // Whether a name on disk can be reached under the rules.
  bool usableName(std::string_view name, NameRules rules) const;
  // Whether a name asked for can be part of a path under the rules.
  bool acceptableName(std::string_view name, NameRules rules) const;

  // The name as the code page shows it in a listing: "?" for every character
  // it lacks, every byte that is not UTF-8 and every "\", "?", "*" or ":".
  std::string renderName(std::string_view name) const;

  const IconvCodePage& codePage() const { return m_codePage; }

  // A listing has just opened folder (what locate gave for asked under
  // rules, the folder's path with or without its last separator) as
  // listed: it is held for the path's text, so that the questions about
  // its entries that follow a listing go on from it instead of opening it
  // once more.
  // taken: the folder's stamp the listing was checked by, when known.
  void heldListing(std::string_view asked, NameRules rules, const Location& folder, std::shared_ptr<UniqueFd> listed,
                   const std::optional<FolderCache::Stamp>& taken = std::nullopt) const;

 private:
  // folderText: the path's text up to its last name when every name in it
  // is taken as it stands (see FolderCache::followTrail), else empty.
  Result<Location> locateOnDrive(char letter, const std::vector<std::string>& names, NameRules rules,
                                 std::string_view folderText, Need need) const;
  // The same from a folder reached lately (see FolderCache::followTrail),
  // at a cost that does not grow with the names the two paths share;
  // nothing when no such folder leads there, or when anything on the way
  // is not plainly there, which the full walk then settles.
  std::optional<Result<Location>> locateAlongTrail(const std::string& path, NameRules rules, Need need) const;
  // The last name of a location looked up in the folder that holds it,
  // whose path location.path already is.
  // entries: what is known of the folder's entries, when it is held.
  // stamp: the folder's, when it was checked a moment ago.
  void lookUpLast(Location& location, const std::shared_ptr<UniqueFd>& dir, std::string_view last,
                  NameRules rules, FolderCache::KnownEntries* entries, const FolderCache::Stamp* stamp,
                  Need need) const;
  // Whether nothing is mounted anywhere below the drive's folder, as the
  // mount table said at the first question of this tick.
  bool nothingMountedBelow(char letter) const;
  // findEntry, told what the caller already knows: that the name is not
  // there as spelt, and the folder's stamp as it just took it.
  std::optional<std::string> findSpelling(int dirFd, std::string_view wanted, NameRules rules, bool exactMissing,
                                          const FolderCache::Stamp* stamp) const;
  // Walks down through names[first, count), all folders, adding each name
  // as stored to shown. Refuses a link and another mount on the way.
  // The walk starts at from (which it leaves open) and ends in dir.
  Status walkFolders(int from, UniqueFd& dir, const std::vector<std::string>& names, std::size_t first,
                     std::size_t count, NameRules rules, const MountTag& mount, std::string& shown) const;
  // One folder further, from at into next, resolving the name as the rules
  // say.
  Status stepInto(int at, UniqueFd& next, const std::string& wanted, NameRules rules, const MountTag& mount,
                  std::string& shown) const;
  Result<Location> locateOwnFile(const std::string& path) const;
  Result<Location> locateInWorkingDirectory(const std::string& name, NameRules rules) const;

  const DriveMap& m_drives;
  const CaseMapper& m_cases;
  const IconvCodePage& m_codePage;
  std::string m_programFolder;
  std::vector<std::string> m_programNames;  // the program folder's names from the root down
  // Whether the kernel takes many names in one walk (openat2); learnt at
  // the first try.
  mutable bool m_kernelWalk = true;
  // The drives found with nothing mounted below them, and in which tick.
  mutable std::uint64_t m_mountsTick = 0;
  mutable std::uint32_t m_unmountedDrives = 0;  // one bit a letter
  mutable std::uint32_t m_mountsAsked = 0;      // one bit a letter
  // The mount table, open to be told of its changes (poll's POLLPRI), and
  // its text as last read.
  mutable UniqueFd m_mountTable;
  mutable std::string m_mountText;
  // The drives' folders as the kernel names them, by the folder as mapped;
  // found again whenever the mount table changes (a stick's letter may now
  // stand for another folder).
  mutable std::map<std::string, std::string> m_realFolders;
  FolderCache& m_cache;
};

}  // namespace drivemend::posix
