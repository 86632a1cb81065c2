#include <algorithm>
#include <cctype>
#include "path_resolver.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>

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

}  // namespace

PathResolver::PathResolver(const DriveMap& drives, const CaseMapper& cases, const IconvCodePage& codePage)
    : m_drives(drives), m_cases(cases), m_codePage(codePage) {}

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
  for (const std::string& name : folderNames(dirFd)) {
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
  return locateOnHost(path);
}

Result<Location> PathResolver::locateOnDrive(char letter, const std::vector<std::string>& names,
                                             NameRules rules) const {
  const MappedDrive* drive = m_drives.find(letter);
  if (!drive) return ErrorCode::PathNotFound;
  UniqueFd dir(::open(drive->folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return ErrorCode::DiskNotReady;

  Location location;
  location.drive = drive->letter;
  location.path = std::string(1, drive->letter) + ":";
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    const std::optional<std::string> found = findEntry(dir.get(), names[i], rules);
    if (!found) return acceptableName(names[i], rules) ? ErrorCode::PathNotFound : ErrorCode::BadFileName;
    // O_NOFOLLOW with O_PATH opens a link itself, which O_DIRECTORY then
    // refuses: a link on the way ends the walk.
    UniqueFd next(::openat(dir.get(), found->c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) return ErrorCode::PathNotFound;
    dir = std::move(next);
    location.path += "\\" + *found;
  }

  if (names.empty()) {
    if (::fstat(dir.get(), &location.st) != 0) return lastError();
    location.exists = true;
    location.path += "\\";
  } else {
    const std::string& last = names.back();
    if (!acceptableName(last, rules)) return ErrorCode::BadFileName;
    const std::optional<std::string> found = findEntry(dir.get(), last, rules);
    location.name = found ? *found : last;
    location.exists = found && ::fstatat(dir.get(), location.name.c_str(), &location.st, AT_SYMLINK_NOFOLLOW) == 0;
    location.path += "\\" + location.name;
  }
  location.dir = std::move(dir);
  return location;
}

Result<Location> PathResolver::locateOnHost(const std::string& path) const {
  // The program's own files: the host resolves the folders on the way (the
  // user may keep the program folder below a linked home); the last name is
  // still never followed.
  const std::vector<std::string> names = splitNames(path);
  const bool absolute = path[0] == '/';
  std::string folder = absolute ? "/" : ".";
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if (folder != "/") folder += "/";
    folder += names[i];
  }
  Location location;
  location.dir = UniqueFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!location.dir.valid()) return errno == ENOENT ? ErrorCode::PathNotFound : lastError();
  location.path = path;
  if (names.empty()) {
    if (::fstat(location.dir.get(), &location.st) != 0) return lastError();
    location.exists = true;
    return location;
  }
  location.name = names.back();
  location.exists = ::fstatat(location.dir.get(), location.name.c_str(), &location.st, AT_SYMLINK_NOFOLLOW) == 0;
  return location;
}

Result<UniqueFd> openFolder(const Location& folder) {
  if (!folder.exists) return ErrorCode::PathNotFound;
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
  // In name order, as the original platform's own file system keeps its
  // folders (upper case first compared), rather than in whatever order this
  // one hands them out: every listing then comes out the same on every run.
  const auto key = [](const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  };
  std::sort(names.begin(), names.end(), [&key](const std::string& a, const std::string& b) {
    const std::string ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a < b;
  });
  return names;
}

std::string procPath(int dirFd, const std::string& name) {
  std::string path = "/proc/self/fd/" + std::to_string(dirFd);
  if (!name.empty()) path += "/" + name;
  return path;
}

}  // namespace drivemend::posix
