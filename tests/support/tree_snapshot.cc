/*
 * Walks a folder tree and turns each entry below the root into one line of text, in a map keyed by
 * the path relative to the root, so two states can be compared as maps. keptAttributes supplies
 * the attribute part of a line. treeContents starts from the same snapshot and cuts that part off.
 */
#include "tree_snapshot.h"

#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#else
#include "posix_drive.h"
#endif

namespace drivemend::test {

namespace fs = std::filesystem;

namespace {

// The attributes as the system keeps them: on Linux the text of
// user.DOSATTRIB, on Windows the attribute word.
std::string keptAttributes(const fs::path& p) {
#ifdef _WIN32
  const DWORD word = ::GetFileAttributesW(p.c_str());
  if (word == INVALID_FILE_ATTRIBUTES) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(word));
  return text;
#else
  return dosAttribValue(p).value_or("none");
#endif
}

}  // namespace

std::map<std::string, std::string> treeSnapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  // symlink_status looks at the root itself, not through a link. A missing root gives an empty map
  // rather than an error.
  if (!fs::exists(fs::symlink_status(root, ec))) return entries;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    std::string what;
    // Links are tested first because is_directory follows them: a link to a folder would otherwise
    // be recorded as a folder.
    if (it->is_symlink()) {
      what = "link " + fs::read_symlink(p, ec).string();
    } else if (it->is_directory()) {
      what = "folder";
    } else {
      std::ifstream in(p, std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      what = "file " + content.str();
    }
    what += " attributes " + keptAttributes(p);
    entries[fs::relative(p, root, ec).string()] = what;
  }
  return entries;
}

std::map<std::string, std::string> treeContents(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& [path, what] : treeSnapshot(root)) out[path] = what.substr(0, what.find(" attributes"));
  return out;
}

}  // namespace drivemend::test
