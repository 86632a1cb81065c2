/*
 * Shows a drive as it would stand after a series of changes while sending no change to it: edits
 * go into an in-memory layer, and queries merge that layer with what the underlying file system
 * reports. Each query on a drive path goes through view(), which says whether the entry exists,
 * which layer record applies and under which path the drive still holds it. Moves are kept as a
 * list that view() follows backwards, so their order matters. Paths off the drive have their
 * written and deleted files held in m_ownFiles and m_gone. A lookup is gathered whole by findFirst
 * and then handed out by findNext.
 */
#include "drivemend/safety/overlay_file_system.h"

#include <algorithm>
#include <functional>
#include <set>

#include "drivemend/platform/name_pattern.h"
#include "drivemend/platform/path_text.h"
#include "drivemend/safety/journaling_file_system.h"

namespace drivemend::safety {

namespace {

// The bits setAttributes lets a caller change. Directory is left out because it tells what the
// entry is, and is carried over from the present attributes.
constexpr std::uint32_t kSettable = attr::ReadOnly | attr::Hidden | attr::System | attr::Archive;

// An entry fails only for a Hidden, System or Directory bit that the filter lacks; ReadOnly and
// Archive never keep it out. With a filter of Hidden, a hidden file passes, while a hidden folder
// has its Directory bit left over and fails.
bool passes(std::uint32_t attributes, int filter) {
  const std::uint32_t kept = attr::Hidden | attr::System | attr::Directory;
  return ((attributes & kept) & ~static_cast<std::uint32_t>(filter)) == 0;
}

// A name as the drive's order compares it (nameOrderLess): a name the
// drive listed and one the layer holds under this key are one entry.
std::string orderKey(const std::string& name) {
  // Only a to z are folded here, whereas key() folds through m_cases. The two kinds of key are not
  // interchangeable.
  std::string out = name;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// A root such as "E:\" already ends in the separator, so "E:\" and "A" give "E:\A". A doubled
// separator would make a key that finds no layer record.
std::string joined(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

// The drive's root in one spelling ("E:\"), the rest without a trailing "\".
std::string tidy(const std::string& path) {
  // The length test spares "E:\" itself, and just one trailing separator is cut, so "E:\A\"
  // becomes "E:\A". The methods that measure a path against 3 to recognise the root rely on this
  // form.
  if (path.size() == 2 && path[1] == ':') return path + "\\";
  if (path.size() > 3 && path.back() == '\\') return path.substr(0, path.size() - 1);
  return path;
}

// Counts from index 3, past "E:\". The loop runs one step beyond the last character so that the
// final name is counted too: "E:\A\BC" gives 1 at the separator at index 4 and 2 at the end.
// Nothing between two adjacent separators counts as a name.
std::size_t nameCount(const std::string& path) {
  std::size_t count = 0;
  for (std::size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (i > 3 && path[i - 1] != '\\') ++count;
    }
  }
  return count;
}

// The part of path after its first `names` names below the root (with its
// leading "\"), "" when there is none.
std::string afterNames(const std::string& path, std::size_t names) {
  // For "E:\A\BC" and one name, the search finds the separator at index 4, sets at to 5 and
  // returns "\BC" from index 4. For two names no further separator is found and the result is
  // empty.
  std::size_t at = 3;
  for (std::size_t i = 0; i < names; ++i) {
    const std::size_t next = path.find('\\', at);
    if (next == std::string::npos) return {};
    at = next + 1;
  }
  return path.substr(at - 1);
}

// Runs a lookup to its end, which an empty name marks. findNext takes no handle, so one lookup has
// to be drained before another starts on the same file system.
std::vector<std::string> collect(FileSystem& fs, const std::string& pattern, int filter) {
  std::vector<std::string> names;
  for (std::string name = fs.findFirst(pattern, filter); !name.empty(); name = fs.findNext()) names.push_back(name);
  return names;
}

}  // namespace

// The form in which m_layer and the destinations in m_moves hold a path. Tidying and folding case
// make "e:\docs\" and "E:\DOCS" meet in one record; a raw path used as a key would miss it.
std::string OverlayFileSystem::key(const std::string& path) const { return m_cases.upper(tidy(path)); }

// Resolves a path against the layer. When made is set, nothing on the drive stands behind the
// entry and drivePath stays empty; otherwise an existing entry has the path where the drive holds
// it. layered points into m_layer, so it must not be used once that record has been erased.
OverlayFileSystem::View OverlayFileSystem::view(const std::string& given) const {
  const std::string path = tidy(given);
  const std::string k = key(path);
  View v;
  bool madeAbove = false;
  // Visits the folders above the path from the top down; for "E:\A\B" that is "E:\A", found at the
  // separator at index 4. One Gone record on a folder hides everything beneath it, so its contents
  // need no records of their own.
  for (std::size_t i = 3; i < k.size(); ++i) {
    if (k[i] != '\\') continue;
    const auto it = m_layer.find(k.substr(0, i));
    if (it == m_layer.end()) continue;
    if (it->second.state == State::Gone) return v;
    if (it->second.state == State::Made) madeAbove = true;
  }
  if (const auto it = m_layer.find(k); it != m_layer.end()) {
    if (it->second.state == State::Gone) return v;
    v.layered = &it->second;
    if (it->second.state == State::Made) {
      v.exists = true;
      v.made = true;
      return v;
    }
  }
  if (madeAbove) return v;
  v.exists = true;
  // Back through the moves, the latest first, to the drive's own entry.
  std::string behind = path;
  // Suppose "E:\A" was moved to "E:\B" and then "E:\B" to "E:\C". For "E:\C\x" the later move
  // gives "E:\B\x" and the earlier one then gives "E:\A\x", which is what the drive has. Walked
  // oldest first, the result would stop at "E:\B\x".
  for (auto move = m_moves.rbegin(); move != m_moves.rend(); ++move) {
    const std::string& destinationKey = move->first;
    const std::string current = key(behind);
    // The separator test keeps "E:\DOCS2" from being taken for something inside "E:\DOCS".
    if (current == destinationKey ||
        (current.size() > destinationKey.size() && current.compare(0, destinationKey.size(), destinationKey) == 0 &&
         current[destinationKey.size()] == '\\')) {
      behind = move->second + afterNames(behind, nameCount(destinationKey));
    }
  }
  v.drivePath = behind;
  // True when a move brought an entry from a name the code page cannot reach to one it can.
  // Code-page calls accept the new path but would fail on the drive's, so callers then go through
  // entryInfo and listEntries instead.
  v.unicodeBehind = behind != path && codePageReaches(path) && !codePageReaches(behind);
  return v;
}

// Whether the code-page operations reach a drive path: every character in
// the code page, and none that a name cannot hold there.
bool OverlayFileSystem::codePageReaches(const std::string& path) const {
  // The searches begin at index 2 to pass over the drive's own colon, which would otherwise make
  // every path count as unreachable.
  if (path.find_first_of("?*", 2) != std::string::npos || path.find(':', 2) != std::string::npos) return false;
  return m_cases.representable(path);
}

// The Directory bit is set from the entry's kind, so callers can test that bit whether or not
// entryInfo reported it among the attributes.
Result<std::uint32_t> OverlayFileSystem::attributesBehind(const std::string& drivePath) {
  Result<EntryInfo> info = m_drive.entryInfo(drivePath);
  if (!info) return info.code();
  return info->kind == EntryInfo::Kind::Folder ? info->attributes | attr::Directory : info->attributes;
}

// Stands in for a drive lookup where the folder's own path is out of the code page's reach. every
// receives each name the mask matches and passing those that also satisfy the filter, the same
// pair listed() gets from two lookups. If the folder cannot be listed both stay as they were, so
// it looks empty.
void OverlayFileSystem::listedBehind(const std::string& drivePath, const std::string& mask, int filter,
                                     std::vector<std::string>& passing, std::vector<std::string>& every) {
  // The code page must hold the pattern too, wildcards and all.
  if (!m_cases.representable(mask)) return;
  Result<std::vector<NamedEntry>> entries = m_drive.listEntries(drivePath);
  if (!entries) return;
  const std::string upperMask = m_cases.upper(mask);
  const bool wildcards = hasWildcards(mask);
  // A moved folder is never a drive's root, so it has "." and "..".
  if (wildcards) {
    for (const char* dots : {".", ".."}) {
      if (!matchesWildcard(upperMask, dots)) continue;
      every.emplace_back(dots);
      if (filter & attr::Directory) passing.emplace_back(dots);
    }
  }
  for (const NamedEntry& entry : *entries) {
    // As the code page shows the name; a name it cannot reach is found by
    // no name of its own.
    std::string shown = shownName(entry.name);
    if (wildcards ? !matchesWildcard(upperMask, m_cases.upper(shown))
                  : shown != entry.name || m_cases.upper(shown) != upperMask) {
      continue;
    }
    const std::uint32_t attributes =
        entry.info.kind == EntryInfo::Kind::Folder ? entry.info.attributes | attr::Directory : entry.info.attributes;
    // This push copies the name and the next one moves it away, so their order cannot be swapped.
    if (passes(attributes, filter)) passing.push_back(shown);
    every.push_back(std::move(shown));
  }
}

// The first source that has an answer wins: attributes set in the layer, then the defaults of a
// made entry, then the drive. A folder fresh from createFolder has no attributes stored and
// therefore reports Directory alone. made implies that layered is not null, since view() sets both
// together.
Result<std::uint32_t> OverlayFileSystem::attributesOf(const View& v) {
  if (!v.exists) return ErrorCode::FileNotFound;
  if (v.layered && v.layered->attributes) return *v.layered->attributes;
  if (v.made) return v.layered->folder ? attr::Directory : 0u;
  if (v.unicodeBehind) return attributesBehind(v.drivePath);
  return m_drive.getAttributes(v.drivePath);
}

// A '*' or ':' turns into '?' as well, so that unshownGone can recognise a name the code page does
// not reach by looking for '?' alone.
std::string OverlayFileSystem::shownName(const std::string& name) const {
  std::string shown = m_cases.render(name);
  for (char& c : shown) {
    if (c == '*' || c == ':') c = '?';
  }
  return shown;
}

// Counts the missing entries behind each shown name that contains '?'. Different entries can be
// shown alike: if two appear as "a?" and one of them was deleted, the map holds 1 for "a?" and
// listed() leaves out one of the two.
std::map<std::string, int> OverlayFileSystem::unshownGone(const std::string& folder, const std::string& drivePath,
                                                          const std::vector<std::string>& listedNames) {
  std::map<std::string, int> gone;
  const bool unshown = std::any_of(listedNames.begin(), listedNames.end(),
                                   [](const std::string& name) { return name.find('?') != std::string::npos; });
  if (!unshown) return gone;
  const std::string folderKey = key(folder);
  const bool anyGone = std::any_of(m_layer.begin(), m_layer.end(), [&](const auto& entry) {
    return entry.second.state == State::Gone && key(parentOf(entry.first)) == folderKey;
  });
  // The folder is listed a second time only when a shown name has a '?' and a Gone record lies
  // directly in this folder; otherwise there is nothing to count.
  if (!anyGone) return gone;
  Result<std::vector<NamedEntry>> entries = m_drive.listEntries(drivePath);
  if (!entries) return gone;
  for (const NamedEntry& entry : *entries) {
    const std::string shown = shownName(entry.name);
    // The view is asked by the entry's real name, because the shown name may stand for several
    // entries.
    if (shown.find('?') != std::string::npos && !view(joined(folder, entry.name)).exists) ++gone[shown];
  }
  return gone;
}

// Gives the names in the merged folder that match the mask and the filter, or none if the folder
// does not exist. Names the drive lists are handled first, against their layer records; the second
// part adds entries that only the layer has there.
std::vector<std::string> OverlayFileSystem::listed(const std::string& folderGiven, const std::string& mask,
                                                   int filter) {
  const std::string folder = tidy(folderGiven);
  const View fv = view(folder);
  std::vector<std::string> names;
  if (!fv.exists) return names;
  std::set<std::string> seen;  // order keys of the drive's names
  if (!fv.made) {
    std::vector<std::string> passing;
    std::vector<std::string> every;
    if (fv.unicodeBehind) {
      listedBehind(fv.drivePath, mask, filter, passing, every);
    } else {
      const std::string pattern = joined(fv.drivePath, mask);
      passing = collect(m_drive, pattern, filter);
      // The wider lookup is needed because the layer may have changed attributes: a file hidden on
      // the drive whose Hidden bit was cleared by setAttributes is missing from passing, yet has
      // to be listed. With a filter of All it would only repeat the first.
      every = filter == lookup::All ? passing : collect(m_drive, pattern, lookup::All);
    }
    const std::set<std::string> passingSet(passing.begin(), passing.end());
    std::map<std::string, int> goneUnshown = unshownGone(folder, fv.drivePath, every);
    for (const std::string& name : every) {
      if (name == "." || name == "..") {
        if (passingSet.count(name)) names.push_back(name);
        continue;
      }
      // Each dropped name uses up one count. With "a?" listed twice and a count of 1, the first is
      // skipped and the second goes on as usual.
      if (const auto gone = goneUnshown.find(name); gone != goneUnshown.end() && gone->second > 0) {
        --gone->second;
        continue;
      }
      // Recorded before the view is asked, so an entry the layer has under a name the drive lists
      // is dealt with in this loop alone. Without this the layer's loop would add it a second
      // time.
      seen.insert(orderKey(name));
      const View child = view(joined(folder, name));
      if (!child.exists) continue;
      // passingSet reflects the drive's attributes, so an entry whose attributes come from the
      // layer has to be put to the filter again.
      if (child.made || (child.layered && child.layered->attributes)) {
        // A folder made where a deleted entry of the same name was goes by
        // the name it was made with.
        Result<std::uint32_t> a = attributesOf(child);
        if (a && passes(*a, filter)) names.push_back(child.made ? child.layered->name : name);
      } else if (passingSet.count(name)) {
        names.push_back(name);
      }
    }
  }
  // What the layer added to this folder: folders made, entries moved in.
  const std::string folderKey = key(folder);
  const std::string upperMask = m_cases.upper(mask);
  // A folder made in the layer is never a drive's root: it has its "." and
  // ".." as the drive's folders do.
  if (fv.made && (filter & attr::Directory) && hasWildcards(mask)) {
    for (const char* dots : {".", ".."}) {
      if (matchesWildcard(upperMask, dots)) names.emplace_back(dots);
    }
  }
  std::vector<std::string> extra;
  for (const auto& [entryKey, entry] : m_layer) {
    // A record with an empty name came from setAttributes and belongs to an entry found elsewhere.
    // The methods that make or move an entry store its name, and only those can add something to
    // the listing.
    if (entry.state == State::Gone || entry.name.empty() || key(parentOf(entryKey)) != folderKey) continue;
    if (seen.count(orderKey(entry.name))) continue;
    // By the lookup's own rules, as the drive's names are.
    const std::string upperName = m_cases.upper(entry.name);
    if (hasWildcards(upperMask) ? !matchesWildcard(upperMask, upperName) : upperMask != upperName) continue;
    Result<std::uint32_t> a = attributesOf(view(joined(folder, entry.name)));
    if (a && passes(*a, filter)) extra.push_back(entry.name);
  }
  // With nothing added, the order the drive gave is kept and no sort is made.
  if (extra.empty()) return names;
  names.insert(names.end(), extra.begin(), extra.end());
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const bool dotsA = a == "." || a == "..";
    const bool dotsB = b == "." || b == "..";
    // Dot names go ahead of all others. Two of them compare as equal, and the stable sort then
    // leaves them in the order they were added.
    if (dotsA || dotsB) return dotsA && !dotsB;
    return nameOrderLess(a, b);
  });
  return names;
}

