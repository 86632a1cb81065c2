// The directory lookup: one enumeration for the whole program, its matches
// taken at the first call (deleting the files one by one while walking the
// list cannot disturb it). The names are matched by the program's own
// patterns rather than by Windows' search, which would also match the
// short 8.3 names and read "*.*" and a trailing "." in its own ways: a
// lookup finds the same on every system.

#include <windows.h>

#include "../path_names.h"
#include "drivemend/platform/name_pattern.h"
#include "drivemend/platform/utf8.h"
#include "win32_file_system.h"

namespace drivemend::win32 {

std::string Win32FileSystem::findFirst(const std::string& pattern, int filter) {
  m_lookup.restart();
  collectMatches(pattern, filter);
  return findNext();
}

std::string Win32FileSystem::findNext() { return m_lookup.next(); }

void Win32FileSystem::collectMatches(const std::string& pattern, int filter) {
  if (!isValidUtf8(pattern)) return;
  const LookupPattern read = readLookupPattern(pattern);
  if (read.kind == LookupPattern::Kind::OneName) {
    Result<Located> entry = locate(read.mask);
    if (entry && entry->exists && passesFilter(entry->data.attributes, filter)) {
      m_lookup.add(m_resolver.codePage().render(entry->name));
    }
    return;
  }
  if (read.kind != LookupPattern::Kind::InFolder) return;
  const std::string& folderPath = read.folder;
  const std::string& mask = read.mask;

  if (!hasWildcards(mask)) {
    Result<Located> entry = locate(folderPath + mask);
    if (entry && entry->exists && passesFilter(entry->data.attributes, filter)) {
      m_lookup.add(m_resolver.codePage().render(entry->name));
    }
    return;
  }

  if (!m_resolver.codePage().representable(mask)) return;
  // A drive's folder is held for the questions that follow about its
  // entries; any other is listed and let go of.
  bool root = false;
  Result<std::vector<ListedEntry>> own = ErrorCode::PathNotFound;
  const std::vector<ListedEntry>* entries = m_held.entries(folderPath, root);
  if (!entries) {
    Result<Located> folder = m_resolver.locate(folderPath, NameRules::CodePage);
    if (!folder) return;
    own = m_resolver.list(*folder);
    if (!own) return;
    entries = &own.value();
    root = folder->root;
  }
  const UpperCase upper = &Win32CodePage::upperOf;
  // A drive's root has no "." and "..", as on the original platform.
  if ((filter & attr::Directory) && !root) {
    for (const char* dots : {".", ".."}) {
      if (matchesWildcard(mask, dots, upper)) m_lookup.add(dots);
    }
  }
  for (const ListedEntry& entry : *entries) {
    std::string shown = m_resolver.renderName(entry);
    if (matchesWildcard(mask, shown, upper) && passesFilter(entry.data.attributes, filter)) {
      m_lookup.add(std::move(shown));
    }
  }
}

}  // namespace drivemend::win32
