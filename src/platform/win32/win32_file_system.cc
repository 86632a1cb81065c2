#include "win32_file_system.h"

#include <windows.h>

#include "wide_text.h"
#include "win32_calls.h"
#include "win32_error.h"

namespace drivemend::win32 {

namespace {

constexpr std::uint32_t kSettableBits = attr::ReadOnly | attr::Hidden | attr::System | attr::Archive;
// Bits of Windows' own that a change of the program's bits keeps.
constexpr std::uint32_t kKeptBits = FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

std::size_t entryCount(const Resolver& resolver, const Located& folder) {
  Result<std::vector<ListedEntry>> entries = resolver.list(folder);
  return entries ? entries->size() : 0;
}

// Deletes the link itself through a handle that is checked to be the link
// (RemoveDirectoryW would act on whatever the path opens). Wine lists a Unix
// link to a folder as a reparse point but opens the folder it points to,
// and would remove that folder, outside the drive, when it is empty.
Status removeFolderLink(const std::wstring& path) {
  UniqueHandle link(counted(::CreateFileW)(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!link.valid()) return lastError();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!counted(::GetFileInformationByHandle)(link.get(), &info)) return lastError();
  if (kindOf(info.dwFileAttributes) != EntryInfo::Kind::Link) return ErrorCode::PathFileAccessError;
  FILE_DISPOSITION_INFO gone{};
  gone.DeleteFile = TRUE;
  if (!counted(::SetFileInformationByHandle)(link.get(), FileDispositionInfo, &gone, sizeof gone)) return lastError();
  return Status::ok();
}

}  // namespace

bool passesFilter(std::uint32_t attributes, int filter) {
  constexpr std::uint32_t kFilteredBits = attr::Hidden | attr::System | attr::Directory;
  return (programAttributes(attributes) & kFilteredBits & ~static_cast<std::uint32_t>(filter)) == 0;
}

Status setBasicInfo(const std::wstring& path, std::uint32_t attributes, std::int64_t created, std::int64_t written,
                    std::int64_t accessed, bool listedAsLink) {
  // The entry itself: a link's own attributes and times, never its target's.
  UniqueHandle handle(counted(::CreateFileW)(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return lastError();
  FILE_BASIC_INFO info{};
  if (!counted(::GetFileInformationByHandleEx)(handle.get(), FileBasicInfo, &info, sizeof info)) return lastError();
  // Wine opens the folder a Unix link points to, even with
  // FILE_FLAG_OPEN_REPARSE_POINT: the change would land there, outside the
  // drive.
  if (listedAsLink && kindOf(info.FileAttributes) != EntryInfo::Kind::Link) return ErrorCode::PathFileAccessError;
  std::uint32_t bits = (info.FileAttributes & kKeptBits) | (attributes & kSettableBits);
  // Windows reads 0 as "leave the attributes as they are".
  if (bits == 0) bits = FILE_ATTRIBUTE_NORMAL;
  FILE_BASIC_INFO change{};
  change.FileAttributes = bits;
  // 0 leaves a time as it is, as the interface asks.
  change.CreationTime.QuadPart = created;
  change.LastWriteTime.QuadPart = written;
  change.LastAccessTime.QuadPart = accessed;
  if (!counted(::SetFileInformationByHandle)(handle.get(), FileBasicInfo, &change, sizeof change)) return lastError();
  return Status::ok();
}

Result<Located> Win32FileSystem::locate(const std::string& path, const std::optional<HeldFolders::Known>& known) {
  if (known) {
    // Only names on drives are held, and those are seen through the code page.
    if (!m_resolver.codePage().representable(path)) return ErrorCode::BadFileName;
    return known->located;
  }
  return m_resolver.locate(path, NameRules::CodePage);
}

Status Win32FileSystem::deleteFile(const std::string& path) {
  const std::optional<HeldFolders::Known> known = m_held.known(path);
  Result<Located> file = locate(path, known);
  if (!file) return file.code();
  if (file->root || file->isFolder()) return ErrorCode::PermissionDenied;
  if (!file->exists) return ErrorCode::FileNotFound;
  if (file->data.attributes & FILE_ATTRIBUTE_READONLY) return ErrorCode::PermissionDenied;
  // A link goes as an entry of its own; one to a folder (a junction, a
  // folder link) is removed as the folder entry it is, never what it
  // points to.
  Status done = Status::ok();
  if (file->isLink() && (file->data.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    done = removeFolderLink(file->path);
  } else if (!counted(::DeleteFileW)(file->path.c_str())) {
    done = lastError();
  }
  if (done && known) {
    m_held.removed(path);
  } else {
    m_held.forget(path);
  }
  return done;
}

Status Win32FileSystem::createFolder(const std::string& path) {
  m_held.forget(path);
  Result<Located> folder = m_resolver.locate(path, NameRules::CodePage);
  if (!folder) return folder.code();
  if (folder->root || folder->exists) return ErrorCode::FileAlreadyExists;
  if (!counted(::CreateDirectoryW)(folder->path.c_str(), nullptr)) return lastError();
  return Status::ok();
}

Status Win32FileSystem::removeFolder(const std::string& path) {
  // A folder held refuses to go, and so does every folder above one.
  m_held.release();
  Result<Located> folder = m_resolver.locate(path, NameRules::CodePage);
  if (!folder) return folder.code();
  if (folder->root) return ErrorCode::PermissionDenied;
  if (!folder->isFolder()) return ErrorCode::PathNotFound;
  if (!counted(::RemoveDirectoryW)(folder->path.c_str())) return lastError();
  return Status::ok();
}

Result<std::uint32_t> Win32FileSystem::getAttributes(const std::string& path) {
  // What the program wrote is read back from Windows, which keeps some bits
  // in its own way (Wine shows every file as Archive).
  std::optional<HeldFolders::Known> known = m_held.known(path);
  if (known && !known->asListed) known.reset();
  Result<Located> entry = locate(path, known);
  if (!entry) return entry.code();
  if (!entry->exists) return ErrorCode::FileNotFound;
  return programAttributes(entry->data.attributes);
}

Status Win32FileSystem::setAttributes(const std::string& path, std::uint32_t attributes) {
  std::optional<HeldFolders::Known> known = m_held.known(path);
  if (!known || known->located.isLink()) {
    // A link is changed through a handle checked to be that very link.
    m_held.forget(path);
    Result<Located> entry = m_resolver.locate(path, NameRules::CodePage);
    if (!entry) return entry.code();
    if (!entry->exists) return ErrorCode::FileNotFound;
    const Status set = setBasicInfo(entry->path, attributes, 0, 0, 0, entry->isLink());
    m_held.forget(path);
    return set;
  }
  if (!m_resolver.codePage().representable(path)) return ErrorCode::BadFileName;
  const std::uint32_t listed = known->located.data.attributes;
  const std::uint32_t wanted = attributes & kSettableBits;
  // The attributes just listed are those asked for: the write would change
  // nothing, and is left out. Not on a read-only volume, which would have
  // refused it, nor when the entry holds a bit the write would clear.
  constexpr std::uint32_t kUntouchedBits = kKeptBits | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_DIRECTORY |
                                           FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED |
                                           FILE_ATTRIBUTE_SPARSE_FILE;
  if (known->asListed && known->writable && (listed & kSettableBits) == wanted &&
      (listed & ~(kSettableBits | kUntouchedBits)) == 0) {
    return Status::ok();
  }
  std::uint32_t bits = (listed & kKeptBits) | wanted;
  // Windows reads 0 as "leave the attributes as they are".
  if (bits == 0) bits = FILE_ATTRIBUTE_NORMAL;
  // The entry was listed as no link a moment ago, in a folder held open:
  // SetFileAttributesW, which names it, acts on the entry itself (a link
  // put in its place meanwhile included, never its target), in one call.
  if (!counted(::SetFileAttributesW)(known->located.path.c_str(), bits)) {
    const ErrorCode code = lastError();
    m_held.forget(path);
    return code;
  }
  m_held.written(path, (listed & ~(kSettableBits | FILE_ATTRIBUTE_NORMAL)) | wanted);
  return Status::ok();
}

Result<std::int64_t> Win32FileSystem::fileLength(const std::string& path) {
  const std::optional<HeldFolders::Known> known = m_held.known(path);
  Result<Located> file = locate(path, known);
  if (!file) return file.code();
  // A listing tells a file's name and kind, not its length now: the length
  // shown, or weighed by a rule, is that of the file as it is, one search
  // in the folder held. One found gone is asked about anew from then on.
  if (known && file->exists && file->drive != 0) {
    Resolver::lookAgain(file.value());
    if (!file->exists) m_held.forget(path);
  }
  if (!file->exists || (file->data.attributes & FILE_ATTRIBUTE_DIRECTORY)) return ErrorCode::FileNotFound;
  return file->data.size;
}

bool Win32FileSystem::driveReady(char letter) {
  if (!driveExists(letter)) return false;
  char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  const std::wstring root = drivePath(upper, {});
  return counted(::GetFileAttributesW)(root.c_str()) != INVALID_FILE_ATTRIBUTES;
}

Result<std::vector<std::string>> Win32FileSystem::subFolders(const std::string& folder) {
  Result<Located> parent = m_resolver.locate(folder, NameRules::Unicode);
  if (!parent) return parent.code();
  if (!parent->exists) return ErrorCode::PathNotFound;
  Result<std::vector<ListedEntry>> entries = m_resolver.list(*parent);
  if (!entries) return entries.code();
  std::string prefix = parent->shown;
  if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
  std::vector<std::string> paths;
  for (const ListedEntry& entry : *entries) {
    // A link to a folder is no folder: it is never entered or moved.
    if (!entry.usable || !mayEnter(entry.data.attributes)) continue;
    paths.push_back(prefix + entry.name);
  }
  return paths;
}

Status Win32FileSystem::moveFolder(const std::string& source, const std::string& destination) {
  // A folder held refuses to move, and so does every folder above one; and
  // whatever was held below the folder is elsewhere now.
  m_held.release();
  Result<Located> from = m_resolver.locate(source, NameRules::Unicode);
  if (!from) return from.code();
  if (from->root) return ErrorCode::PermissionDenied;
  if (!from->isFolder()) return ErrorCode::PathNotFound;
  return move(*from, destination);
}

Status Win32FileSystem::moveEntry(const std::string& source, const std::string& destination) {
  m_held.release();
  Result<Located> from = m_resolver.locate(source, NameRules::Unicode);
  if (!from) return from.code();
  if (from->root) return ErrorCode::PermissionDenied;
  if (!from->exists) return ErrorCode::FileNotFound;
  return move(*from, destination);
}

Status Win32FileSystem::move(const Located& from, const std::string& destination) {
  Result<Located> to = m_resolver.locate(destination, NameRules::Unicode);
  if (!to) return to.code();
  // Within one drive only: a drive's entry is never carried off elsewhere.
  if (from.drive == 0 || to->drive != from.drive) return ErrorCode::InvalidArgument;
  if (to->root || to->exists) return ErrorCode::FileAlreadyExists;
  // Some file systems lose a folder's entries in a rename: what it held is
  // counted before and after, so that such a loss is told.
  const bool folder = from.isFolder();
  const std::size_t before = folder ? entryCount(m_resolver, from) : 0;
  // No MOVEFILE_REPLACE_EXISTING: a name taken meanwhile is never replaced.
  if (!counted(::MoveFileExW)(from.path.c_str(), to->path.c_str(), MOVEFILE_WRITE_THROUGH)) return lastError();
  if (!folder) return Status::ok();
  Result<Located> moved = m_resolver.locate(destination, NameRules::Unicode);
  if (!moved || !moved->isFolder()) return ErrorCode::DeviceIoError;
  return entryCount(m_resolver, *moved) < before ? Status(ErrorCode::DeviceIoError) : Status::ok();
}

Status Win32FileSystem::makeFolder(const std::string& path) {
  m_held.forget(path);
  Result<Located> folder = m_resolver.locate(path, NameRules::Unicode);
  if (!folder) return folder.code();
  if (folder->root || folder->exists) return ErrorCode::FileAlreadyExists;
  if (!counted(::CreateDirectoryW)(folder->path.c_str(), nullptr)) return lastError();
  return Status::ok();
}

Result<EntryInfo> Win32FileSystem::entryInfo(const std::string& path) {
  Result<Located> entry = m_resolver.locate(path, NameRules::Unicode);
  if (!entry) return entry.code();
  if (!entry->exists) return ErrorCode::FileNotFound;
  EntryInfo info;
  info.kind = kindOf(entry->data.attributes);
  info.attributes = programAttributes(entry->data.attributes);
  info.size = info.kind == EntryInfo::Kind::File ? entry->data.size : 0;
  info.created = entry->data.created;
  info.written = entry->data.written;
  info.accessed = entry->data.accessed;
  return info;
}

Status Win32FileSystem::setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created,
                                     std::int64_t written, std::int64_t accessed) {
  m_held.forget(path);
  Result<Located> entry = m_resolver.locate(path, NameRules::Unicode);
  if (!entry) return entry.code();
  if (!entry->exists) return ErrorCode::FileNotFound;
  return setBasicInfo(entry->path, attributes, created, written, accessed, entry->isLink());
}

Result<std::vector<NamedEntry>> Win32FileSystem::listEntries(const std::string& folder) {
  Result<Located> parent = m_resolver.locate(folder, NameRules::Unicode);
  if (!parent) return parent.code();
  if (!parent->exists) return ErrorCode::PathNotFound;
  Result<std::vector<ListedEntry>> entries = m_resolver.list(*parent);
  if (!entries) return entries.code();
  std::vector<NamedEntry> named;
  for (const ListedEntry& entry : *entries) {
    if (!entry.usable) continue;
    NamedEntry item;
    item.name = entry.name;
    item.info.kind = kindOf(entry.data.attributes);
    item.info.attributes = programAttributes(entry.data.attributes);
    item.info.size = item.info.kind == EntryInfo::Kind::File ? entry.data.size : 0;
    item.info.created = entry.data.created;
    item.info.written = entry.data.written;
    item.info.accessed = entry.data.accessed;
    named.push_back(std::move(item));
  }
  return named;
}

}  // namespace drivemend::win32
