#include "tree_snapshot.h"

#include <fstream>
#include <sstream>

#include "posix_drive.h"

namespace drivemend::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> treeSnapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(root, ec))) return entries;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path& p = it->path();
    std::string what;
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
    what += " attributes " + dosAttribValue(p).value_or("none");
    entries[fs::relative(p, root, ec).string()] = what;
  }
  return entries;
}

}  // namespace drivemend::test
