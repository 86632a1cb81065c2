// The entry operations of the in-memory platform (what the journal and the
// quarantine of a run need): kept as simple as the rest of it, with the
// same refusals as the real backends (nothing is ever replaced).

#include <algorithm>
#include <cctype>

#include "memory_platform.h"

namespace drivemend::test {

namespace {

std::string lastName(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

class MemoryReader final : public FileReader {
 public:
  explicit MemoryReader(std::string bytes) : m_bytes(std::move(bytes)) {}
  Result<std::size_t> read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, m_bytes.size() - m_at);
    std::copy_n(m_bytes.data() + m_at, n, buffer);
    m_at += n;
    return n;
  }

 private:
  std::string m_bytes;
  std::size_t m_at = 0;
};

class MemoryWriter final : public FileWriter {
 public:
  MemoryWriter(MemoryPlatform& platform, std::string path) : m_platform(platform), m_path(std::move(path)) {}
  Status write(std::string_view bytes) override {
    m_bytes.append(bytes);
    return {};
  }
  Status commit() override {
    if (m_platform.exists(m_path)) return ErrorCode::FileAlreadyExists;
    m_platform.file(m_path, m_bytes, attr::Archive);
    return {};
  }

 private:
  MemoryPlatform& m_platform;
  std::string m_path;
  std::string m_bytes;
};

}  // namespace

Result<EntryInfo> MemoryPlatform::entryInfo(const std::string& path) {
  const Entry* e = find(path);
  if (!e) return ErrorCode::FileNotFound;
  EntryInfo info;
  const bool folder = e->attributes & attr::Directory;
  info.kind = folder ? EntryInfo::Kind::Folder : EntryInfo::Kind::File;
  info.attributes = e->attributes;
  info.size = folder ? 0 : static_cast<std::int64_t>(e->content.size());
  return info;
}

Status MemoryPlatform::setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t, std::int64_t,
                                    std::int64_t) {
  return setAttributes(path, attributes & (attr::ReadOnly | attr::Hidden | attr::System | attr::Archive));
}

Result<std::vector<NamedEntry>> MemoryPlatform::listEntries(const std::string& folder) {
  const Entry* parent = find(folder);
  if (!parent || !(parent->attributes & attr::Directory)) return ErrorCode::PathNotFound;
  std::vector<NamedEntry> entries;
  for (const Entry* child : children(key(folder))) {
    Result<EntryInfo> info = entryInfo(child->path);
    if (info) entries.push_back({lastName(child->path), *info});
  }
  std::sort(entries.begin(), entries.end(), [](const NamedEntry& a, const NamedEntry& b) { return a.name < b.name; });
  return entries;
}

Result<std::unique_ptr<FileReader>> MemoryPlatform::openFile(const std::string& path) {
  const Entry* e = find(path);
  if (!e) return ErrorCode::FileNotFound;
  if (e->attributes & attr::Directory) return ErrorCode::PathFileAccessError;
  return std::unique_ptr<FileReader>(new MemoryReader(e->content));
}

Result<std::unique_ptr<FileWriter>> MemoryPlatform::createFile(const std::string& path) {
  if (find(path)) return ErrorCode::FileAlreadyExists;
  if (!find(parentOf(key(path)))) return ErrorCode::PathNotFound;
  return std::unique_ptr<FileWriter>(new MemoryWriter(*this, path));
}

Status MemoryPlatform::makeFolder(const std::string& path) {
  if (find(path)) return ErrorCode::FileAlreadyExists;
  return createFolder(path);
}

Status MemoryPlatform::moveEntry(const std::string& source, const std::string& destination) {
  const Entry* e = find(source);
  if (!e) return ErrorCode::FileNotFound;
  if (e->attributes & attr::Directory) return moveFolder(source, destination);
  if (find(destination)) return ErrorCode::FileAlreadyExists;
  if (!find(parentOf(key(destination)))) return ErrorCode::PathNotFound;
  const Entry moved = *e;
  m_entries.erase(key(source));
  file(destination, moved.content, moved.attributes);
  return {};
}

Result<VolumeIdentity> MemoryPlatform::volumeIdentity(const std::string& drive) {
  if (drive.empty() || !driveReady(drive[0])) return ErrorCode::DiskNotReady;
  const auto it = m_drives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0]))));
  return VolumeIdentity{"0000-0001", it == m_drives.end() ? "" : it->second.label, "FAT32"};
}

}  // namespace drivemend::test
