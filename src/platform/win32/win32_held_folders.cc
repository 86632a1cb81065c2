#include "win32_held_folders.h"

#include <algorithm>

#include "path_rules.h"
#include "win32_calls.h"

namespace drivemend::win32 {

namespace {

// How long a listed entry is taken as listed: the few questions a scan asks
// about one file follow each other within far less.
constexpr auto kEntryTrusted = std::chrono::milliseconds(50);
// How long a folder is held before its path is walked again from the root.
constexpr auto kFolderTrusted = std::chrono::seconds(1);
constexpr std::size_t kHeldFolders = 4;

}  // namespace

std::string HeldFolders::keyOf(std::string_view folderText) {
  while (!folderText.empty() && folderText.back() == '\\') folderText.remove_suffix(1);
  return std::string(folderText);
}

bool HeldFolders::reread(Folder& folder, Clock::time_point now) {
  Result<std::vector<ListedEntry>> entries = Resolver::read(folder.handle.get());
  if (!entries) return false;
  folder.entries = std::move(entries.value());
  folder.read = now;
  // What the program did to the entries shows in what was read.
  folder.byName.clear();
  for (std::size_t i = 0; i < folder.entries.size(); ++i) {
    if (folder.entries[i].usable) folder.byName[folder.entries[i].name] = Entry{i};
  }
  return true;
}

HeldFolders::Folder* HeldFolders::find(const std::string& key, Clock::time_point now) {
  auto at = std::find_if(m_folders.begin(), m_folders.end(), [&](const Folder& f) { return f.key == key; });
  if (at == m_folders.end()) return nullptr;
  if (now - at->held > kFolderTrusted) {
    m_folders.erase(at);
    return hold(key, now);
  }
  if (now - at->read > kEntryTrusted && !reread(*at, now)) {
    m_folders.erase(at);
    return nullptr;
  }
  return &*at;
}

HeldFolders::Folder* HeldFolders::hold(const std::string& key, Clock::time_point now) {
  // Only a drive's folders, found as the code page's operations find them.
  if (key.size() < 2 || key[1] != ':') return nullptr;
  Result<Located> located = m_resolver.locate(key.size() == 2 ? key + "\\" : key, NameRules::CodePage);
  if (!located || located->drive == 0 || !located->isFolder()) return nullptr;
  Result<UniqueHandle> handle = m_resolver.openFolder(*located, true);
  if (!handle) return nullptr;
  if (m_folders.size() >= kHeldFolders) m_folders.erase(m_folders.begin());
  Folder& folder = m_folders.emplace_back();
  folder.key = key;
  folder.located = std::move(located.value());
  folder.handle = std::move(handle.value());
  folder.held = now;
  if (!reread(folder, now)) {
    m_folders.pop_back();
    return nullptr;
  }
  // A write-protected stick refuses every attribute change, even one that
  // would change nothing: see Win32FileSystem::setAttributes.
  const wchar_t root[] = {static_cast<wchar_t>(folder.located.drive), L':', L'\\', L'\0'};
  DWORD flags = 0;
  folder.writable = counted(::GetVolumeInformationW)(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
                    !(flags & FILE_READ_ONLY_VOLUME);
  return &folder;
}

const std::vector<ListedEntry>* HeldFolders::entries(const std::string& folderText, bool& root) {
  if (!m_inTick) return nullptr;
  const std::string key = keyOf(folderText);
  const Clock::time_point now = Clock::now();
  Folder* folder = find(key, now);
  if (!folder) folder = hold(key, now);
  if (!folder) return nullptr;
  // Asked to list it, the program wants what is there now.
  if (folder->read != now && !reread(*folder, now)) {
    m_folders.erase(m_folders.begin() + (folder - m_folders.data()));
    return nullptr;
  }
  root = folder->located.root;
  return &folder->entries;
}

HeldFolders::Entry* HeldFolders::entryOf(const std::string& path, Folder** folder) {
  const std::size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos || cut + 1 >= path.size()) return nullptr;
  const std::string name = path.substr(cut + 1);
  if (name.find('/') != std::string::npos || !windowsName(name)) return nullptr;
  Folder* held = find(keyOf(std::string_view(path).substr(0, cut)), Clock::now());
  if (!held) return nullptr;
  auto at = held->byName.find(name);
  if (at == held->byName.end()) return nullptr;
  if (folder) *folder = held;
  return &at->second;
}

std::optional<HeldFolders::Known> HeldFolders::known(const std::string& path) {
  if (!m_inTick) return std::nullopt;
  Folder* folder = nullptr;
  Entry* entry = entryOf(path, &folder);
  // A name the program removed is asked about anew: another program may
  // have put it back.
  if (!entry || entry->gone) return std::nullopt;
  const ListedEntry& listed = folder->entries[entry->index];
  Known known;
  known.asListed = !entry->written;
  known.writable = folder->writable;
  Located& located = known.located;
  located.path = pathBelow(folder->located.path, {listed.name});
  located.shown = folder->located.root ? folder->located.shown + listed.name
                                       : folder->located.shown + "\\" + listed.name;
  located.name = listed.name;
  located.drive = folder->located.drive;
  located.exists = true;
  located.data = listed.data;
  return known;
}

void HeldFolders::written(const std::string& path, std::uint32_t attributes) {
  Folder* folder = nullptr;
  if (Entry* entry = entryOf(path, &folder)) {
    folder->entries[entry->index].data.attributes = attributes;
    entry->written = true;
  }
}

void HeldFolders::removed(const std::string& path) {
  if (Entry* entry = entryOf(path)) entry->gone = true;
}

void HeldFolders::forget(const std::string& path) {
  Folder* folder = nullptr;
  if (entryOf(path, &folder)) {
    folder->byName.erase(path.substr(path.find_last_of('\\') + 1));
    return;
  }
  // A drive's entry by another spelling (another case, "." or ".." on the
  // way) may be one that is held: nothing held is trusted any longer.
  if (path.size() >= 2 && path[1] == ':') release();
}

}  // namespace drivemend::win32
