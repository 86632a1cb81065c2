// The directory lookup (FindFirstFile and FindNextFile on the other
// platform): one enumeration for the whole program, as the callers (the
// tree removal above all) expect. The matches are taken at the
// first call, so deleting the files one by one while walking the list
// cannot disturb it.

#include <dirent.h>
#include <fcntl.h>

#include "../path_names.h"
#include "dos_attributes.h"
#include "drivemend/platform/name_pattern.h"
#include "drivemend/platform/path_text.h"
#include "posix_file_system.h"
#include "unicode_text.h"

namespace drivemend::posix {

namespace {

constexpr std::uint32_t kFilteredBits = attr::Hidden | attr::System | attr::Directory;

bool passesFilter(std::uint32_t attributes, int filter) {
  return (attributes & kFilteredBits & ~static_cast<std::uint32_t>(filter)) == 0;
}

}  // namespace

bool PosixFileSystem::passes(int dirFd, const std::string& name, const MountTag& mount, int filter) {
  EntryStat entry;
  if (!statEntry(dirFd, name, entry)) return false;
  const std::uint32_t kind = S_ISDIR(entry.st.st_mode) ? attr::Directory : 0;
  // A mount point is listed as the folder it looks like, with nothing read
  // from the file system mounted there.
  if (onOtherMount(entry, mount)) return passesFilter(kind, filter);
  const std::uint32_t attributes = m_attributes.read(dirFd, name, entry.st, mount).valueOr(kind);
  return passesFilter(attributes, filter);
}

std::string PosixFileSystem::findFirst(const std::string& pattern, int filter) {
  m_lookup.restart();
  collectMatches(pattern, filter);
  return findNext();
}

std::string PosixFileSystem::findNext() { return m_lookup.next(); }

void PosixFileSystem::collectMatches(const std::string& pattern, int filter) {
  const LookupPattern read = readLookupPattern(pattern);
  if (read.kind == LookupPattern::Kind::OneName) {
    Result<Location> entry = m_resolver.locate(read.mask, NameRules::CodePage);
    if (entry && entry->exists && passes(entry->dir.get(), entry->name, entry->mount, filter)) {
      m_lookup.add(m_resolver.renderName(entry->name));
    }
    return;
  }
  if (read.kind != LookupPattern::Kind::InFolder) return;
  const std::string& folderPath = read.folder;
  const std::string& mask = read.mask;

  // One name: looked up where it stands, with what the look-up already
  // knows of it, rather than through a listing of its folder. A scan asks
  // this twice for every file.
  if (isDrivePath(folderPath) && !hasWildcards(mask)) {
    // The rules ask it twice in a row: within a tick, with nothing changed
    // by the program since (the cache was told of every change), the
    // second answer is the first.
    const bool inTick = m_cache.inTick();
    if (inTick && m_lastOneName && m_lastOneName->tick == m_cache.tick() &&
        m_lastOneName->changes == m_cache.changes() && m_lastOneName->filter == filter &&
        m_lastOneName->pattern == pattern) {
      if (!m_lastOneName->shown.empty()) m_lookup.add(m_lastOneName->shown);
      return;
    }
    std::string shown;
    listingFirst([&](Need need, bool& wrong) {
      Result<Location> entry = m_resolver.locate(folderPath + mask, NameRules::CodePage, need);
      if (!entry || !entry->exists) return false;
      const std::uint32_t kind = S_ISDIR(entry->st.st_mode) ? attr::Directory : 0;
      Result<std::uint32_t> attributes = attributesOf(*entry);
      if (!attributes) wrong = listingWasWrong(*entry, attributes.code());
      if (wrong) return false;
      if (passesFilter(attributes.valueOr(kind), filter)) shown = m_resolver.renderName(entry->name);
      return true;
    });
    if (!shown.empty()) m_lookup.add(shown);
    if (inTick) {
      m_lastOneName = OneNameAnswer{pattern, filter, m_cache.tick(), m_cache.changes(), std::move(shown)};
    } else {
      m_lastOneName.reset();
    }
    return;
  }

  Result<Location> folder = m_resolver.locate(folderPath, NameRules::CodePage);
  if (!folder) return;
  // The code page must hold the pattern too, wildcards and all.
  if (!m_resolver.codePage().representable(mask)) return;
  Result<UniqueFd> fd = openFolder(*folder);
  if (!fd) return;
  const int dirFd = fd->get();
  const auto consider = [&](const std::string& name) { return passes(dirFd, name, folder->mount, filter); };

  if (!hasWildcards(mask)) {
    const std::optional<std::string> found = m_resolver.findEntry(dirFd, mask, NameRules::CodePage);
    if (found && consider(*found)) m_lookup.add(m_resolver.renderName(*found));
    return;
  }
  // A drive's root has no "." and "..", as FindFirstFile lists one.
  const bool driveRoot = folder->drive != 0 && folder->isRoot();
  if ((filter & attr::Directory) && !driveRoot) {
    for (const char* dots : {".", ".."}) {
      if (matchesWildcard(mask, dots, m_cases)) m_lookup.add(dots);
    }
  }
  // Under a filter that admits hidden and system entries, only an entry's
  // kind can keep it out, and the listing tells the kind: nothing is asked
  // of each entry then (a tree removal lists every level this way).
  constexpr int kHiddenAndSystem = attr::Hidden | attr::System;
  const bool kindDecides = (filter & kHiddenAndSystem) == kHiddenAndSystem;
  std::optional<FolderCache::Stamp> stamp;
  const std::shared_ptr<const Listed> listed = m_cache.listing(*folder, dirFd, &stamp);
  // A tick's listing of a folder's files is followed by a read of each
  // one's attributes, in this order: where each read is a round trip to
  // the driver, they are read ahead.
  const bool ahead = m_cache.inTick() && folder->drive && !folder->foreign && readsAhead(*folder);
  std::vector<std::string> files;
  for (const ListedEntry& entry : *listed) {
    std::string shown = m_resolver.renderName(entry.name);
    if (!matchesWildcard(mask, shown, m_cases)) continue;
    const bool passed = kindDecides && entry.type != DT_UNKNOWN
                            ? passesFilter(entry.type == DT_DIR ? attr::Directory : 0, filter)
                            : consider(entry.name);
    if (!passed) continue;
    m_lookup.add(std::move(shown));
    if (ahead && entry.type == DT_REG) files.push_back(entry.name);
  }
  auto held = std::make_shared<UniqueFd>(std::move(fd.value()));
  if (!files.empty()) m_attributes.readAhead(held, folder->mount, std::move(files));
  m_resolver.heldListing(folderPath, NameRules::CodePage, *folder, std::move(held), stamp);
}

}  // namespace drivemend::posix