// All names are gathered before the first is returned, so changes made to the layer between calls
// to findNext do not alter a lookup already begun.
std::string OverlayFileSystem::findFirst(const std::string& pattern, int filter) {
  m_lookup.restart();
  if (!isDrivePath(pattern)) {
    m_lookup.assign(collect(m_drive, pattern, filter));
  } else {
    const std::size_t at = pattern.rfind('\\');
    if (at != std::string::npos && at >= 2) {
      // "E:\*.txt" splits at index 2 into "E:" and "*.txt", and listed() tidies "E:" back to the
      // root. A pattern that ends in the separator lists the whole folder.
      std::string mask = pattern.substr(at + 1);
      if (mask.empty()) mask = "*";
      m_lookup.assign(listed(pattern.substr(0, at), mask, filter));
    }
  }
  return findNext();
}

std::string OverlayFileSystem::findNext() { return m_lookup.next(); }

Result<std::uint32_t> OverlayFileSystem::getAttributes(const std::string& path) {
  if (!isDrivePath(path)) {
    if (const auto it = m_ownFiles.find(path); it != m_ownFiles.end()) {
      // deleteFile leaves an empty record here plus a mark in m_gone, and the two together mean
      // deleted. A file that was merely written empty has no mark and reports Archive.
      return it->second.empty() && m_gone.count(path) ? Result<std::uint32_t>(ErrorCode::FileNotFound)
                                                      : Result<std::uint32_t>(attr::Archive);
    }
    return m_drive.getAttributes(path);
  }
  return attributesOf(view(path));
}

