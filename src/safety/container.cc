/*
 * Finds the hidden root folders with blank-looking names that deleted shortcuts point into, and
 * moves their entries back to the root. blankHiddenRootFolders has to run while the folders are
 * still hidden; its paths go to findContainers together with the deleted shortcuts and the folder
 * moves, and restoreContainer then empties one folder found. What could not be moved is noted in
 * the ContainerFolder, not returned as an error.
 */
#include "drivemend/safety/container.h"

#include "drivemend/platform/utf8.h"

namespace drivemend::safety {

namespace {

bool blankCodePoint(char32_t c) {
  return c == U' ' || c == U'_' || c == 0xA0 || (c >= 0x2000 && c <= 0x200F) || c == 0x202F ||
         (c >= 0x205F && c <= 0x2064) || c == 0x3000 || c == 0x3164 || c == 0xFEFF || c == 0x2800;
}

// Anything but a folder counts as one, links included, and is not entered. The depth limit bounds
// the recursion, and a folder that cannot be listed adds 0.
int countFiles(FileSystem& fs, const std::string& folder, int depth) {
  if (depth > 64) return 0;
  Result<std::vector<NamedEntry>> entries = fs.listEntries(folder);
  if (!entries) return 0;
  int n = 0;
  for (const NamedEntry& e : *entries) {
    if (e.info.kind == EntryInfo::Kind::Folder) {
      n += countFiles(fs, folder + "\\" + e.name, depth + 1);
    } else {
      ++n;
    }
  }
  return n;
}

// Whether text names the folder as a whole path component.
bool names(const std::string& text, const std::string& name) {
  const auto boundary = [](char c) { return c == '\\' || c == '"' || c == ' ' || c == '/' || c == '\''; };
  // A match inside a longer name does not end the search. For the name "_" in "E:\a_b\_", the
  // first hit has letters on both sides and fails; the last one follows a separator and ends the
  // text.
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    const bool before = at == 0 || boundary(text[at - 1]) || (at >= 2 && text[at - 1] == ':');
    const bool after = end == text.size() || boundary(text[end]);
    if (before && after) return true;
  }
  return false;
}

}  // namespace

bool isBlankLookingName(std::string_view name) {
  if (name.empty()) return false;
  // Steps by whole code points. Text that is not valid UTF-8 does not count as blank.
  for (std::size_t i = 0; i < name.size();) {
    const Utf8Step step = utf8At(name, i);
    if (!step.valid || !blankCodePoint(step.codePoint)) return false;
    i += step.length;
  }
  return true;
}

std::vector<std::string> blankHiddenRootFolders(FileSystem& fs, char letter) {
  std::vector<std::string> out;
  const std::string root = std::string(1, letter) + ":";
  // The root holds the malware's thousands of shortcuts beside a few
  // folders: only a folder of a blank-looking name is looked at further.
  Result<std::vector<std::string>> folders = fs.subFolders(root + "\\");
  if (!folders) return out;
  for (const std::string& found : *folders) {
    // Takes what follows the first backslash, so "E:\_" gives "_"; text without a backslash is
    // taken whole, as npos + 1 is 0.
    const std::string name = found.substr(found.find('\\') + 1);
    if (!isBlankLookingName(name)) continue;
    const std::string path = root + "\\" + name;
    const Result<EntryInfo> info = fs.entryInfo(path);
    if (info && info->kind == EntryInfo::Kind::Folder && (info->attributes & attr::Hidden)) out.push_back(path);
  }
  return out;
}

std::vector<ContainerFolder> findContainers(FileSystem& fs, const std::vector<std::string>& folders,
                                            const std::vector<DeletedShortcut>& shortcuts,
                                            const std::vector<FolderMove>& moves) {
  std::vector<ContainerFolder> out;
  for (const std::string& folder : folders) {
    // Drops the "E:\" in front, so each path must have that shape. The shortcuts were written for
    // the old name, so it is matched here, while the drive is asked for the path after the moves.
    const std::string name = folder.substr(3);
    bool pointed = false;
    for (const DeletedShortcut& s : shortcuts) {
      // A root shortcut only: the container is the root's.
      if (!s.note.readable || s.path.rfind('\\') != 2) continue;
      if (names(s.note.target, name) || names(s.note.arguments, name) || names(s.note.workingDir, name)) pointed = true;
    }
    const std::string now = afterMoves(folder, moves);
    Result<EntryInfo> info = fs.entryInfo(now);
    if (!pointed || !info || info->kind != EntryInfo::Kind::Folder) continue;
    ContainerFolder c;
    c.path = now;
    c.files = countFiles(fs, now, 0);
    out.push_back(c);
  }
  return out;
}

std::string freeName(FileSystem& fs, const std::string& folder, const std::string& name, bool isFolder) {
  if (!fs.entryInfo(folder + "\\" + name)) return name;
  // "a.tar.gz" splits into "a.tar" and ".gz", giving "a.tar (2).gz". A leading dot starts no
  // extension, so ".cfg" becomes ".cfg (2)", and a folder "v1.2" becomes "v1.2 (2)".
  const std::size_t dot = isFolder ? std::string::npos : name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  for (int n = 2; n < 10000; ++n) {
    const std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (!fs.entryInfo(folder + "\\" + candidate)) return candidate;
  }
  return "";
}

void restoreContainer(FileSystem& fs, ContainerFolder& c) {
  const std::string root = c.path.substr(0, 2);
  Result<std::vector<NamedEntry>> entries = fs.listEntries(c.path);
  if (!entries) {
    c.notMoved.push_back(c.path + ": cannot be listed");
    return;
  }
  for (const NamedEntry& e : *entries) {
    // Asked afresh for each entry, so that names taken by earlier moves are seen. An empty answer
    // counts as a failure without trying the move.
    const std::string name = freeName(fs, root, e.name, e.info.kind == EntryInfo::Kind::Folder);
    const Status done = name.empty() ? Status(ErrorCode::FileAlreadyExists)
                                     : fs.moveEntry(c.path + "\\" + e.name, root + "\\" + name);
    if (done) {
      ++c.moved;
    } else {
      c.notMoved.push_back(c.path + "\\" + e.name);
    }
  }
  // Lists again instead of trusting the counts: the folder goes only if this listing works and is
  // empty.
  Result<std::vector<NamedEntry>> left = fs.listEntries(c.path);
  if (left && left->empty()) c.removed = static_cast<bool>(fs.removeFolder(c.path));
}

}  // namespace drivemend::safety
