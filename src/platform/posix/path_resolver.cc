#include "path_resolver.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "../path_names.h"
#include "drivemend/platform/name_pattern.h"
#include "drivemend/platform/path_text.h"
#include "host_error.h"
#include "mounted_volumes.h"

namespace drivemend::posix {

namespace {

// A drive path's text up to its last name ("E:\TEMP\a" of "E:\TEMP\a\b"
// and of "E:\TEMP\a\b\") and that name, when the name is one taken as
// it stands (not empty, "." or "..") and the text before it ends in no
// separator; nothing otherwise, and such a path is walked name by name.
struct PathEnds {
  std::string_view folder;
  std::string_view last;
};

std::optional<PathEnds> splitLast(std::string_view path) {
  std::size_t end = path.size();
  if (end > 3 && isPathSeparator(path[end - 1])) --end;
  std::size_t cut = end;
  while (cut > 2 && !isPathSeparator(path[cut - 1])) --cut;
  if (cut <= 2) return std::nullopt;
  const std::string_view folder = path.substr(0, cut - 1);
  const std::string_view last = path.substr(cut, end - cut);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  if (folder.size() > 2 && isPathSeparator(folder.back())) return std::nullopt;
  return PathEnds{folder, last};
}

// Whether each name of text (separated as in a path) is taken as it
// stands: none empty, "." or "..", and every one acceptable.
template <typename Accept>
bool plainNames(std::string_view text, Accept accept) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isPathSeparator(text[i])) continue;
    const std::string_view name = text.substr(start, i - start);
    if (name.empty() || name == "." || name == ".." || !accept(name)) return false;
    start = i + 1;
  }
  return true;
}

MountTag mountOf(int dirFd) {
  EntryStat folder;
  return statEntry(dirFd, "", folder) ? folder.mount : MountTag{};
}

}  // namespace

PathResolver::PathResolver(const DriveMap& drives, const CaseMapper& cases, const IconvCodePage& codePage,
                           std::string programFolder, FolderCache& cache)
    : m_drives(drives),
      m_cases(cases),
      m_codePage(codePage),
      m_programFolder(std::move(programFolder)),
      m_programNames(splitNames(m_programFolder)),
      m_cache(cache) {}

bool PathResolver::usableName(std::string_view name, NameRules rules) const {
  // One pass for the characters refused (a name is asked about several
  // times for every file a scan handles).
  const bool codePage = rules == NameRules::CodePage;
  for (const char c : name) {
    if (c == '\\' || (codePage && (c == '?' || c == '*' || c == ':'))) return false;
  }
  if (!isValidUtf8(name)) return false;
  return !codePage || m_codePage.representable(name);
}

bool PathResolver::acceptableName(std::string_view name, NameRules rules) const {
  return !name.empty() && name.find('\0') == std::string_view::npos && usableName(name, rules);
}

std::string PathResolver::renderName(std::string_view name) const {
  std::string out;
  out.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    // ASCII is its own character in every code page taken: no look-up.
    const unsigned char byte = static_cast<unsigned char>(name[pos]);
    if (byte >= 0x01 && byte < 0x80 && byte != '\\' && byte != '*' && byte != ':') {
      out += name[pos];
      ++pos;
      continue;
    }
    const Utf8Step step = utf8At(name, pos);
    const bool pathCharacter = step.valid && (step.codePoint == '\\' || step.codePoint == '*' || step.codePoint == ':');
    if (step.valid && !pathCharacter && !m_codePage.bytesOf(step.codePoint).empty()) {
      out.append(name.substr(pos, step.length));
    } else {
      out += '?';
    }
    pos += step.length;
  }
  return out;
}

std::optional<std::string> PathResolver::findEntry(int dirFd, std::string_view wanted, NameRules rules) const {
  return findSpelling(dirFd, wanted, rules, false, nullptr);
}