Status OverlayFileSystem::setAttributes(const std::string& path, std::uint32_t attributes) {
  if (!isDrivePath(path)) return Status::ok();
  const View v = view(path);
  Result<std::uint32_t> now = attributesOf(v);
  // This check comes before m_layer is indexed, as indexing creates a record and a missing entry
  // must not leave one behind.
  if (!now) return now.code();
  Layered& entry = m_layer[key(path)];
  // A made entry keeps its state; marked Changed, it would send view() to the drive for something
  // that is not there.
  if (!v.made) entry.state = State::Changed;
  // Setting 0 on a folder leaves Directory, and passing Directory for a file does not turn it into
  // a folder.
  entry.attributes = (*now & attr::Directory) | (attributes & kSettable);
  return Status::ok();
}

Status OverlayFileSystem::deleteFile(const std::string& path) {
  if (!isDrivePath(path)) {
    if (m_gone.count(path)) return ErrorCode::FileNotFound;
    if (!m_ownFiles.count(path)) {
      // A file not yet held in memory is looked up first, so deleting one that is not there
      // returns the underlying error and leaves no record.
      Result<std::int64_t> there = m_drive.fileLength(path);
      if (!there) return there.code();
    }
    // The record makes readFile and fileLength look in memory instead of at the real file, and the
    // mark in m_gone makes them answer that it is missing. Either one alone would not do.
    m_ownFiles[path].clear();
    m_gone.insert(path);
    return Status::ok();
  }
  const View v = view(path);
  if (v.made && v.layered->folder) return ErrorCode::PermissionDenied;
  Result<std::uint32_t> a = attributesOf(v);
  if (!a) return a.code();
  if (*a & attr::Directory) return ErrorCode::PermissionDenied;
  // As the attributes come from the merged view, a file whose ReadOnly bit was cleared by
  // setAttributes can be deleted here.
  if (*a & attr::ReadOnly) return ErrorCode::PermissionDenied;
  // This replaces a Made record too. Erasing that record instead would let a drive file of the
  // same name, deleted earlier, show again.
  m_layer[key(path)] = Layered{State::Gone, std::nullopt, {}, false};
  return Status::ok();
}

