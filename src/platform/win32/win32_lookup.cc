// The directory lookup: one enumeration for the whole program, its matches
// taken at the first call (deleting the files one by one while walking the
// list cannot disturb it). The names are matched by the program's own
// patterns rather than by Windows' search, which would also match the
// short 8.3 names and read "*.*" and a trailing "." in its own ways: a
// lookup finds the same on every system.

#include <windows.h>

#include "drivemend/platform/name_pattern.h"
#include "drivemend/platform/utf8.h"
#include "win32_file_system.h"

namespace drivemend::win32 {

namespace {

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string Win32FileSystem::findFirst(const std::string& pattern, int filter) {
  m_matches.clear();
  m_next = 0;
  collectMatches(pattern, filter);
  return findNext();
}

std::string Win32FileSystem::findNext() {
  if (m_next >= m_matches.size()) return {};
  return m_matches[m_next++];
}

void Win32FileSystem::collectMatches(const std::string& pattern, int filter) {
  if (pattern.empty() || !isValidUtf8(pattern)) return;
  std::string folderPath;
  std::string mask;
  const std::size_t cut = pattern.find_last_of("\\/");
  if (cut != std::string::npos) {
    folderPath = pattern.substr(0, cut + 1);
    mask = pattern.substr(cut + 1);
  } else if (pattern.size() >= 2 && isDriveLetter(pattern[0]) && pattern[1] == ':') {
    folderPath = pattern.substr(0, 2);
    mask = pattern.substr(2);
  } else {
    // One name in the working directory (the maintainer marker): that entry
    // alone, never a listing of wherever the program was started.
    if (hasWildcards(pattern)) return;
    Result<Located> entry = m_resolver.locate(pattern, NameRules::CodePage);
    if (entry && entry->exists && passesFilter(entry->data.attributes, filter)) {
      m_matches.push_back(m_resolver.codePage().render(entry->name));
    }
    return;
  }
  if (mask.empty()) mask.push_back('*');
  // The program folder's extended prefix ("\\?\") holds a "?" that is no
  // wildcard.
  const std::string_view folderNames =
      std::string_view(folderPath).substr(folderPath.rfind("\\\\?\\", 0) == 0 ? 4 : 0);
  if (mask == "." || mask == ".." || hasWildcards(folderNames)) return;

  if (!hasWildcards(mask)) {
    Result<Located> entry = m_resolver.locate(folderPath + mask, NameRules::CodePage);
    if (entry && entry->exists && passesFilter(entry->data.attributes, filter)) {
      m_matches.push_back(m_resolver.codePage().render(entry->name));
    }
    return;
  }

  Result<Located> folder = m_resolver.locate(folderPath, NameRules::CodePage);
  if (!folder) return;
  if (!m_resolver.codePage().representable(mask)) return;
  Result<std::vector<ListedEntry>> entries = m_resolver.list(*folder);
  if (!entries) return;
  const UpperCase upper = &Win32CodePage::upperOf;
  // A drive's root has no "." and "..", as on the original platform.
  if ((filter & attr::Directory) && !folder->root) {
    for (const char* dots : {".", ".."}) {
      if (matchesWildcard(mask, dots, upper)) m_matches.emplace_back(dots);
    }
  }
  for (const ListedEntry& entry : *entries) {
    std::string shown = m_resolver.renderName(entry);
    if (matchesWildcard(mask, shown, upper) && passesFilter(entry.data.attributes, filter)) {
      m_matches.push_back(std::move(shown));
    }
  }
}

}  // namespace drivemend::win32
