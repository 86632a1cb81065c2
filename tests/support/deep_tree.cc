/*
 * Builds and removes folder chains one level at a time, each step relative to an open descriptor,
 * so no call gets a path longer than one name below its folder. buildChain hands the bottom folder
 * to a HeldFolder, which owns that descriptor, and chainPath spells the same chain as the program
 * under test would name it. ChainCleanup walks down by the same names and removes from the bottom
 * up.
 */
#include "deep_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace drivemend::test {

HeldFolder::~HeldFolder() {
  if (m_fd >= 0) ::close(m_fd);
}

HeldFolder buildChain(const std::filesystem::path& folder, const std::string& top, const std::string& name,
                      int depth, bool withFiles) {
  const int base = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here or further down gives a HeldFolder that is not valid; levels already made stay
  // on disk.
  if (base < 0) return HeldFolder();
  ::mkdirat(base, top.c_str(), 0777);
  int dir = ::openat(base, top.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  ::close(base);
  for (int level = 0; level < depth && dir >= 0; ++level) {
    if (withFiles) {
      const int file = ::openat(dir, "f.tmp", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (file >= 0) ::close(file);
    }
    ::mkdirat(dir, name.c_str(), 0777);
    const int next = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    // The parent is closed once its child is open, so the descriptors held do not grow with depth.
    dir = next;
  }
  return HeldFolder(dir);
}

std::string chainPath(const std::string& base, const std::string& name, int depth) {
  std::string path = base;
  // For base "E:", name "ab" and depth 3 this is 2 + 3 * 3 = 11, the length of "E:\\ab\\ab\\ab".
  path.reserve(base.size() + static_cast<std::size_t>(depth) * (name.size() + 1));
  for (int level = 0; level < depth; ++level) path += "\\" + name;
  return path;
}

ChainCleanup::~ChainCleanup() {
  // Down the chain with a descriptor per level, then up again removing
  // each: no nesting, whatever the depth.
  std::vector<int> levels;
  int dir = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Only the first step down uses the top name.
  const char* next = m_top.c_str();
  while (dir >= 0) {
    levels.push_back(dir);
    dir = ::openat(dir, next, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    next = m_name.c_str();
  }
  // Stops at index 1: levels[0] is the folder that holds the chain and is not emptied.
  for (std::size_t i = levels.size(); i-- > 1;) {
    // Whatever else a test left in this level (files, links, empty folders).
    if (DIR* list = ::fdopendir(::dup(levels[i]))) {
      // Names are gathered first, so that nothing is removed while the folder is being read.
      std::vector<std::string> names;
      while (const dirent* e = ::readdir(list)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      ::closedir(list);
      for (const std::string& n : names) {
        if (::unlinkat(levels[i], n.c_str(), 0) != 0) ::unlinkat(levels[i], n.c_str(), AT_REMOVEDIR);
      }
    }
    ::unlinkat(levels[i - 1], i == 1 ? m_top.c_str() : m_name.c_str(), AT_REMOVEDIR);
  }
  for (const int level : levels) ::close(level);
}

}  // namespace drivemend::test