Status OverlayFileSystem::createFolder(const std::string& path) {
  if (!isDrivePath(path)) return ErrorCode::PermissionDenied;
  const std::string tidied = tidy(path);
  if (tidied.size() <= 3) return ErrorCode::FileAlreadyExists;
  Result<std::uint32_t> parent = attributesOf(view(parentOf(tidied)));
  if (!parent) return ErrorCode::PathNotFound;
  if (!(*parent & attr::Directory)) return ErrorCode::PathNotFound;
  if (attributesOf(view(tidied))) return ErrorCode::FileAlreadyExists;
  // A code-page operation: the drive makes no folder the code page cannot
  // name, nor one at a name no entry may have.
  if (!creatableName(lastName(tidied)) || !m_cases.representable(tidied)) return ErrorCode::BadFileName;
  // The key is upper case, so the name is stored apart to keep the caller's spelling for listings.
  // If the same name was deleted before, its Gone record is replaced.
  m_layer[key(tidied)] = Layered{State::Made, std::nullopt, lastName(tidied), true};
  return Status::ok();
}

// Asks the merged listing, so a folder whose files were all deleted in the layer counts as empty.
// The filter All makes hidden and system entries count as contents.
bool OverlayFileSystem::isEmptyFolder(const std::string& path) {
  for (const std::string& name : listed(path, "*", lookup::All)) {
    if (name != "." && name != "..") return false;
  }
  return true;
}

