// The floor: the system calls a scan cannot do without, and nothing else.
// Every folder the scan visits is listed once, every item's attributes are
// read and written once, the root's junk is given the attributes the scan
// gives every item and unlinked, each root shortcut is read once for the
// report of what it ran, the recycle and temp trees are removed and the
// autorun folder is planted. What the program spends beyond this is its own
// overhead.

#include "floor_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "generated_drive.h"

namespace drivemend::bench {

namespace {

constexpr const char* kAttributes = "user.DOSATTRIB";
static const char kArchive[] = "0x20";

std::string procPath(int dirFd, const std::string& name) {
  return "/proc/self/fd/" + std::to_string(dirFd) + "/" + name;
}

void repair(int dirFd, const std::string& name) {
  const std::string path = procPath(dirFd, name);
  char value[64];
  (void)::lgetxattr(path.c_str(), kAttributes, value, sizeof value);
  (void)::lsetxattr(path.c_str(), kAttributes, kArchive, sizeof kArchive, 0);
}

std::string ending(const std::string& name) {
  if (name.size() < 3) return {};
  std::string ext = name.substr(name.size() - 3);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

bool junk(const std::string& name) {
  const std::string ext = ending(name);
  return ext == "LNK" || ext == "TMP" || ext == ".DB" || ext == "PIF";
}

// One read: a generated shortcut is far shorter than the buffer.
void readShortcut(int dirFd, const std::string& name) {
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  char buffer[8192];
  (void)::read(fd, buffer, sizeof buffer);
  ::close(fd);
}

}  // namespace

bool floorScan(const std::string& host, FloorKind floorKind, std::string& error) {
  const int root = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (root < 0) {
    error = "open " + host;
    return false;
  }
  for (const auto& [name, type] : entriesOf(root)) {
    if (type == DT_DIR) continue;
    if (junk(name)) {
      if (floorKind == FloorKind::WhatTheScanMustDo) {
        const std::string path = procPath(root, name);
        (void)::lsetxattr(path.c_str(), kAttributes, kArchive, sizeof kArchive, 0);
        if (ending(name) == "LNK") readShortcut(root, name);
      }
      (void)::unlinkat(root, name.c_str(), 0);
    } else {
      repair(root, name);
    }
  }
  for (const auto& [folder, type] : entriesOf(root)) {
    if (type != DT_DIR || folder == "TEMP" || folder == "RECYCLER") continue;
    repair(root, folder);
    const int fd = ::openat(root, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    for (const auto& [name, kind] : entriesOf(fd))
      if (kind != DT_DIR) repair(fd, name);
    ::close(fd);
  }
  for (const char* tree : {"RECYCLER", "$RECYCLE.BIN", "TEMP", "AutoRun.Inf"}) {
    const int fd = ::openat(root, tree, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (!emptyFolder(fd, error)) break;
    (void)::unlinkat(root, tree, AT_REMOVEDIR);
  }
  static const char kProtected[] = "0x7";
  if (::mkdirat(root, "AutoRun.Inf", 0755) == 0) {
    const std::string path = procPath(root, "AutoRun.Inf");
    (void)::lsetxattr(path.c_str(), kAttributes, kProtected, sizeof kProtected, 0);
  }
  ::close(root);
  return error.empty();
}

}  // namespace drivemend::bench