std::optional<std::string> PathResolver::findSpelling(int dirFd, std::string_view wanted, NameRules rules,
                                                      bool exactMissing, const FolderCache::Stamp* stamp) const {
  if (!acceptableName(wanted, rules)) return std::nullopt;
  if (!exactMissing) {
    const std::string exact(wanted);
    struct stat st {};
    if (::fstatat(dirFd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
  }
  // Another spelling, or no such name: from the folder's names as last
  // listed while they are current, since a scan asks again for every name
  // it has just deleted.
  const FolderCache::NameIndex* index = m_cache.names(dirFd, stamp);
  if (!index) {
    for (const std::string& name : folderNames(dirFd)) {
      if (usableName(name, rules) && m_cases.equalIgnoringCase(name, wanted)) return name;
    }
    return std::nullopt;
  }
  const auto spellings = index->find(m_cases.upper(wanted));
  if (spellings == index->end()) return std::nullopt;
  for (const std::string& name : spellings->second) {
    if (usableName(name, rules) && m_cases.equalIgnoringCase(name, wanted)) return name;
  }
  return std::nullopt;
}

Result<Location> PathResolver::locate(const std::string& path, NameRules rules, Need need) const {
  const bool onDrive = isDrivePath(path);
  // Before anything that reads the whole path: most paths go on from a
  // folder reached a moment ago, and only what follows it is looked at.
  if (onDrive) {
    if (std::optional<Result<Location>> along = locateAlongTrail(path, rules, need)) return std::move(*along);
  }
  if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path)) return ErrorCode::BadFileName;
  if (onDrive) {
    // Only names on drives are seen through the code page; the program's
    // own folder may be named in any script, and its files must be reached
    // all the same.
    if (rules == NameRules::CodePage && !m_codePage.representable(path)) return ErrorCode::BadFileName;
    // "." and empty names go; ".." climbs, but never above the drive's root.
    std::vector<std::string> names;
    for (std::string& name : splitNames(std::string_view(path).substr(2))) {
      if (name == ".") continue;
      if (name == "..") {
        if (!names.empty()) names.pop_back();
        continue;
      }
      names.push_back(std::move(name));
    }
    // The folder's text is remembered only where it names the folder as
    // it stands, name for name.
    std::string_view folderText;
    if (const std::optional<PathEnds> ends = splitLast(path)) {
      const std::string_view below = ends->folder.substr(2);
      const auto any = [](std::string_view) { return true; };
      if (below.empty() || (isPathSeparator(below[0]) && plainNames(below.substr(1), any))) folderText = ends->folder;
    }
    return locateOnDrive(path[0], names, rules, folderText, need);
  }
  // "\Photos" and "\\server\share" name no drive we know.
  if (path[0] == '\\') return ErrorCode::PathNotFound;
  if (path[0] == '/') return locateOwnFile(path);
  return locateInWorkingDirectory(path, rules);
}