Status OverlayFileSystem::removeFolder(const std::string& path) {
  if (!isDrivePath(path)) return ErrorCode::PermissionDenied;
  const std::string tidied = tidy(path);
  if (tidied.size() <= 3) return ErrorCode::PermissionDenied;
  Result<std::uint32_t> a = attributesOf(view(tidied));
  if (!a || !(*a & attr::Directory)) return ErrorCode::PathNotFound;
  if (!isEmptyFolder(tidied)) return ErrorCode::PathFileAccessError;
  const std::string k = key(tidied);
  // Records under the folder have to go with it. If "E:\A\X" was deleted, "E:\A" removed and
  // another folder holding an "X" then moved to "E:\A", the old Gone record would hide the
  // newcomer's "X". Keys beginning with "E:\A\" are neighbours in the map, so the loop can stop at
  // the first that differs.
  for (auto it = m_layer.lower_bound(k + "\\"); it != m_layer.end() && it->first.compare(0, k.size() + 1, k + "\\") == 0;) {
    it = m_layer.erase(it);
  }
  m_layer[k] = Layered{State::Gone, std::nullopt, {}, false};
  return Status::ok();
}

// Gives the records of an entry and of all beneath it new keys: moving "E:\A" to "E:\B" turns
// "E:\A\X" into "E:\B\X". The whole map is walked because the records need not be adjacent: "E:\A
// B" sorts between "E:\A" and "E:\A\X". They are put back after the walk, so it does not meet
// those just added.
void OverlayFileSystem::carry(const std::string& fromKey, const std::string& toKey) {
  std::vector<std::pair<std::string, Layered>> moved;
  for (auto it = m_layer.begin(); it != m_layer.end();) {
    const std::string& k = it->first;
    if (k == fromKey || (k.size() > fromKey.size() && k.compare(0, fromKey.size(), fromKey) == 0 &&
                         k[fromKey.size()] == '\\')) {
      moved.emplace_back(toKey + k.substr(fromKey.size()), it->second);
      it = m_layer.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [k, entry] : moved) m_layer[k] = entry;
}

// Moves an entry with all it contains by changing records alone. Each refusal comes before the
// first change, so a failed move leaves the layer as it was.
Status OverlayFileSystem::move(const std::string& sourceGiven, const std::string& destinationGiven, bool folderOnly) {
  if (!isDrivePath(sourceGiven) || !isDrivePath(destinationGiven)) return ErrorCode::InvalidArgument;
  const std::string source = tidy(sourceGiven);
  const std::string destination = tidy(destinationGiven);
  if (source.size() <= 3) return ErrorCode::PermissionDenied;
  // Moves are Unicode operations: names the code page lacks are reached.
  const View from = view(source);
  Result<EntryInfo> info = entryInfo(source);
  if (!info) return folderOnly ? ErrorCode::PathNotFound : info.code();
  if (folderOnly && info->kind != EntryInfo::Kind::Folder) return ErrorCode::PathNotFound;
  const std::uint32_t attributes = info->kind == EntryInfo::Kind::Folder ? info->attributes | attr::Directory
                                                                           : info->attributes;
  const Result<std::uint32_t> a(attributes);
  // A move stays within one drive; from "E:" to "F:" it is refused.
  if (m_cases.upper(source.substr(0, 1)) != m_cases.upper(destination.substr(0, 1))) return ErrorCode::InvalidArgument;
  if (destination.size() <= 3 || entryInfo(destination)) return ErrorCode::FileAlreadyExists;
  Result<EntryInfo> parent = entryInfo(parentOf(destination));
  if (!parent || parent->kind != EntryInfo::Kind::Folder) return ErrorCode::PathNotFound;
  if (!creatableName(lastName(destination))) return ErrorCode::BadFileName;

  const std::string fromKey = key(source);
  const std::string toKey = key(destination);
  // Into itself: the drive refuses, and the layer would lose the folder.
  if (toKey.compare(0, fromKey.size() + 1, fromKey + "\\") == 0) return ErrorCode::PathFileAccessError;
  // carry() erases the record from.layered points at, so from here on nothing but this flag is
  // used of the view.
  const bool made = from.made;
  carry(fromKey, toKey);
  Layered& arrived = m_layer[toKey];
  if (!made) {
    // A drive entry that had no record gets one here, and a Gone record left at the destination
    // becomes Changed. Without this view() would report the arrival as missing.
    arrived.state = State::Changed;
    if (!arrived.attributes) arrived.attributes = *a;
    // source is the path as the overlay had it just before this move, which may itself come from
    // an earlier one. New pairs must go at the end, since view() undoes them from the back.
    m_moves.emplace_back(toKey, source);
  }
  arrived.name = lastName(destination);
  arrived.folder = (*a & attr::Directory) != 0;
  // Has to follow carry(), which would otherwise take this Gone record along to the destination.
  m_layer[fromKey] = Layered{State::Gone, std::nullopt, {}, false};
  return Status::ok();
}

Status OverlayFileSystem::moveFolder(const std::string& source, const std::string& destination) {
  return move(source, destination, true);
}

Status OverlayFileSystem::moveEntry(const std::string& source, const std::string& destination) {
  return move(source, destination, false);
}

Result<std::int64_t> OverlayFileSystem::fileLength(const std::string& path) {
  if (!isDrivePath(path)) {
    if (const auto it = m_ownFiles.find(path); it != m_ownFiles.end()) {
      if (m_gone.count(path)) return ErrorCode::FileNotFound;
      return static_cast<std::int64_t>(it->second.size());
    }
    return m_drive.fileLength(path);
  }
  const View v = view(path);
  if (!v.exists || (v.made && v.layered->folder)) return ErrorCode::FileNotFound;
  // The layer holds no content, so a made file has length 0 whatever was written to it.
  if (v.made) return std::int64_t{0};
  if (v.unicodeBehind) {
    Result<EntryInfo> info = m_drive.entryInfo(v.drivePath);
    if (!info) return info.code();
    // entryInfo answers for folders too, so they are turned away here, as a made folder is above.
    if (info->kind == EntryInfo::Kind::Folder) return ErrorCode::FileNotFound;
    return info->size;
  }
  return m_drive.fileLength(v.drivePath);
}

Result<std::unique_ptr<FileLock>> OverlayFileSystem::lockFile(const std::string& path) {
  // A drive's path gets the drive's own refusal.
  if (isDrivePath(path)) return m_drive.lockFile(path);
  // Off the drive a plain FileLock is handed out and the underlying file system is not asked, so
  // no lock is requested on the real file.
  return std::unique_ptr<FileLock>(new FileLock());
}

Result<std::string> OverlayFileSystem::readFile(const std::string& path) {
  // Memory is asked first, so a file written, appended to or deleted through the overlay is not
  // read from its real counterpart.
  if (const auto it = m_ownFiles.find(path); it != m_ownFiles.end()) {
    if (m_gone.count(path)) return ErrorCode::FileNotFound;
    return it->second;
  }
  if (!isDrivePath(path)) return m_drive.readFile(path);
  const View v = view(path);
  if (!v.exists || v.made) return ErrorCode::FileNotFound;
  return m_drive.readFile(v.drivePath);
}

Status OverlayFileSystem::writeFile(const std::string& path, const std::string& bytes) {
  if (isDrivePath(path)) return ErrorCode::PermissionDenied;
  m_ownFiles[path] = bytes;
  // A file written after a deletion exists again; with the mark left in place readFile would go on
  // refusing it.
  m_gone.erase(path);
  return Status::ok();
}

Status OverlayFileSystem::appendFile(const std::string& path, const std::string& bytes) {
  if (isDrivePath(path)) return ErrorCode::PermissionDenied;
  // The first append brings the real content into memory: with "ab" underneath, appending "c"
  // stores "abc". After a deletion, or when the file cannot be read, it starts from nothing. Later
  // appends extend the copy in memory.
  if (!m_ownFiles.count(path) || m_gone.count(path)) {
    std::string before;
    if (!m_gone.count(path)) {
      if (Result<std::string> there = m_drive.readFile(path)) before = *there;
    }
    m_ownFiles[path] = before;
    m_gone.erase(path);
  }
  m_ownFiles[path] += bytes;
  return Status::ok();
}

Result<std::vector<std::string>> OverlayFileSystem::subFolders(const std::string& folderGiven) {
  if (!isDrivePath(folderGiven)) return m_drive.subFolders(folderGiven);
  const std::string folder = tidy(folderGiven);
  Result<std::vector<NamedEntry>> entries = listEntries(folder);
  if (!entries) return entries.code();
  // As the drive gives them: in its own spelling, whatever the caller's.
  const std::string spelledFolder = spelled(folder);
  std::vector<std::string> paths;
  for (const NamedEntry& entry : *entries) {
    if (entry.info.kind == EntryInfo::Kind::Folder) paths.push_back(joined(spelledFolder, entry.name));
  }
  return paths;
}

// Rebuilds the path level by level, listing the folder reached so far and taking the name whose
// upper-case form matches. "e:\docs" becomes "E:\Docs" if the listing spells it so; a name with no
// match stays as given. It costs one listing for each name in the path.
std::string OverlayFileSystem::spelled(const std::string& path) {
  std::string out = m_cases.upper(path.substr(0, 2)) + "\\";
  for (std::size_t at = 3; at < path.size();) {
    std::size_t end = path.find('\\', at);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(at, end - at);
    std::string stored = name;
    if (Result<std::vector<NamedEntry>> entries = listEntries(out)) {
      const std::string upperName = m_cases.upper(name);
      for (const NamedEntry& entry : *entries) {
        if (m_cases.upper(entry.name) == upperName) {
          stored = entry.name;
          break;
        }
      }
    }
    out = joined(out, stored);
    at = end + 1;
  }
  return out;
}

Result<EntryInfo> OverlayFileSystem::entryInfo(const std::string& path) {
  if (!isDrivePath(path)) return m_drive.entryInfo(path);
  const View v = view(path);
  if (!v.exists) return ErrorCode::FileNotFound;
  if (v.made) {
    EntryInfo info;
    info.kind = v.layered->folder ? EntryInfo::Kind::Folder : EntryInfo::Kind::File;
    info.attributes = v.layered->attributes ? *v.layered->attributes : (v.layered->folder ? attr::Directory : 0u);
    // A made entry fills in just its kind and attributes; the other fields keep what EntryInfo
    // starts with.
    return info;
  }
  Result<EntryInfo> info = m_drive.entryInfo(v.drivePath);
  // Attributes set in the layer replace the drive's, while the rest of the information, the size
  // included, still comes from the drive.
  if (info && v.layered && v.layered->attributes) info.value().attributes = *v.layered->attributes;
  return info;
}

// The three 64-bit values are accepted and dropped, since the layer's records have no place for
// them.
Status OverlayFileSystem::setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t, std::int64_t,
                                       std::int64_t) {
  if (!isDrivePath(path)) return Status::ok();
  return setAttributes(path, attributes);
}

