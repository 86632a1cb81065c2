#include "drivemend/core/del_tree.h"

#include <cstddef>
#include <optional>
#include <vector>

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

// One folder being removed: what the nested call of the recursive form
// keeps. A tree thousands of folders deep (the malware makes them) would
// take as many nested calls and overflow the call stack; this list grows
// on the heap instead.
struct Folder {
  std::size_t pathLength;  // of the working path, which holds this folder's path while it is worked on
  std::vector<std::string> pending;  // sub-folders still to be removed, in the order listed
  std::size_t nextPending = 0;
  // The failure remembered by this folder's own operations; a sub-folder's
  // never reaches it.
  std::optional<ErrorCode> failure;
};

// Reads the folder at path, deletes its files and notes its sub-folders:
// nothing with the folder pushed, or the result that ends this folder's
// removal at once (-1 when path is no folder, else the failure's code).
std::optional<int> enter(FileSystem& fs, const std::string& path, std::vector<Folder>& folders) {
  auto own = fs.getAttributes(path);
  std::uint32_t lastAttributes = own ? *own : 0;
  if (!(lastAttributes & attr::Directory)) return -1;

  // Any failed operation of this folder is remembered (a later one replaces
  // it); the checks below return it, also when it came from a step without
  // a check of its own.
  Folder folder{path.size(), {}, 0, std::nullopt};
  auto remember = [&folder](const Status& s) {
    if (!s) folder.failure = s.code();
  };

  // The enumeration has one cursor for the whole program, so sub-folders
  // are only noted here and entered after it has ended.
  for (std::string name = fs.findFirst(path + "\\*.*", lookup::All); !name.empty(); name = fs.findNext()) {
    if (name == "." || name == "..") continue;
    const std::string entry = path + "\\" + name;
    if (auto a = fs.getAttributes(entry)) {
      lastAttributes = *a;
    } else {
      folder.failure = a.code();
    }
    if (lastAttributes & attr::Directory) {
      folder.pending.push_back(name);
      continue;
    }
    if (lastAttributes != 0) remember(fs.setAttributes(entry, 0));
    if (folder.failure) return errorNumber(*folder.failure);
    remember(fs.deleteFile(entry));
    if (folder.failure) return errorNumber(*folder.failure);
  }
  folders.push_back(std::move(folder));
  return std::nullopt;
}

}  // namespace

int DelTree(FileSystem& fs, std::string strDir) {
  std::string path = trimBlanks(strDir);
  if (path.empty()) return -1;
  if (path.back() == '\\') path.pop_back();
  // A drive root has lost its only backslash by now: it is never removed.
  if (path.find('\\') == std::string::npos || hasDotNames(path)) return -1;

  std::vector<Folder> folders;
  if (const std::optional<int> ended = enter(fs, path, folders)) return *ended;

  // Sub-folders go depth first, each after its parent's enumeration has
  // ended; the first result that is not 0 ends every level at once.
  // A sub-folder's path is its parent's with its name added as listed: the
  // blanks around a name are part of it (trimming them would reach another
  // folder, or with a name of blanks alone the parent itself, over and over).
  while (!folders.empty()) {
    Folder& top = folders.back();
    path.resize(top.pathLength);
    if (top.nextPending < top.pending.size()) {
      path += '\\';
      path += top.pending[top.nextPending++];
      if (const std::optional<int> ended = enter(fs, path, folders)) return *ended;
      continue;
    }
    // Now empty: the folder itself.
    if (Status removed = fs.removeFolder(path); !removed) top.failure = removed.code();
    const std::optional<ErrorCode> failure = top.failure;
    folders.pop_back();
    if (failure) return errorNumber(*failure);
  }
  return 0;
}

}  // namespace drivemend