std::optional<Result<Location>> PathResolver::locateAlongTrail(const std::string& path, NameRules rules,
                                                               Need need) const {
  const std::optional<PathEnds> ends = splitLast(path);
  if (!ends || !acceptableName(ends->last, rules)) return std::nullopt;
  const MappedDrive* drive = m_drives.find(path[0]);
  if (!drive) return std::nullopt;
    std::optional<FolderCache::TrailStart> start = m_cache.followTrail(rules, ends->folder);
  if (!start) return std::nullopt;

  // Its own copy of the held folder's path, which may be thousands of
  // bytes: taken over, not copied again.
  FolderCache::Held folder = std::move(start->held);
  FolderCache::KnownEntries* entries = start->entries;
  if (start->climb > 0) {
    // Up through "..", which below the drive's root stays on the drive:
    // every held folder lies on the drive's own mount.
    UniqueFd up;
    int from = folder.dir->get();
    for (std::size_t level = 0; level < start->climb; ++level) {
      UniqueFd parent(::openat(from, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!parent.valid()) return std::nullopt;
      up = std::move(parent);
      from = up.get();
      const std::size_t cut = folder.shown.rfind('\\');
      if (cut == std::string::npos) return std::nullopt;
      folder.shown.resize(cut);
    }
    folder.dir = std::make_shared<UniqueFd>(std::move(up));
    entries = m_cache.addTrail(rules, ends->folder, folder, start->since);
  } else if (start->matched < ends->folder.size()) {
    // The names below the held folder, each checked as a full walk checks
    // it; the ones above it were, when it was reached.
    const std::string_view rest = ends->folder.substr(start->matched + 1);
    if (!plainNames(rest, [&](std::string_view name) { return acceptableName(name, rules); })) return std::nullopt;
    const std::vector<std::string> names = splitNames(rest);
    UniqueFd walking;
    if (!walkFolders(folder.dir->get(), walking, names, 0, names.size(), rules, folder.driveMount, folder.shown)) {
      return std::nullopt;
    }
    folder.dir = std::make_shared<UniqueFd>(std::move(walking));
    entries = m_cache.addTrail(rules, ends->folder, folder, start->since);
  }

  Location location;
  location.drive = drive->letter;
  location.mount = folder.driveMount;
  location.path = std::move(folder.shown);
  location.trailSince = start->since;
  // The stamp taken a moment ago still holds for the folder the trail
  // itself reached, not for one walked to from there.
  const bool reached = start->climb == 0 && start->matched == ends->folder.size();
  lookUpLast(location, folder.dir, ends->last, rules, entries, reached ? &start->stamp : nullptr, need);
  return Result<Location>(std::move(location));
}

void PathResolver::lookUpLast(Location& location, const std::shared_ptr<UniqueFd>& dir, std::string_view last,
                              NameRules rules, FolderCache::KnownEntries* entries,
                              const FolderCache::Stamp* stamp, Need need) const {
  location.name = last;
  location.dir = SharedFd(dir);
  const FolderCache::KnownEntry* known = entries ? FolderCache::trusted(*entries, location.name) : nullptr;
  if (known && known->kindOnly && need == Need::Status) known = nullptr;
  if (known && !known->gone) {
    location.exists = true;
    location.st = known->stat.st;
    location.birth = known->stat.birth;
    location.foreign = !known->kindOnly && onOtherMount(known->stat, location.mount);
    location.attributes = known->attributes;
    location.kindOnly = known->kindOnly;
    location.path += '\\';
    location.path += location.name;
    return;
  }
  // Within a tick, a file its folder's listing just told of is there as a
  // file: nothing is asked of it until its length or times are.
  if (!known && need == Need::Kind && entries && stamp && m_cache.listedAsFile(*stamp, location.name) &&
      nothingMountedBelow(location.drive)) {
    FolderCache::KnownEntry listed;
    listed.stat.st.st_mode = S_IFREG;
    listed.stat.st.st_dev = stamp->dev;
    listed.stat.mount = location.mount;
    listed.since = FolderCache::Clock::now();
    listed.kindOnly = true;
    if (entries->size() >= FolderCache::kKnownEntries) entries->clear();
    (*entries)[location.name] = listed;
    location.exists = true;
    location.st = listed.stat.st;
    location.kindOnly = true;
    location.path += '\\';
    location.path += location.name;
    return;
  }
  // Most names are asked for as they are stored: one look settles both
  // the name and what it is.
  EntryStat entry;
  location.exists = !known && statEntry(dir->get(), location.name, entry);
  const bool exactMissing = known || (!location.exists && errno == ENOENT);
  if (location.exists && entries) {
    if (entries->size() >= FolderCache::kKnownEntries) entries->clear();
    (*entries)[location.name] = FolderCache::KnownEntry{entry, std::nullopt, FolderCache::Clock::now()};
  }
  if (!location.exists) {
    const std::optional<std::string> found = findSpelling(dir->get(), last, rules, exactMissing, stamp);
    if (found) location.name = *found;
    location.exists = found && statEntry(dir->get(), location.name, entry);
  }
  if (location.exists) {
    location.st = entry.st;
    location.birth = entry.birth;
    location.foreign = onOtherMount(entry, location.mount);
  }
  location.path += '\\';
  location.path += location.name;
}

bool PathResolver::nothingMountedBelow(char letter) const {
  if (letter < 'A' || letter > 'Z') return false;
  const std::uint32_t bit = std::uint32_t{1} << (letter - 'A');
  if (m_mountsTick != m_cache.tick()) {
    m_mountsTick = m_cache.tick();
    m_mountsAsked = 0;
    m_unmountedDrives = 0;
  }
  if (m_mountsAsked & bit) return (m_unmountedDrives & bit) != 0;
  m_mountsAsked |= bit;
  const MappedDrive* drive = m_drives.find(letter);
  if (!drive) return false;
  // The table is read again only when the kernel says it changed: a tick
  // costs one poll.
  if (!m_mountTable.valid()) m_mountTable = UniqueFd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
  if (!m_mountTable.valid()) return false;
  pollfd changed{m_mountTable.get(), POLLPRI, 0};
  if (m_mountText.empty() || ::poll(&changed, 1, 0) != 0) {
    m_mountText.clear();
    m_realFolders.clear();
    if (::lseek(m_mountTable.get(), 0, SEEK_SET) != 0) return false;
    char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(m_mountTable.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        m_mountText.clear();
        return false;
      }
      if (got == 0) break;
      m_mountText.append(buffer, static_cast<std::size_t>(got));
    }
  }
  // The table names folders as the kernel reaches them, without links.
  auto real = m_realFolders.find(drive->folder);
  if (real == m_realFolders.end()) {
    char* path = ::realpath(drive->folder.c_str(), nullptr);
    if (!path) return false;
    real = m_realFolders.emplace(drive->folder, path).first;
    std::free(path);
  }
  if (!mountedBelow(m_mountText, real->second)) m_unmountedDrives |= bit;
  return (m_unmountedDrives & bit) != 0;
}