// The counterpart of listed() with full names and no mask. A folder that is missing or cannot be
// listed is an error here, not an empty result.
Result<std::vector<NamedEntry>> OverlayFileSystem::listEntries(const std::string& folderGiven) {
  if (!isDrivePath(folderGiven)) return m_drive.listEntries(folderGiven);
  const std::string folder = tidy(folderGiven);
  const View fv = view(folder);
  if (!fv.exists) return ErrorCode::PathNotFound;
  // The Unicode listing: names the code page cannot show are there too.
  std::vector<NamedEntry> entries;
  std::set<std::string> seen;
  if (!fv.made) {
    Result<std::vector<NamedEntry>> drive = m_drive.listEntries(fv.drivePath);
    if (!drive) return drive.code();
    for (const NamedEntry& entry : *drive) {
      seen.insert(orderKey(entry.name));
      const std::string path = joined(folder, entry.name);
      if (!view(path).exists) continue;
      if (Result<EntryInfo> info = entryInfo(path)) {
        const View v = view(path);
        // Where a made entry took the place of a deleted one, it is listed in the spelling it was
        // made with.
        entries.push_back(NamedEntry{v.made ? v.layered->name : entry.name, *info});
      }
    }
  }
  const std::string folderKey = key(folder);
  bool added = false;
  for (const auto& [entryKey, entry] : m_layer) {
    if (entry.state == State::Gone || entry.name.empty() || key(parentOf(entryKey)) != folderKey) continue;
    if (seen.count(orderKey(entry.name))) continue;
    if (Result<EntryInfo> info = entryInfo(joined(folder, entry.name))) {
      entries.push_back(NamedEntry{entry.name, *info});
      added = true;
    }
  }
  if (added) {
    std::stable_sort(entries.begin(), entries.end(), [](const NamedEntry& a, const NamedEntry& b) {
      return nameOrderLess(a.name, b.name);
    });
  }
  return entries;
}

