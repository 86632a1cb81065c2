#include "posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "host_error.h"

namespace drivemend::posix {

PosixFileSystem::PosixFileSystem(const PathResolver& resolver, FolderCache& cache, const DriveMap& drives,
                                 const CaseMapper& cases)
    : m_resolver(resolver), m_cache(cache), m_drives(drives), m_cases(cases) {
  m_cache.onChange([this](const std::string& name) { m_attributes.forgetAhead(name); });
}

PosixFileSystem::~PosixFileSystem() { m_cache.onChange(nullptr); }

Result<std::uint32_t> PosixFileSystem::attributesOf(const Location& entry) {
  // Another file system's entry shows what it is and nothing of its own.
  if (entry.foreign) return S_ISDIR(entry.st.st_mode) ? attr::Directory : 0u;
  if (entry.attributes) return *entry.attributes;
  return m_attributes.read(entry.dir.get(), entry.name, entry.st, entry.mount);
}

bool PosixFileSystem::listingWasWrong(const Location& entry, const Status& failed) {
  if (!entry.kindOnly || failed) return false;
  const ErrorCode code = failed.code();
  // Gone, or of another kind now (a folder, a link): what a look would
  // have told before the operation.
  if (code != ErrorCode::FileNotFound && code != ErrorCode::PathNotFound && code != ErrorCode::PermissionDenied &&
      code != ErrorCode::PathFileAccessError)
    return false;
  m_cache.forgetEntry(entry.name);
  m_cache.lookAgain();
  return true;
}

Status PosixFileSystem::deleteFile(const std::string& path) {
  return listingFirst([&](Need need, bool& wrong) -> Status {
    Result<Location> file = m_resolver.locate(path, NameRules::CodePage, need);
    if (!file) return file.code();
    if (file->isRoot() || (file->exists && S_ISDIR(file->st.st_mode))) return ErrorCode::PermissionDenied;
    if (!file->exists) return ErrorCode::FileNotFound;
    if (file->foreign) return ErrorCode::PermissionDenied;
    // Read-only lives in the attributes, not in the mode, and root ignores
    // the mode anyway: DeleteFileW's refusal of a read-only file has to be
    // ours.
    Result<std::uint32_t> attributes = attributesOf(*file);
    if (!attributes) return attributes.code();
    if (*attributes & attr::ReadOnly) return ErrorCode::PermissionDenied;
    if (::unlinkat(file->dir.get(), file->name.c_str(), 0) != 0) {
      const Status failed = lastError();
      wrong = listingWasWrong(*file, failed);
      return failed;
    }
    m_cache.removedName(file->dir.get(), file->name);
    return Status::ok();
  });
}

Status PosixFileSystem::createFolder(const std::string& path) {
  Result<Location> folder = m_resolver.locate(path, NameRules::CodePage);
  if (!folder) return folder.code();
  if (folder->isRoot() || folder->exists) return ErrorCode::FileAlreadyExists;
  // Any spelling of the name already there counts, also one that the code
  // page cannot show.
  if (folder->drive && m_resolver.findEntry(folder->dir.get(), folder->name, NameRules::Unicode)) {
    return ErrorCode::FileAlreadyExists;
  }
  if (folder->drive && !creatableName(folder->name)) return ErrorCode::BadFileName;
  if (::mkdirat(folder->dir.get(), folder->name.c_str(), newFolderMode(*folder)) != 0) return lastError();
  m_cache.addedName(folder->dir.get(), folder->name);
  return Status::ok();
}

Status PosixFileSystem::removeFolder(const std::string& path) {
  Result<Location> folder = m_resolver.locate(path, NameRules::CodePage);
  if (!folder) return folder.code();
  if (folder->isRoot() || folder->foreign) return ErrorCode::PermissionDenied;
  if (!folder->isFolder()) return ErrorCode::PathNotFound;
  if (::unlinkat(folder->dir.get(), folder->name.c_str(), AT_REMOVEDIR) != 0) return lastError();
  m_cache.removedFolder(folder->dir.get(), folder->name, folder->st);
  return Status::ok();
}

Result<std::uint32_t> PosixFileSystem::getAttributes(const std::string& path) {
  return listingFirst([&](Need need, bool& wrong) -> Result<std::uint32_t> {
    Result<Location> entry = m_resolver.locate(path, NameRules::CodePage, need);
    if (!entry) return entry.code();
    if (!entry->exists) return ErrorCode::FileNotFound;
    Result<std::uint32_t> attributes = attributesOf(*entry);
    if (!attributes) wrong = listingWasWrong(*entry, attributes.code());
    return attributes;
  });
}

Status PosixFileSystem::setAttributes(const std::string& path, std::uint32_t attributes) {
  return listingFirst([&](Need need, bool& wrong) { return setAttributesAs(path, attributes, need, wrong); });
}

Status PosixFileSystem::setAttributesAs(const std::string& path, std::uint32_t attributes, Need need, bool& wrong) {
  Result<Location> entry = m_resolver.locate(path, NameRules::CodePage, need);
  if (!entry) return entry.code();
  if (!entry->exists) return ErrorCode::FileNotFound;
  if (entry->foreign) return ErrorCode::PermissionDenied;
  bool wrote = false;
  std::optional<std::uint32_t> now;
  const Status written = m_attributes.update(entry->dir.get(), entry->name, entry->st, entry->mount, attributes,
                                             entry->attributes, wrote, now);
  if (!written) wrong = listingWasWrong(*entry, written);
  // What another program sets shows at the next question, but for the
  // extended attribute just written, which a scan reads back at once; within
  // a tick, at the next tick.
  if (!m_cache.inTick() && !(wrote && m_attributes.storeOf(entry->dir.get(), entry->mount).valueOr(
                                          AttributeStore::None) == AttributeStore::DosAttrib)) {
    now.reset();
  }
  if (entry->drive && S_ISDIR(entry->st.st_mode)) {
    if (wrote) m_cache.changedEntry(entry->dir.get(), entry->name);
    m_cache.forgetEntry(entry->name);
  } else if (entry->drive) {
    m_cache.knownAttributes(entry->name, entry->st, written ? now : std::nullopt);
  }
  return written;
}

Result<std::int64_t> PosixFileSystem::fileLength(const std::string& path) {
  Result<Location> file = m_resolver.locate(path, NameRules::CodePage);
  if (!file) return file.code();
  if (!file->exists || S_ISDIR(file->st.st_mode)) return ErrorCode::FileNotFound;
  return static_cast<std::int64_t>(file->st.st_size);
}

Result<PosixFileSystem::OpenedFile> PosixFileSystem::openToRead(const std::string& path) {
  Result<Location> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  if (!file->exists) return ErrorCode::FileNotFound;
  if (file->foreign) return ErrorCode::PermissionDenied;
  if (!S_ISREG(file->st.st_mode)) return ErrorCode::PathFileAccessError;
  UniqueFd fd(::openat(file->dir.get(), file->name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return lastError();
  return OpenedFile{std::move(fd), static_cast<std::uint64_t>(file->st.st_size)};
}

Result<std::string> PosixFileSystem::readFile(const std::string& path) {
  Result<OpenedFile> file = openToRead(path);
  if (!file) return file.code();
  // Straight into the text, sized to the length the look saw and a byte
  // more to tell the end: a list file of a megabyte is neither grown and
  // copied again and again nor read a few kilobytes at a time. A file that
  // grows meanwhile is read on to its end all the same.
  std::string bytes(static_cast<std::size_t>(file->size) + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(file->fd.get(), bytes.data() + length, bytes.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return lastError();
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  bytes.resize(length);
  return bytes;
}

Status PosixFileSystem::writeFile(const std::string& path, const std::string& bytes) { return replace(path, bytes); }

Status PosixFileSystem::appendFile(const std::string& path, const std::string& bytes) {
  return store(path, bytes, true);
}

Status PosixFileSystem::store(const std::string& path, const std::string& bytes, bool append) {
  Result<Location> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  if (file->isRoot()) return ErrorCode::PathFileAccessError;
  if (file->exists) {
    if (file->foreign) return ErrorCode::PermissionDenied;
    if (!S_ISREG(file->st.st_mode)) return ErrorCode::PathFileAccessError;
    Result<std::uint32_t> attributes = attributesOf(*file);
    if (!attributes) return attributes.code();
    if (*attributes & attr::ReadOnly) return ErrorCode::PermissionDenied;
  } else if (file->drive && !creatableName(file->name)) {
    return ErrorCode::BadFileName;
  }
  // Its length changes, and it may be new.
  if (file->drive) m_cache.forgetEntry(file->name);
  const int mode = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  UniqueFd fd(::openat(file->dir.get(), file->name.c_str(), mode, newFileMode(*file)));
  if (!fd.valid()) return lastError();
  // A new name, which a folder that keeps no times of its own (FAT) would
  // not show in its stamp: its names and listing take it now.
  if (file->drive && !file->exists) m_cache.addedName(file->dir.get(), file->name);
  if (Status written = writeAll(fd.get(), bytes); !written) return written;
  // A full stick may only say so when the data is flushed at close.
  if (::close(fd.release()) != 0) return lastError();
  return Status::ok();
}

// Every folder held open goes: nothing keeps a drive busy while the
// program is idle.
void PosixFileSystem::release() { m_cache.forgetAll(); }

void PosixFileSystem::listAhead(const std::string& folder) {
  // What the drive's last listing found: a folder of a drive that is read
  // at once is not looked up for nothing. (Should the drive have become a
  // stick through FUSE since, its next tick's listing finds that.)
  if (isDrivePath(folder)) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(folder[0])));
    if (m_aheadOnDrive[static_cast<std::size_t>(letter - 'A')] < 0) return;
  }
  Result<Location> where = m_resolver.locate(folder, NameRules::CodePage);
  if (!where || !where->exists || !where->drive || where->foreign || where->name.empty() ||
      !S_ISDIR(where->st.st_mode))
    return;
  if (readsAhead(*where)) m_cache.listAhead(where->dir.get(), where->name, where->st);
}

bool PosixFileSystem::readsAhead(const Location& where) {
  bool fuse = m_aheadEverywhere;
  if (!fuse) {
    // Through FUSE each request is a round trip to the driver's process,
    // which reads what comes next while the program works on what it has. A
    // local disk answers at once: another thread would only add its cost.
    constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;
    const auto known = where.mount.unique ? m_throughFuse.find(where.mount.id) : m_throughFuse.end();
    if (known != m_throughFuse.end()) {
      fuse = known->second;
    } else {
      struct statfs fs {};
      fuse = ::fstatfs(where.dir.get(), &fs) == 0 && fs.f_type == kFuseMagic;
      if (where.mount.unique) m_throughFuse[where.mount.id] = fuse;
    }
  }
  if (where.drive >= 'A' && where.drive <= 'Z') m_aheadOnDrive[static_cast<std::size_t>(where.drive - 'A')] = fuse ? 1 : -1;
  return fuse;
}

// Asked before and after every folder of a scan, so it costs one question:
// through FUSE an open and a close are two round trips to the driver, a
// status asked of the file system itself (AT_STATX_FORCE_SYNC, past the
// kernel's cached one) is one, and a driver that has died answers it with
// ENOTCONN. What an open would also refuse, a folder the program may not
// read or enter, is the access check's.
bool PosixFileSystem::driveReady(char letter) {
  const MappedDrive* drive = m_drives.find(letter);
  if (!drive) return false;
  struct statx sx {};
  if (::statx(AT_FDCWD, drive->folder.c_str(), AT_STATX_FORCE_SYNC, STATX_TYPE, &sx) != 0) return false;
  if (!(sx.stx_mask & STATX_TYPE) || !S_ISDIR(sx.stx_mode)) return false;
  return ::faccessat(AT_FDCWD, drive->folder.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
}

Result<std::vector<std::string>> PosixFileSystem::subFolders(const std::string& folder) {
  Result<Location> parent = m_resolver.locate(folder, NameRules::Unicode);
  if (!parent) return parent.code();
  Result<UniqueFd> fd = openFolder(*parent);
  if (!fd) return fd.code();
  std::string prefix = parent->path;
  const char separator = parent->drive ? '\\' : '/';
  if (prefix.empty() || prefix.back() != separator) prefix += separator;

  std::vector<std::string> paths;
  // A root of thousands of shortcuts holds a few folders: the listing tells
  // which entries are folders, and only an entry it cannot tell about is
  // looked at.
  const std::shared_ptr<const Listed> listed = m_cache.listing(*parent, fd->get());
  for (const ListedEntry& entry : *listed) {
    const std::string& name = entry.name;
    struct stat st {};
    // A link to a folder is no folder: it is never entered or moved.
    if (entry.type != DT_DIR && entry.type != DT_UNKNOWN) continue;
    if (entry.type == DT_UNKNOWN &&
        (::fstatat(fd->get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)))
      continue;
    // A name that is not UTF-8 or holds a backslash has no path: shown with
    // "?" in its place it would name another folder ("a\b" would come back
    // as "a?b" and reach "A?B"), and a rename would then move that one.
    if (!m_resolver.usableName(name, NameRules::Unicode)) continue;
    paths.push_back(prefix + name);
  }
  return paths;
}

Status PosixFileSystem::moveFolder(const std::string& source, const std::string& destination) {
  Result<Location> from = m_resolver.locate(source, NameRules::Unicode);
  if (!from) return from.code();
  if (from->isRoot() || from->foreign) return ErrorCode::PermissionDenied;
  if (!from->isFolder()) return ErrorCode::PathNotFound;
  Result<Location> to = m_resolver.locate(destination, NameRules::Unicode);
  if (!to) return to.code();
  // Within one drive only: a drive folder is never carried off elsewhere.
  if (from->drive == 0 || to->drive != from->drive) return ErrorCode::InvalidArgument;
  if (to->isRoot() || to->exists) return ErrorCode::FileAlreadyExists;
  if (!creatableName(to->name)) return ErrorCode::BadFileName;

  // Whatever is held below any folder may lead elsewhere after a move.
  m_cache.forgetAll();
  // Some file systems lose a folder's entries in a rename (fusefat brings
  // the folder back empty): what it held is counted before and after, so
  // that such a loss is told, never passed off as a repair.
  const auto entryCount = [](int dirFd, const std::string& name) -> long {
    UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return fd.valid() ? static_cast<long>(folderNames(fd.get()).size()) : -1;
  };
  const long before = entryCount(from->dir.get(), from->name);
  const auto whole = [&]() -> Status {
    const long after = entryCount(to->dir.get(), to->name);
    return before >= 0 && after < before ? Status(ErrorCode::DeviceIoError) : Status::ok();
  };
  // Never over an entry that is there, as MoveFileW without
  // MOVEFILE_REPLACE_EXISTING.
  if (::renameat2(from->dir.get(), from->name.c_str(), to->dir.get(), to->name.c_str(), RENAME_NOREPLACE) == 0) {
    return whole();
  }
  if (errno != EINVAL && errno != ENOSYS) return lastError();
  // Some file systems (FUSE ones among them) do not take the no-replace
  // flag; the destination was checked just above and again here.
  struct stat st {};
  if (::fstatat(to->dir.get(), to->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return ErrorCode::FileAlreadyExists;
  if (::renameat(from->dir.get(), from->name.c_str(), to->dir.get(), to->name.c_str()) != 0) return lastError();
  return whole();
}

}  // namespace drivemend::posix
