#include "folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "drivemend/platform/name_pattern.h"
#include "host_error.h"

namespace drivemend::posix {

Result<UniqueFd> openFolder(const Location& folder) {
  if (!folder.exists) return ErrorCode::PathNotFound;
  if (folder.foreign) return ErrorCode::PermissionDenied;
  if (!S_ISDIR(folder.st.st_mode)) return ErrorCode::PathNotFound;
  const char* name = folder.name.empty() ? "." : folder.name.c_str();
  UniqueFd fd(::openat(folder.dir.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return lastError();
  return fd;
}

Listed listEntries(int readableDirFd) {
  Listed entries;
  // Straight from the kernel into a buffer, on the descriptor the caller
  // holds: no second descriptor to open and close for every listing.
  alignas(8) char buffer[32768];
  for (;;) {
    const ssize_t got = ::getdents64(readableDirFd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") entries.push_back({std::string(name), entry->d_type});
      at += entry->d_reclen;
    }
  }
  // The one order of every listing, which the kept listings are searched
  // by too.
  std::sort(entries.begin(), entries.end(),
            [](const ListedEntry& a, const ListedEntry& b) { return nameOrderLess(a.name, b.name); });
  return entries;
}

Listed folderEntries(int dirFd) {
  const UniqueFd fd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return {};
  return listEntries(fd.get());
}

std::vector<std::string> folderNames(int dirFd) {
  std::vector<std::string> names;
  for (ListedEntry& entry : folderEntries(dirFd)) names.push_back(std::move(entry.name));
  return names;
}

}  // namespace drivemend::posix
