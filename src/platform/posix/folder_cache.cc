#include "folder_cache.h"

#include <fcntl.h>

#include <algorithm>

namespace drivemend::posix {

namespace {

// Enough for a scan's folder, its drive root and the levels a tree removal
// works on at once; every one is a descriptor.
constexpr std::size_t kHeldFolders = 48;
constexpr std::size_t kNamedFolders = 4;
// How long anything is trusted without being listed again: changes by
// another program on a file system that keeps coarse times (FAT keeps none
// for folders) show after this at the latest.
constexpr auto kTrusted = std::chrono::seconds(1);

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

std::string folderKey(char rules, char letter, const std::vector<std::string>& names, std::size_t count) {
  std::size_t size = 2;
  for (std::size_t i = 0; i < count; ++i) size += names[i].size() + 1;
  std::string key;
  key.reserve(size);
  key += rules;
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

std::optional<FolderCache::Held> FolderCache::find(const std::string& key) {
  const auto it = m_byKey.find(key);
  if (it == m_byKey.end()) return std::nullopt;
  Entry& entry = *it->second;
  const std::optional<Stamp> now = fresh(entry.since) ? stampOf(entry.held.dir->get()) : std::nullopt;
  if (!now || !same(*now, entry.stamp)) {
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

void FolderCache::hold(const std::string& key, Held held) {
  const std::optional<Stamp> stamp = stampOf(held.dir->get());
  if (!stamp) return;
  if (const auto it = m_byKey.find(key); it != m_byKey.end()) {
    m_held.erase(it->second);
    m_byKey.erase(it);
  }
  const std::size_t slash = key.rfind('\\');
  m_held.push_front(Entry{key, slash == std::string::npos ? 0 : slash, std::move(held), *stamp, Clock::now()});
  m_byKey[key] = m_held.begin();
  while (m_held.size() > kHeldFolders) {
    m_byKey.erase(m_held.back().key);
    m_held.pop_back();
  }
}

FolderCache::Names* FolderCache::restamp(int dirFd) {
  const std::optional<Stamp> now = stampOf(dirFd);
  if (!now) return nullptr;
  for (Entry& entry : m_held)
    if (sameFolder(entry.stamp, *now)) entry.stamp = *now;
  for (Names& names : m_names)
    if (sameFolder(names.stamp, *now)) {
      names.stamp = *now;
      return &names;
    }
  return nullptr;
}

void FolderCache::removedName(int dirFd, const std::string& name) {
  Names* names = restamp(dirFd);
  if (!names) return;
  const auto it = names->byUpper.find(m_upper(name));
  if (it == names->byUpper.end()) return;
  auto& spellings = it->second;
  spellings.erase(std::remove(spellings.begin(), spellings.end(), name), spellings.end());
  if (spellings.empty()) names->byUpper.erase(it);
}

void FolderCache::addedName(int dirFd, const std::string& name) {
  Names* names = restamp(dirFd);
  if (!names) return;
  // A new name goes last among its spellings, where a listing would put it
  // only if it sorts there: a spelling of its own is what the program adds.
  names->byUpper[m_upper(name)].push_back(name);
}

void FolderCache::changedEntry(int dirFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return;
  for (Entry& entry : m_held) {
    if (entry.stamp.dev == st.st_dev && entry.stamp.ino == st.st_ino) {
      entry.stamp.ctime = st.st_ctim;
      entry.stamp.mtime = st.st_mtim;
    }
  }
}

void FolderCache::forgetAll() {
  m_held.clear();
  m_byKey.clear();
  m_names.clear();
}

const FolderCache::NameIndex* FolderCache::names(int dirFd) {
  const std::optional<Stamp> now = stampOf(dirFd);
  if (!now) return nullptr;
  auto known = std::find_if(m_names.begin(), m_names.end(), [&](const Names& n) { return sameFolder(n.stamp, *now); });
  if (known != m_names.end() && same(known->stamp, *now) && fresh(known->since)) return &known->byUpper;
  if (known != m_names.end()) m_names.erase(known);

  Names fresh;
  fresh.stamp = *now;
  fresh.since = Clock::now();
  for (std::string& name : m_list(dirFd)) {
    std::string key = m_upper(name);
    fresh.byUpper[std::move(key)].push_back(std::move(name));
  }
  if (m_names.size() >= kNamedFolders) m_names.erase(m_names.begin());
  m_names.push_back(std::move(fresh));
  return &m_names.back().byUpper;
}

}  // namespace drivemend::posix
