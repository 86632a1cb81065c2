#include "folder_cache.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <array>

#include "../path_names.h"
#include "drivemend/platform/name_pattern.h"

namespace drivemend::posix {

namespace {

// Enough for a scan's folder, its drive root and the levels a tree removal
// works on at once; every one is a descriptor.
constexpr std::size_t kHeldFolders = 48;
constexpr std::size_t kNamedFolders = 4;
// A scan's folder and its drive root, the levels a tree removal works on,
// for each of the two kinds of name rules.
constexpr std::size_t kTrails = 6;
static_assert(kTrails <= 32, "a trail found stale is one bit of a 32-bit mask");
// A held folder is asked about from a level or two below it at most: a
// climb further up is a walk from elsewhere.
constexpr std::size_t kTrailClimb = 2;
// How long an entry's status and attributes are taken as known: the few
// questions a scan asks about one file follow each other within far less.
constexpr auto kEntryTrusted = std::chrono::milliseconds(50);
// How long anything is trusted without being listed again: changes by
// another program on a file system that keeps coarse times (FAT keeps none
// for folders) show after this at the latest.
constexpr auto kTrusted = std::chrono::seconds(1);

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// How many names of text lie after from (text[from] being a separator),
// counted no further than limit + 1.
std::size_t namesAfter(std::string_view text, std::size_t from, std::size_t limit) {
  std::size_t names = 0;
  for (std::size_t i = from; i < text.size() && names <= limit; ++i) names += isPathSeparator(text[i]) ? 1 : 0;
  return names;
}

// Where name stands, or would stand, in a listing's order.
std::size_t placeOf(const Listed& entries, const std::string& name) {
  const auto at = std::lower_bound(entries.begin(), entries.end(), name,
                                   [](const ListedEntry& e, const std::string& n) { return nameOrderLess(e.name, n); });
  return static_cast<std::size_t>(at - entries.begin());
}

}  // namespace

std::string folderKey(NameRules rules, char letter, const std::vector<std::string>& names, std::size_t count) {
  std::size_t size = 2;
  for (std::size_t i = 0; i < count; ++i) size += names[i].size() + 1;
  std::string key;
  key.reserve(size);
  key += rules == NameRules::CodePage ? 'C' : 'U';
  key += letter;
  for (std::size_t i = 0; i < count; ++i) {
    key += '\\';
    key += names[i];
  }
  return key;
}

std::optional<FolderCache::Stamp> FolderCache::stampOf(int fd) {
  struct stat st {};
  // A removed folder has no links left: nothing held of it is any use.
  if (::fstat(fd, &st) != 0 || st.st_nlink == 0) return std::nullopt;
  return Stamp{st.st_dev, st.st_ino, st.st_ctim, st.st_mtim};
}

bool FolderCache::same(const Stamp& a, const Stamp& b) {
  return sameFolder(a, b) && a.ctime == b.ctime && a.mtime == b.mtime;
}

bool FolderCache::fresh(Clock::time_point since) const { return Clock::now() - since < kTrusted; }

bool FolderCache::stillHolds(const Held& held, const Stamp& stamp, Clock::time_point since, std::uint64_t& checked) {
  if (!fresh(since)) return false;
  if (checkedNow(checked)) return true;
  const std::optional<Stamp> now = stampOf(held.dir->get());
  if (!now || !same(*now, stamp)) return false;
  checked = checkMark();
  return true;
}

std::optional<FolderCache::Held> FolderCache::find(const std::string& key) {
  const auto it = m_byKey.find(key);
  if (it == m_byKey.end()) return std::nullopt;
  Entry& entry = *it->second;
  if (!stillHolds(entry.held, entry.stamp, entry.since, entry.checked)) {
    m_held.erase(it->second);
    m_byKey.erase(it);
    return std::nullopt;
  }
  m_held.splice(m_held.begin(), m_held, it->second);
  return m_held.front().held;
}

std::optional<FolderCache::Held> FolderCache::findThroughChild(const std::string& key) {
  for (auto it = m_held.begin(); it != m_held.end(); ++it) {
    if (it->parentLength != key.size() || it->key.compare(0, key.size(), key) != 0) continue;
    const std::optional<Held> child = find(it->key);
    if (!child) return std::nullopt;
    UniqueFd parent(::openat(child->dir->get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return std::nullopt;
    const std::size_t cut = child->shown.rfind('\\');
    if (cut == std::string::npos) return std::nullopt;
    Held held{std::make_shared<UniqueFd>(std::move(parent)), child->shown.substr(0, cut), child->driveMount};
    hold(key, held);
    return held;
  }
  return std::nullopt;
}

std::optional<FolderCache::TrailStart> FolderCache::followTrail(NameRules rules, std::string_view folder) {
  // The very folder first, then one a level or two below it (no name to
  // check, a step up each), then the one that leaves the fewest names to
  // walk. The texts' lengths and the names after the shorter one rank the
  // trails; their texts, which a deep tree's trails share for thousands of
  // bytes, are compared in full only for the best of them, and then for
  // the next best should that one not be on the way.
  struct Candidate {
    std::size_t index;
    std::size_t rank;
    std::size_t climb;
  };
  // A handful at most (kTrails): kept on the stack, ranked by insertion.
  std::array<Candidate, kTrails> candidates;
  std::size_t count = 0;
  const auto rankIn = [&](const Candidate& next) {
    // After those of a higher or equal rank: the first of equal ranks as
    // the trails stand (most recently used first).
    std::size_t at = count;
    while (at > 0 && candidates[at - 1].rank < next.rank) {
      candidates[at] = candidates[at - 1];
      --at;
    }
    candidates[at] = next;
    ++count;
  };
  for (std::size_t i = 0; i < m_trails.size() && count < candidates.size(); ++i) {
    const Trail& trail = m_trails[i];
    if (trail.rules != rules) continue;
    const std::string& own = trail.folder;
    if (own.size() <= folder.size()) {
      if (own.size() < folder.size() && !isPathSeparator(folder[own.size()])) continue;
      rankIn({i, own.size() == folder.size() ? folder.size() + 3 : own.size(), 0});
    } else {
      if (!isPathSeparator(own[folder.size()])) continue;
      const std::size_t climb = namesAfter(own, folder.size(), kTrailClimb);
      if (climb > kTrailClimb) continue;
      rankIn({i, folder.size() + 3 - climb, climb});
    }
  }
  // The trails found no longer current, one bit each by their place.
  std::uint32_t stale = 0;
  std::optional<TrailStart> found;
  for (std::size_t c = 0; c < count; ++c) {
    const Candidate& candidate = candidates[c];
    const Trail& trail = m_trails[candidate.index];
    const std::string& own = trail.folder;
    const std::size_t shared = std::min(own.size(), folder.size());
    if (folder.compare(0, shared, own, 0, shared) != 0) continue;
    if (!stillHolds(trail.held, trail.stamp, trail.since, m_trails[candidate.index].checked)) {
      stale |= std::uint32_t{1} << candidate.index;
      continue;
    }
    const bool exact = own.size() == folder.size();
    found = TrailStart{trail.held, trail.since, shared, candidate.climb, exact ? trail.entries.get() : nullptr,
                       trail.stamp};
    std::rotate(m_trails.begin(), m_trails.begin() + static_cast<std::ptrdiff_t>(candidate.index),
                m_trails.begin() + static_cast<std::ptrdiff_t>(candidate.index) + 1);
    // The stale ones lay before it in rank, not in place: those in front of
    // it moved one place back.
    const std::uint32_t before = (std::uint32_t{1} << candidate.index) - 1;
    stale = ((stale & before) << 1) | (stale & ~before);
    break;
  }
  for (std::size_t i = m_trails.size(); i-- > 0;)
    if (stale & (std::uint32_t{1} << i)) m_trails.erase(m_trails.begin() + static_cast<std::ptrdiff_t>(i));
  return found;
}

FolderCache::KnownEntries* FolderCache::addTrail(NameRules rules, std::string_view folder, const Held& held,
                                                Clock::time_point since, const struct stat* expected,
                                                const Stamp* taken) {
  const std::optional<Stamp> stamp = taken ? std::optional<Stamp>(*taken) : stampOf(held.dir->get());
  if (!stamp) return nullptr;
  if (expected && (stamp->dev != expected->st_dev || stamp->ino != expected->st_ino)) return nullptr;
  m_trails.erase(std::remove_if(m_trails.begin(), m_trails.end(),
                                [&](const Trail& t) { return t.rules == rules && t.folder == folder; }),
                 m_trails.end());
  if (m_trails.size() >= kTrails) m_trails.pop_back();
  std::shared_ptr<KnownEntries> entries;
  for (const Trail& other : m_trails)
    if (same(other.stamp, *stamp)) entries = other.entries;
  if (!entries) entries = std::make_shared<KnownEntries>();
  m_trails.insert(m_trails.begin(),
                  Trail{rules, std::string(folder), held, *stamp, since, std::move(entries), checkMark()});
  return m_trails.front().entries.get();
}

const FolderCache::KnownEntry* FolderCache::trusted(const KnownEntries& entries, const std::string& name) {
  const auto it = entries.find(name);
  if (it == entries.end() || Clock::now() - it->second.since >= kEntryTrusted) return nullptr;
  return &it->second;
}

void FolderCache::knownAttributes(const std::string& name, const struct stat& st,
                                  std::optional<std::uint32_t> attributes) {
  ++m_changes;
  eachKnown(nullptr, [&](KnownEntries& entries) {
    const auto it = entries.find(name);
    if (it == entries.end()) return;
    const struct stat& known = it->second.stat.st;
    if (!it->second.gone && known.st_dev == st.st_dev && known.st_ino == st.st_ino) {
      it->second.attributes = attributes;
    } else {
      entries.erase(it);
    }
  });
}

template <typename Fn>
void FolderCache::eachKnown(const Stamp* of, Fn&& fn) {
  // Trails that reach one folder share its entries: each map once.
  std::array<KnownEntries*, kTrails> done{};
  std::size_t count = 0;
  for (Trail& trail : m_trails) {
    if (of && !sameFolder(trail.stamp, *of)) continue;
    KnownEntries* entries = trail.entries.get();
    if (std::find(done.begin(), done.begin() + static_cast<std::ptrdiff_t>(count), entries) !=
        done.begin() + static_cast<std::ptrdiff_t>(count))
      continue;
    if (count < done.size()) done[count++] = entries;
    fn(*entries);
  }
}

void FolderCache::forgetEntry(const std::string& name) {
  // Every change the program tells of comes through here, or through
  // knownAttributes or forgetAll.
  ++m_changes;
  eachKnown(nullptr, [&](KnownEntries& entries) { entries.erase(name); });
  if (m_changed) m_changed(name);
}

void FolderCache::hold(const std::string& key, Held held) {
  const std::optional<Stamp> stamp = stampOf(held.dir->get());
  if (!stamp) return;
  if (const auto it = m_byKey.find(key); it != m_byKey.end()) {
    m_held.erase(it->second);
    m_byKey.erase(it);
  }
  const std::size_t slash = key.rfind('\\');
  m_held.push_front(
      Entry{key, slash == std::string::npos ? 0 : slash, std::move(held), *stamp, Clock::now(), checkMark()});
  m_byKey[key] = m_held.begin();
  while (m_held.size() > kHeldFolders) {
    m_byKey.erase(m_held.back().key);
    m_held.pop_back();
  }
}

FolderCache::Names* FolderCache::restamp(const Stamp& now) {
  // Within a tick the folder was not looked at before the change, which may
  // then hide another program's change made since the tick began: what is
  // held keeps the stamp it was checked by, and the next tick finds it
  // changed and looks again.
  if (m_inTick) {
    for (Names& names : m_names)
      if (sameFolder(names.stamp, now)) return &names;
    return nullptr;
  }
  for (Entry& entry : m_held)
    if (sameFolder(entry.stamp, now)) entry.stamp = now;
  for (Trail& trail : m_trails)
    if (sameFolder(trail.stamp, now)) trail.stamp = now;
  for (Names& names : m_names)
    if (sameFolder(names.stamp, now)) {
      names.stamp = now;
      return &names;
    }
  return nullptr;
}

void FolderCache::removedName(int dirFd, const std::string& name) {
  forgetEntry(name);
  const std::optional<Stamp> now = stampOf(dirFd);
  if (!now) return;
  // Not every file system moves a folder's times when an entry comes or
  // goes: what was read ahead of it no longer answers.
  m_reader.drop(now->dev, now->ino);
  Names* names = restamp(*now);
  const KnownEntry gone{EntryStat{}, std::nullopt, Clock::now(), true};
  eachKnown(&*now, [&](KnownEntries& entries) {
    if (entries.size() >= kKnownEntries) entries.clear();
    entries[name] = gone;
  });
  if (!names) return;
  const std::size_t at = placeOf(*names->entries, name);
  if (at < names->entries->size() && (*names->entries)[at].name == name && (*names->entries)[at].type != kGone) {
    ownEntries(*names)[at].type = kGone;
    ++names->gone;
  }
  if (!names->indexed) return;
  const auto it = names->byUpper.find(m_cases.upper(name));
  if (it == names->byUpper.end()) return;
  auto& spellings = it->second;
  spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
  if (spellings.empty()) names->byUpper.erase(it);
}

void FolderCache::removedFolder(int dirFd, const std::string& name, const struct stat& st) {
  removedName(dirFd, name);
  m_reader.drop(st.st_dev, st.st_ino);
  const auto isIt = [&](const Stamp& stamp) { return stamp.dev == st.st_dev && stamp.ino == st.st_ino; };
  for (auto it = m_held.begin(); it != m_held.end();) {
    if (isIt(it->stamp)) {
      m_byKey.erase(it->key);
      it = m_held.erase(it);
    } else {
      ++it;
    }
  }
  m_trails.erase(std::remove_if(m_trails.begin(), m_trails.end(), [&](const Trail& t) { return isIt(t.stamp); }),
                 m_trails.end());
  m_names.erase(std::remove_if(m_names.begin(), m_names.end(), [&](const Names& n) { return isIt(n.stamp); }),
                m_names.end());
}

void FolderCache::addedName(int dirFd, const std::string& name) {
  forgetEntry(name);
  const std::optional<Stamp> now = stampOf(dirFd);
  if (!now) return;
  m_reader.drop(now->dev, now->ino);  // see removedName
  Names* names = restamp(*now);
  if (!names) return;
  // A new name goes last among its spellings, where a listing would put it
  // only if it sorts there: a spelling of its own is what the program adds.
  if (names->indexed) names->byUpper[m_cases.upper(name)].push_back(name);
  const std::size_t index = placeOf(*names->entries, name);
  const bool listed = index < names->entries->size() && (*names->entries)[index].name == name;
  Listed& entries = ownEntries(*names);
  if (!listed) {
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), ListedEntry{name, DT_UNKNOWN});
    return;
  }
  if (entries[index].type == kGone) --names->gone;
  // Whatever it is now, a look tells.
  entries[index].type = DT_UNKNOWN;
}

void FolderCache::changedEntry(int dirFd, const std::string& name) {
  forgetEntry(name);
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return;
  m_reader.ownChange(st.st_dev, st.st_ino);
  if (m_inTick) return;  // see restamp
  const auto restampFolder = [&](Stamp& stamp) {
    if (stamp.dev == st.st_dev && stamp.ino == st.st_ino) {
      stamp.ctime = st.st_ctim;
      stamp.mtime = st.st_mtim;
    }
  };
  for (Entry& entry : m_held) restampFolder(entry.stamp);
  for (Trail& trail : m_trails) restampFolder(trail.stamp);
}

void FolderCache::forgetAll() {
  ++m_changes;
  m_reader.dropAll();
  if (m_changed) m_changed("");
  m_held.clear();
  m_byKey.clear();
  m_trails.clear();
  m_names.clear();
}

FolderCache::Names* FolderCache::current(int dirFd, bool readable, const Stamp* checked, Stamp* taken) {
  const std::optional<Stamp> now = checked ? std::optional<Stamp>(*checked) : stampOf(dirFd);
  if (!now) return nullptr;
  if (taken) *taken = *now;
  auto known = std::find_if(m_names.begin(), m_names.end(), [&](const Names& n) { return sameFolder(n.stamp, *now); });
  if (known != m_names.end() && same(known->stamp, *now) && fresh(known->since)) {
    known->checked = checkMark();
    return &*known;
  }
  if (known != m_names.end()) m_names.erase(known);

  Names fresh;
  fresh.stamp = *now;
  fresh.since = Clock::now();
  fresh.checked = checkMark();
  if (std::optional<ListingReader::Read> ahead = takeAhead(*now)) {
    // Trusted from when it was read, not from now.
    fresh.since = ahead->since;
    fresh.entries = std::make_shared<Listed>(std::move(ahead->entries));
  } else {
    fresh.entries = std::make_shared<Listed>(readable ? listEntries(dirFd) : folderEntries(dirFd));
  }
  if (m_names.size() >= kNamedFolders) m_names.erase(m_names.begin());
  m_names.push_back(std::move(fresh));
  return &m_names.back();
}

Listed& FolderCache::ownEntries(Names& names) {
  if (names.entries.use_count() > 1) names.entries = std::make_shared<Listed>(*names.entries);
  return *names.entries;
}

bool FolderCache::listedAsFile(const Stamp& folder, const std::string& name) const {
  if (!m_inTick) return false;
  for (const Names& names : m_names) {
    if (!same(names.stamp, folder) || !checkedNow(names.checked) || !fresh(names.since)) continue;
    const Listed& entries = *names.entries;
    // The entry after the last one asked for first (names are unique).
    std::size_t at = names.lastPlace + 1;
    if (at >= entries.size() || entries[at].name != name) at = placeOf(entries, name);
    names.lastPlace = at;
    return at < entries.size() && entries[at].name == name && entries[at].type == DT_REG;
  }
  return false;
}

const FolderCache::NameIndex* FolderCache::names(int dirFd, const Stamp* checked) {
  Names* names = current(dirFd, false, checked);
  if (!names) return nullptr;
  // Made only when a name is looked for in another spelling: most folders
  // a scan lists are never asked that, and a folder of thousands would hold
  // each name twice.
  if (!names->indexed) {
    for (const ListedEntry& entry : *names->entries)
      if (entry.type != kGone) names->byUpper[m_cases.upper(entry.name)].push_back(entry.name);
    names->indexed = true;
  }
  return &names->byUpper;
}

void FolderCache::listAhead(int parentDir, const std::string& name, const struct stat& st) {
  UniqueFd parent(::fcntl(parentDir, F_DUPFD_CLOEXEC, 0));
  if (parent.valid()) m_reader.ask(std::move(parent), name, st.st_dev, st.st_ino);
}

std::optional<ListingReader::Read> FolderCache::takeAhead(const Stamp& now) {
  std::optional<ListingReader::Read> read = m_reader.take(now.dev, now.ino);
  if (!read || !fresh(read->since)) return std::nullopt;
  if (same(Stamp{read->st.st_dev, read->st.st_ino, read->st.st_ctim, read->st.st_mtim}, now)) return read;
  // The program's own attribute change moved the change time alone; an
  // entry added, removed or renamed by anyone moves the modification time.
  if (read->changedByProgram && read->st.st_mtim == now.mtime) return read;
  return std::nullopt;
}

std::shared_ptr<const Listed> FolderCache::listing(const Location& folder, int readableDirFd,
                                                   std::optional<Stamp>* taken) {
  if (folder.drive == 0) return std::make_shared<const Listed>(listEntries(readableDirFd));
  Stamp stamp;
  Names* names = current(readableDirFd, true, nullptr, &stamp);
  if (!names) return std::make_shared<const Listed>();
  if (taken) *taken = stamp;
  if (names->gone > 0) {
    Listed& entries = ownEntries(*names);
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const ListedEntry& e) { return e.type == kGone; }),
                  entries.end());
    names->gone = 0;
  }
  return names->entries;
}

}  // namespace drivemend::posix
