#include "path_resolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "../name_pattern.h"
#include "host_error.h"

namespace drivemend::posix {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> splitNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isSeparator(text[i])) {
      if (i > start) names.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

MountTag mountOf(int dirFd) {
  EntryStat folder;
  return statEntry(dirFd, "", folder) ? folder.mount : MountTag{};
}

}  // namespace

PathResolver::PathResolver(const DriveMap& drives, const CaseMapper& cases, const IconvCodePage& codePage,
                           std::string programFolder)
    : m_drives(drives),
      m_cases(cases),
      m_codePage(codePage),
      m_programFolder(std::move(programFolder)),
      m_programNames(splitNames(m_programFolder)),
      m_cache([this](std::string_view name) { return m_cases.upper(name); }, folderNames) {}

bool PathResolver::usableName(std::string_view name, NameRules rules) const {
  if (name.find('\\') != std::string_view::npos || !isValidUtf8(name)) return false;
  if (rules == NameRules::Unicode) return true;
  return name.find_first_of("?*:") == std::string_view::npos && m_codePage.representable(name);
}

bool PathResolver::acceptableName(std::string_view name, NameRules rules) const {
  return !name.empty() && name.find('\0') == std::string_view::npos && usableName(name, rules);
}

std::string PathResolver::renderName(std::string_view name) const {
  std::string out;
  out.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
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
  if (!acceptableName(wanted, rules)) return std::nullopt;
  const std::string exact(wanted);
  struct stat st {};
  if (::fstatat(dirFd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
  // Another spelling, or no such name: from the folder's names as last
  // listed while they are current, since a scan asks again for every name
  // it has just deleted.
  const FolderCache::NameIndex* index =
      m_cache.names(dirFd);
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

Result<Location> PathResolver::locate(const std::string& path, NameRules rules) const {
  if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path)) return ErrorCode::BadFileName;
  if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':') {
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
    return locateOnDrive(path[0], names, rules);
  }
  // "\Photos" and "\\server\share" name no drive we know.
  if (path[0] == '\\') return ErrorCode::PathNotFound;
  if (path[0] == '/') return locateOwnFile(path);
  return locateInWorkingDirectory(path, rules);
}

Result<Location> PathResolver::locateOnDrive(char letter, const std::vector<std::string>& names,
                                             NameRules rules) const {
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
  const char tag = rules == NameRules::CodePage ? 'C' : 'U';
  const std::size_t count = names.empty() ? 0 : names.size() - 1;
  std::optional<FolderCache::Held> start;
  std::size_t from = 0;
  for (std::size_t up = 0; up <= 2 && up <= count && !start; ++up) {
    const std::string key = folderKey(tag, drive->letter, names, count - up);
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
    m_cache.hold(folderKey(tag, drive->letter, names, 0), *start);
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

  SharedFd dir(start->dir);
  if (from < count) {
    UniqueFd walking(::fcntl(start->dir->get(), F_DUPFD_CLOEXEC, 0));
    if (!walking.valid()) return lastError();
    if (Status walked = walkFolders(walking, names, from, count, rules, start->driveMount, location.path); !walked) {
      return walked.code();
    }
    auto held = std::make_shared<UniqueFd>(std::move(walking));
    m_cache.hold(folderKey(tag, drive->letter, names, count), {held, location.path, start->driveMount});
    dir = SharedFd(held);
  }
  const std::string& last = names.back();
  // Most names are asked for as they are stored: one look settles both
  // the name and what it is.
  EntryStat entry;
  location.name = last;
  location.exists = statEntry(dir.get(), last, entry);
  if (!location.exists) {
    const std::optional<std::string> found = findEntry(dir.get(), last, rules);
    if (found) location.name = *found;
    location.exists = found && statEntry(dir.get(), location.name, entry);
  }
  if (location.exists) {
    location.st = entry.st;
    location.foreign = onOtherMount(entry, start->driveMount);
  }
  location.path += "\\" + location.name;
  location.dir = std::move(dir);
  return location;
}

Status PathResolver::walkFolders(UniqueFd& dir, const std::vector<std::string>& names, std::size_t first,
                                 std::size_t count, NameRules rules, const MountTag& mount, std::string& shown) const {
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
      const long fd = ::syscall(SYS_openat2, dir.get(), run.c_str(), &how, sizeof how);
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
      if (Status stepped = stepInto(dir, names[next], rules, mount, shown); !stepped) return stepped;
      ++next;
    }
  }
  return Status::ok();
}

Status PathResolver::stepInto(UniqueFd& dir, const std::string& wanted, NameRules rules, const MountTag& mount,
                              std::string& shown) const {
  const std::optional<std::string> found = findEntry(dir.get(), wanted, rules);
  if (!found) return ErrorCode::PathNotFound;
  // O_NOFOLLOW with O_PATH opens a link itself, which O_DIRECTORY then
  // refuses: a link on the way ends the walk.
  UniqueFd next(::openat(dir.get(), found->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!next.valid()) return ErrorCode::PathNotFound;
  EntryStat folder;
  if (!statEntry(next.get(), "", folder)) return lastError();
  if (onOtherMount(folder, mount)) return ErrorCode::PermissionDenied;
  dir = std::move(next);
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

Result<UniqueFd> openFolder(const Location& folder) {
  if (!folder.exists) return ErrorCode::PathNotFound;
  if (folder.foreign) return ErrorCode::PermissionDenied;
  if (!S_ISDIR(folder.st.st_mode)) return ErrorCode::PathNotFound;
  const char* name = folder.name.empty() ? "." : folder.name.c_str();
  UniqueFd fd(::openat(folder.dir.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return lastError();
  return fd;
}

std::vector<std::string> folderNames(int dirFd) {
  std::vector<std::string> names;
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  // In name order rather than in whatever order this file system hands
  // them out (see name_pattern.h).
  sortInNameOrder(names);
  return names;
}

std::string procPath(int dirFd, const std::string& name) {
  std::string path = "/proc/self/fd/" + std::to_string(dirFd);
  if (!name.empty()) path += "/" + name;
  return path;
}

}  // namespace drivemend::posix