Result<Location> PathResolver::locateOnDrive(char letter, const std::vector<std::string>& names, NameRules rules,
                                             std::string_view folderText, Need need) const {
  const MappedDrive* drive = m_drives.find(letter);
  if (!drive) return ErrorCode::PathNotFound;
  // Every name is looked at before anything is walked: a name the rules
  // refuse is a bad name wherever it stands.
  for (const std::string& name : names) {
    if (!acceptableName(name, rules)) return ErrorCode::BadFileName;
  }

  // The folder that holds the entry, or one a level or two above it, may be
  // held from the operations just before: a scan works through one folder,
  // a tree removal goes down and up one level at a time.
    const std::size_t count = names.empty() ? 0 : names.size() - 1;
  std::optional<FolderCache::Held> start;
  std::size_t from = 0;
  for (std::size_t up = 0; up <= 2 && up <= count && !start; ++up) {
    const std::string key = folderKey(rules, drive->letter, names, count - up);
    start = m_cache.find(key);
    if (!start && up == 0) start = m_cache.findThroughChild(key);
    if (start) from = count - up;
  }
  if (!start) {
    UniqueFd root(::open(drive->folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return ErrorCode::DiskNotReady;
    EntryStat rootStat;
    if (!statEntry(root.get(), "", rootStat)) return ErrorCode::DiskNotReady;
    start = FolderCache::Held{std::make_shared<UniqueFd>(std::move(root)), std::string(1, drive->letter) + ":",
                              rootStat.mount};
    m_cache.hold(folderKey(rules, drive->letter, names, 0), *start);
  }

  Location location;
  location.drive = drive->letter;
  location.mount = start->driveMount;
  location.path = start->shown;
  if (names.empty()) {
    EntryStat root;
    if (!statEntry(start->dir->get(), "", root)) return ErrorCode::DiskNotReady;
    location.st = root.st;
    location.exists = true;
    location.path += "\\";
    location.dir = SharedFd(start->dir);
    return location;
  }

  std::shared_ptr<UniqueFd> dir = start->dir;
  if (from < count) {
    UniqueFd walking;
    if (Status walked = walkFolders(start->dir->get(), walking, names, from, count, rules, start->driveMount,
                                    location.path);
        !walked) {
      return walked.code();
    }
    dir = std::make_shared<UniqueFd>(std::move(walking));
    m_cache.hold(folderKey(rules, drive->letter, names, count), {dir, location.path, start->driveMount});
  }
  FolderCache::KnownEntries* entries = nullptr;
  if (!folderText.empty()) {
    const FolderCache::Clock::time_point since = FolderCache::Clock::now();
    entries = m_cache.addTrail(rules, folderText, {dir, location.path, start->driveMount}, since);
    if (entries) location.trailSince = since;
  }
  lookUpLast(location, dir, names.back(), rules, entries, nullptr, need);
  return location;
}

void PathResolver::heldListing(std::string_view asked, NameRules rules, const Location& folder,
                               std::shared_ptr<UniqueFd> listed, const std::optional<FolderCache::Stamp>& taken) const {
  if (!folder.trailSince || folder.drive == 0 || folder.isRoot() || !folder.isFolder() || folder.foreign ||
      !listed || !listed->valid()) {
    return;
  }
  // The folder was looked up along a trail, so the text names it name for
  // name, as a later path's folder part is looked for (see splitLast); it
  // is not read again here, which would cost in proportion to its length.
  const std::optional<PathEnds> ends = splitLast(asked);
  if (!ends) return;
  const std::string_view text = asked.substr(0, ends->folder.size() + 1 + ends->last.size());
  // Held only as the very folder that was looked up: what was opened by
  // its name may since be another (and then it is not held).
  m_cache.addTrail(rules, text,
                   {std::move(listed), folder.path, folder.mount}, *folder.trailSince,
                   &folder.st, taken ? &*taken : nullptr);
}

Status PathResolver::walkFolders(int from, UniqueFd& dir, const std::vector<std::string>& names, std::size_t first,
                                 std::size_t count, NameRules rules, const MountTag& mount, std::string& shown) const {
  const auto at = [&] { return dir.valid() ? dir.get() : from; };
  // Names the kernel walks in one go: well below what one path may hold.
  constexpr std::size_t kWalkBytes = 3000;
  std::size_t next = first;
  while (next < count) {
    std::size_t end = next;
    for (std::size_t bytes = 0; end < count && (end == next || bytes + 1 + names[end].size() <= kWalkBytes); ++end) {
      bytes += names[end].size() + 1;
    }
    // Exact names only, no link, no other mount, nothing above dir: most
    // paths are spelt as stored, and the kernel settles them. Where it
    // cannot (a name spelt in another case than stored, a link on the way,
    // a sandbox that refuses the call), the run is halved until the one
    // name is found that must be looked up by itself.
    while (m_kernelWalk && end > next) {
      std::string run;
      for (std::size_t i = next; i < end; ++i) {
        if (i > next) run += '/';
        run += names[i];
      }
      open_how how{};
      how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
      how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
      const long fd = ::syscall(SYS_openat2, at(), run.c_str(), &how, sizeof how);
      if (fd >= 0) {
        dir = UniqueFd(static_cast<int>(fd));
        for (std::size_t i = next; i < end; ++i) shown += "\\" + names[i];
        next = end;
        break;
      }
      if (errno == ENOSYS || errno == E2BIG) {
        m_kernelWalk = false;  // a kernel without openat2
      } else if (errno == EXDEV) {
        return ErrorCode::PermissionDenied;
      } else if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR && errno != EPERM) {
        return lastError();
      } else if (end - next == 1) {
        break;
      } else {
        end = next + (end - next) / 2;
      }
    }
    if (next < end) {
      if (Status stepped = stepInto(at(), dir, names[next], rules, mount, shown); !stepped) return stepped;
      ++next;
    }
  }
  return Status::ok();
}

Status PathResolver::stepInto(int at, UniqueFd& next, const std::string& wanted, NameRules rules,
                              const MountTag& mount, std::string& shown) const {
  const std::optional<std::string> found = findEntry(at, wanted, rules);
  if (!found) return ErrorCode::PathNotFound;
  // O_NOFOLLOW with O_PATH opens a link itself, which O_DIRECTORY then
  // refuses: a link on the way ends the walk.
  UniqueFd opened(::openat(at, found->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!opened.valid()) return ErrorCode::PathNotFound;
  EntryStat folder;
  if (!statEntry(opened.get(), "", folder)) return lastError();
  if (onOtherMount(folder, mount)) return ErrorCode::PermissionDenied;
  next = std::move(opened);
  shown += "\\" + *found;
  return Status::ok();
}

Result<Location> PathResolver::locateOwnFile(const std::string& path) const {
  const std::vector<std::string> names = splitNames(path);
  for (const std::string& name : names) {
    if (name == "." || name == "..") return ErrorCode::BadFileName;
  }
  // Only the program folder and what lies below it: these paths come from
  // the program itself, never from a drive, and must not reach anything
  // else on the machine however they are put together.
  // A program folder of "/" would make every file the program's own; it is
  // never taken.
  const std::size_t depth = m_programNames.size();
  if (depth == 0 || names.size() < depth ||
      !std::equal(m_programNames.begin(), m_programNames.end(), names.begin())) {
    return ErrorCode::PathNotFound;
  }

  Location location;
  location.path = path;
  if (names.size() == depth) {
    // The program folder as an entry of its parent, never followed itself.
    // The host resolves the folders above it: the user may keep it below a
    // linked home.
    const std::size_t slash = m_programFolder.find_last_of('/');
    const std::string parent = slash == 0 ? "/" : m_programFolder.substr(0, slash);
    location.dir = UniqueFd(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!location.dir.valid()) return errno == ENOENT ? ErrorCode::PathNotFound : lastError();
    location.name = names.back();
  } else {
    UniqueFd dir(::open(m_programFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return errno == ENOENT ? ErrorCode::PathNotFound : lastError();
    // Below the program folder nothing is followed: a link there is an entry
    // of its own, as on a drive.
    for (std::size_t i = depth; i + 1 < names.size(); ++i) {
      UniqueFd next(::openat(dir.get(), names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!next.valid()) return ErrorCode::PathNotFound;
      dir = std::move(next);
    }
    location.dir = std::move(dir);
    location.name = names.back();
  }
  location.exists = ::fstatat(location.dir.get(), location.name.c_str(), &location.st, AT_SYMLINK_NOFOLLOW) == 0;
  location.mount = mountOf(location.dir.get());
  return location;
}

Result<Location> PathResolver::locateInWorkingDirectory(const std::string& name, NameRules rules) const {
  // The one file the program looks for there is the maintainer marker: a
  // single plain name, never a path that climbs or descends from wherever
  // the program was started (which may be the stick itself).
  if (name == "." || name == ".." || name.find_first_of("\\/") != std::string::npos) return ErrorCode::BadFileName;
  if (!acceptableName(name, rules)) return ErrorCode::BadFileName;
  Location location;
  location.dir = UniqueFd(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!location.dir.valid()) return lastError();
  // In either case, as the other platform's file systems find it.
  const std::optional<std::string> found = findEntry(location.dir.get(), name, rules);
  location.name = found ? *found : name;
  location.path = location.name;
  location.exists =
      found && ::fstatat(location.dir.get(), location.name.c_str(), &location.st, AT_SYMLINK_NOFOLLOW) == 0;
  location.mount = mountOf(location.dir.get());
  return location;
}

}  // namespace drivemend::posix
