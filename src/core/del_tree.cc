#include "drivemend/core/del_tree.h"

#include <optional>

namespace drivemend {

namespace {

std::string trimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// "." and ".." name a folder by the way to it: "E:\.." is the drive root
// itself, which is never removed, and no tree is reached that way.
bool hasDotNames(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    if (name == "." || name == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

int DelTree(FileSystem& fs, std::string strDir) {
  std::string path = trimBlanks(strDir);
  if (path.empty()) return -1;
  if (path.back() == '\\') path.pop_back();
  // A drive root has lost its only backslash by now: it is never removed.
  if (path.find('\\') == std::string::npos || hasDotNames(path)) return -1;

  auto own = fs.getAttributes(path);
  std::uint32_t lastAttributes = own ? *own : 0;
  if (!(lastAttributes & attr::Directory)) return -1;

  // Any failed operation of this call is remembered (a later one replaces
  // it); the checks below return it, also when it came from a step without
  // a check of its own.
  std::optional<ErrorCode> failure;
  auto remember = [&failure](const Status& s) {
    if (!s) failure = s.code();
  };

  // The enumeration has one cursor for the whole program, so sub-folders
  // are only noted here and entered after it has ended.
  std::string pending;
  for (std::string name = fs.findFirst(path + "\\*.*", lookup::All); !name.empty(); name = fs.findNext()) {
    if (name == "." || name == "..") continue;
    const std::string entry = path + "\\" + name;
    if (auto a = fs.getAttributes(entry)) {
      lastAttributes = *a;
    } else {
      failure = a.code();
    }
    if (lastAttributes & attr::Directory) {
      pending += name;
      pending += '\0';
      continue;
    }
    if (lastAttributes != 0) remember(fs.setAttributes(entry, 0));
    if (failure) return errorNumber(*failure);
    remember(fs.deleteFile(entry));
    if (failure) return errorNumber(*failure);
  }

  while (!pending.empty()) {
    const auto end = pending.find('\0');
    const std::string name = pending.substr(0, end);
    pending.erase(0, end + 1);
    const int nested = DelTree(fs, path + "\\" + name);
    if (nested != 0) return nested;
  }

  remember(fs.removeFolder(path));
  if (failure) return errorNumber(*failure);
  return 0;
}

}  // namespace drivemend