Result<std::unique_ptr<FileReader>> OverlayFileSystem::openFile(const std::string& path) {
  if (!isDrivePath(path)) return m_drive.openFile(path);
  const View v = view(path);
  if (!v.exists) return ErrorCode::FileNotFound;
  // A made entry has an empty drivePath, so it has to be refused before the drive is asked.
  if (v.made) return ErrorCode::PathFileAccessError;
  return m_drive.openFile(v.drivePath);
}

namespace {

// The layer keeps no content: a file made in it is there, empty.
class LayerFileWriter final : public FileWriter {
 public:
  // The bytes given to write() are accepted and dropped. The file enters the layer only when
  // commit() runs the callback from createFile, so a writer dropped before that leaves no record.
  explicit LayerFileWriter(std::function<Status()> commit) : m_commit(std::move(commit)) {}
  Status write(std::string_view) override { return Status::ok(); }
  Status commit() override { return m_commit(); }

 private:
  std::function<Status()> m_commit;
};

}  // namespace

Result<std::unique_ptr<FileWriter>> OverlayFileSystem::createFile(const std::string& given) {
  if (!isDrivePath(given)) return ErrorCode::PermissionDenied;
  const std::string path = tidy(given);
  Result<EntryInfo> parent = entryInfo(parentOf(path));
  if (!parent || parent->kind != EntryInfo::Kind::Folder) return ErrorCode::PathNotFound;
  if (path.size() <= 3 || entryInfo(path)) return ErrorCode::FileAlreadyExists;
  // The callback keeps this, so commit() must not be called after the file system is gone. It
  // checks the name once more because another entry may have taken it since the writer was handed
  // out.
  return std::unique_ptr<FileWriter>(new LayerFileWriter([this, path]() -> Status {
    if (entryInfo(path)) return ErrorCode::FileAlreadyExists;
    m_layer[key(path)] = Layered{State::Made, attr::Archive, lastName(path), false};
    return Status::ok();
  }));
}

Result<LinkTarget> OverlayFileSystem::readLink(const std::string& path) {
  if (!isDrivePath(path)) return m_drive.readLink(path);
  const View v = view(path);
  if (!v.exists) return ErrorCode::FileNotFound;
  if (v.made) return ErrorCode::PathFileAccessError;
  return m_drive.readLink(v.drivePath);
}

// A link made in the layer stands there as an entry of its own, as a file
// made there does: a preview of undo only needs it to take its name.
Status OverlayFileSystem::makeLink(const std::string& given, const LinkTarget& link) {
  if (!isDrivePath(given)) return ErrorCode::PermissionDenied;
  if (link.target.empty()) return ErrorCode::InvalidArgument;
  const std::string path = tidy(given);
  Result<EntryInfo> parent = entryInfo(parentOf(path));
  if (!parent || parent->kind != EntryInfo::Kind::Folder) return ErrorCode::PathNotFound;
  if (path.size() <= 3 || entryInfo(path)) return ErrorCode::FileAlreadyExists;
  // The link's target is not stored, so readLink on this entry answers PathFileAccessError as it
  // does for other made entries.
  m_layer[key(path)] = Layered{State::Made, attr::Archive, lastName(path), false};
  return Status::ok();
}

}  // namespace drivemend::safety
