#include "generated_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace drivemend::bench {

namespace {

constexpr const char* kAttributes = "user.DOSATTRIB";

std::string reason(const std::string& what) { return what + ": " + std::strerror(errno); }

bool markHiddenSystem(int dirFd, const char* name, Marking marking) {
  const std::string path = "/proc/self/fd/" + std::to_string(dirFd) + "/" + name;
  switch (marking) {
    case Marking::DosAttrib: {
      // The text form with its NUL, as the program itself writes it.
      static const char kHiddenSystem[] = "0x6";
      return ::lsetxattr(path.c_str(), kAttributes, kHiddenSystem, sizeof kHiddenSystem, 0) == 0;
    }
    case Marking::NtfsWord: {
      // The word also tells what the entry is: only the two bits are added.
      unsigned char word[4];
      if (::lgetxattr(path.c_str(), "system.ntfs_attrib_be", word, sizeof word) != sizeof word) return false;
      word[3] |= 0x6;
      return ::lsetxattr(path.c_str(), "system.ntfs_attrib_be", word, sizeof word, 0) == 0;
    }
    case Marking::None:
      break;
  }
  return true;
}

bool writeFile(int dirFd, const std::string& name, std::size_t bytes) {
  const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string content(bytes, 'x');
  const bool ok = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  return ::close(fd) == 0 && ok;
}

}  // namespace

std::vector<std::pair<std::string, unsigned char>> entriesOf(int dirFd) {
  std::vector<std::pair<std::string, unsigned char>> entries;
  const int copy = ::dup(dirFd);
  if (copy < 0) return entries;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return entries;
  }
  ::rewinddir(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    }
    entries.emplace_back(e->d_name, type);
  }
  ::closedir(dir);
  return entries;
}

// The way down is remembered by name and the way up is "..".
bool emptyFolder(int fd, std::string& error) {
  std::vector<std::string> down;
  for (;;) {
    std::string child;
    for (const auto& [name, type] : entriesOf(fd)) {
      if (type == DT_DIR) {
        if (child.empty()) child = name;
      } else if (::unlinkat(fd, name.c_str(), 0) != 0) {
        error = reason("unlink " + name);
        ::close(fd);
        return false;
      }
    }
    if (!child.empty()) {
      const int next = ::openat(fd, child.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) {
        error = reason("open " + child);
        ::close(fd);
        return false;
      }
      ::close(fd);
      fd = next;
      down.push_back(child);
      continue;
    }
    if (down.empty()) {
      ::close(fd);
      return true;
    }
    const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    if (parent < 0) {
      error = reason("open ..");
      return false;
    }
    fd = parent;
    if (::unlinkat(fd, down.back().c_str(), AT_REMOVEDIR) != 0) {
      error = reason("rmdir " + down.back());
      ::close(fd);
      return false;
    }
    down.pop_back();
  }
}

namespace {

void snapshotInto(const std::string& host, const std::string& relative, std::vector<std::string>& lines) {
  const std::string folder = relative.empty() ? host : host + "/" + relative;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  auto entries = entriesOf(fd);
  ::close(fd);
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, type] : entries) {
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    const std::string full = host + "/" + rel;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0) continue;
    char value[64] = {};
    const ssize_t got = ::lgetxattr(full.c_str(), kAttributes, value, sizeof value - 1);
    const std::string attributes = got > 0 ? std::string(value, std::strlen(value)) : "-";
    const char kind = S_ISDIR(st.st_mode) ? 'd' : S_ISLNK(st.st_mode) ? 'l' : 'f';
    lines.push_back(rel + " " + kind + " " + (kind == 'f' ? std::to_string(st.st_size) : "-") + " " + attributes);
    if (kind == 'd') snapshotInto(host, rel, lines);
  }
}

}  // namespace

bool removeAll(const std::string& host, std::string& error) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    error = reason("open " + host);
    return false;
  }
  if (!emptyFolder(fd, error)) return false;
  if (::rmdir(host.c_str()) != 0) {
    error = reason("rmdir " + host);
    return false;
  }
  return true;
}

bool makeDrive(const std::string& host, const DriveShape& shape, std::string& error) {
  if (!removeAll(host, error)) return false;
  if (::mkdir(host.c_str(), 0755) != 0) {
    error = reason("mkdir " + host);
    return false;
  }
  return fillDrive(host, shape, Marking::DosAttrib, error);
}

bool fillDrive(const std::string& host, const DriveShape& shape, Marking marking, std::string& error) {
  const int root = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (root < 0) {
    error = reason("open " + host);
    return false;
  }
  bool ok = true;
  for (int f = 0; ok && f < shape.folders; ++f) {
    const std::string folder = "Folder " + std::to_string(f);
    ok = ::mkdirat(root, folder.c_str(), 0755) == 0 && markHiddenSystem(root, folder.c_str(), marking);
    const int fd = ok ? ::openat(root, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    ok = ok && fd >= 0;
    for (int i = 0; ok && i < shape.filesPerFolder; ++i) {
      const std::string name = "photo " + std::to_string(i) + ".jpg";
      ok = writeFile(fd, name, 100) && markHiddenSystem(fd, name.c_str(), marking);
    }
    if (fd >= 0) ::close(fd);
  }
  for (int i = 0; ok && i < shape.rootShortcuts; ++i) {
    ok = writeFile(root, "Folder " + std::to_string(i) + ".lnk", 600);
  }
  for (int i = 0; ok && i < shape.rootFiles; ++i) {
    const std::string name = "document " + std::to_string(i) + ".txt";
    ok = writeFile(root, name, 2000) && markHiddenSystem(root, name.c_str(), marking);
  }
  if (ok && shape.tempDepth > 0) {
    ok = ::mkdirat(root, "TEMP", 0755) == 0;
    int fd = ok ? ::openat(root, "TEMP", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    for (int depth = 1; ok && depth < shape.tempDepth; ++depth) {
      ok = writeFile(fd, "junk.tmp", 10) && ::mkdirat(fd, "a", 0755) == 0;
      const int next = ok ? ::openat(fd, "a", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
      ::close(fd);
      fd = next;
      ok = ok && fd >= 0;
    }
    if (fd >= 0) ::close(fd);
  }
  if (!ok) error = reason("building " + host);
  ::close(root);
  return ok;
}

bool makeProgramFolder(const std::string& host, int entries, std::string& error) {
  if (!removeAll(host, error)) return false;
  const std::string vs = host + "/VS";
  if (::mkdir(host.c_str(), 0700) != 0 || ::mkdir(vs.c_str(), 0700) != 0) {
    error = reason("mkdir " + vs);
    return false;
  }
  std::string list;
  for (int i = 0; i < entries; ++i) {
    // Names that sort among the generated ones ("Folder", "document",
    // "photo") without matching any of them.
    list += "File Name: photo " + std::to_string(i) + ".exe\r\nFile Size: " + std::to_string(i % 900) + "\r\n";
  }
  const int fd = ::open((vs + "/VS.exe").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::write(fd, list.data(), list.size()) != static_cast<ssize_t>(list.size())) {
    error = reason("writing the list");
    if (fd >= 0) ::close(fd);
    return false;
  }
  return ::close(fd) == 0;
}

std::string snapshot(const std::string& host) {
  std::vector<std::string> lines;
  snapshotInto(host, "", lines);
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace drivemend::bench
