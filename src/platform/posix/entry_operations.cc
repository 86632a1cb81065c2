// The operations that keep what a repair changes and put it back: an
// entry's whole description, its content read out, and new entries made
// without ever taking a name that is in use.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "host_error.h"
#include "posix_file_system.h"

namespace drivemend::posix {

namespace {

// Windows counts time in 100-nanosecond ticks from 1601; the host in
// seconds and nanoseconds from 1970.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
// Seconds between the two epochs: 369 years with 89 leap days are 134,774 days, times 86,400.
constexpr std::int64_t kEpochDifference = 11'644'473'600;

// Shifts to the 1601 epoch before scaling to ticks. The division drops what is finer than a tick:
// 0 seconds and 250 nanoseconds give 116,444,736,000,000,002.
std::int64_t ticksOf(std::int64_t seconds, long nanoseconds) {
  return (seconds + kEpochDifference) * kTicksPerSecond + nanoseconds / 100;
}

// The way back from ticksOf, for utimensat. Zero ticks stand for a time not to be set, which
// UTIME_OMIT tells the kernel; they never mean the year 1601.
timespec timespecOf(std::int64_t ticks) {
  if (ticks == 0) return timespec{0, UTIME_OMIT};
  const std::int64_t sinceUnix = ticks - kEpochDifference * kTicksPerSecond;
  std::int64_t seconds = sinceUnix / kTicksPerSecond;
  std::int64_t rest = sinceUnix % kTicksPerSecond;
  // Division rounds toward zero, so a time before 1970 leaves a negative rest, which utimensat
  // would refuse as nanoseconds. One tick before 1970 gives 0 and -1 here, and becomes -1 second
  // and 999,999,900 nanoseconds.
  if (rest < 0) {
    rest += kTicksPerSecond;
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

// Whatever is neither a link nor a folder counts as a file, devices and pipes included. st has to
// come from a look that did not follow links, or Link is never the answer.
EntryInfo::Kind kindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return EntryInfo::Kind::Link;
  if (S_ISDIR(st.st_mode)) return EntryInfo::Kind::Folder;
  return EntryInfo::Kind::File;
}

// Reads a file front to back and keeps its own count of the position, so that it can tell the end
// without one more call to the kernel.
class PosixFileReader final : public FileReader {
 public:
  // size: the file's length as the look that found it saw it.
  PosixFileReader(UniqueFd fd, std::uint64_t size) : m_fd(std::move(fd)), m_size(size) {}
  Result<std::size_t> read(char* buffer, std::size_t size) override {
    // A read that came short exactly at the length the file had was its
    // end: asking again only to be told so costs a call per file (a scan
    // reads every shortcut it deletes). A file that grew meanwhile fills
    // the read, and is read on.
    if (m_ended) return std::size_t{0};
    // Only a read interrupted by a signal goes round again; any other error ends the call.
    for (;;) {
      const ssize_t got = ::read(m_fd.get(), buffer, size);
      if (got >= 0) {
        m_read += static_cast<std::uint64_t>(got);
        // With a file of 100 bytes and a buffer of 4096, the first read gets 100 and sets this.
        // With exactly 4096 bytes the buffer is full, so the end is learnt from a further read
        // that returns 0.
        m_ended = got > 0 && static_cast<std::size_t>(got) < size && m_read == m_size;
        return static_cast<std::size_t>(got);
      }
      if (errno != EINTR) return lastError();
    }
  }

  Status skip(std::uint64_t bytes) override {
    if (bytes == 0) return Status::ok();
    // Seeking beyond the end succeeds for a regular file, so success here does not yet prove that
    // the bytes exist; the checks below do that.
    const off_t at = ::lseek(m_fd.get(), static_cast<off_t>(bytes), SEEK_CUR);
    if (at < 0) return lastError();
    // lseek answers with the offset from the file's start, so this replaces the count rather than
    // adding to it. A stale m_ended would make the next read report an end too early.
    m_read = static_cast<std::uint64_t>(at);
    m_ended = false;
    if (m_read <= m_size) return Status::ok();
    // Past the length first seen, only the present length decides: a file that has grown to at
    // least this offset is fine, a shorter one is an error. Landing exactly on the end is allowed.
    struct stat st {};
    if (::fstat(m_fd.get(), &st) != 0) return lastError();
    return static_cast<std::uint64_t>(st.st_size) >= m_read ? Status::ok() : Status(ErrorCode::FileNotFound);
  }

 private:
  UniqueFd m_fd;
  // The length when the file was found, never updated; it is a hint for read and skip, not a limit
  // on what can be read.
  std::uint64_t m_size;
  std::uint64_t m_read = 0;
  bool m_ended = false;
};

// The bytes go to a hidden name of their own in the same folder; only a
// complete file takes the asked-for name, and only while it is free.
class PosixFileWriter final : public FileWriter {
 public:
  // Takes over the open temporary file, but holds the cache only by reference: the cache must
  // outlive the writer.
  PosixFileWriter(FolderCache& cache, SharedFd dir, std::string name, std::string temporary, UniqueFd fd, bool drive)
      : m_cache(cache),
        m_dir(std::move(dir)),
        m_name(std::move(name)),
        m_temporary(std::move(temporary)),
        m_fd(std::move(fd)),
        m_drive(drive) {}
  // A writer dropped without a successful commit leaves nothing behind. The shared folder
  // descriptor is still open here, since members are destroyed after this body.
  ~PosixFileWriter() override {
    if (!m_committed) ::unlinkat(m_dir.get(), m_temporary.c_str(), 0);
  }

  Status write(std::string_view bytes) override {
    if (m_committed || !m_fd.valid()) return ErrorCode::PathFileAccessError;
    return writeAll(m_fd.get(), bytes);
  }

  // Can succeed only once. If it fails before the rename, the asked-for name is untouched and the
  // destructor removes the temporary file.
  Status commit() override {
    if (m_committed || !m_fd.valid()) return ErrorCode::PathFileAccessError;
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    if (::fsync(m_fd.get()) != 0) return lastError();
    // Closing can report a late write error, so it is checked while the file can still be given
    // up. The descriptor is released first so that it is not closed a second time.
    if (::close(m_fd.release()) != 0) return lastError();
    const int dir = m_dir.get();
    if (::renameat2(dir, m_temporary.c_str(), dir, m_name.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS) return lastError();
      // File systems without the no-replace flag: checked here, just before.
      struct stat st {};
      if (::fstatat(dir, m_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return ErrorCode::FileAlreadyExists;
      if (::renameat(dir, m_temporary.c_str(), dir, m_name.c_str()) != 0) return lastError();
    }
    // From here the temporary name is gone, so the destructor must not unlink it. This also holds
    // when the folder sync below reports an error: the file then stays under its final name.
    m_committed = true;
    if (m_drive) m_cache.addedName(dir, m_name);
    // Syncing the folder makes the new name itself durable. Only an I/O error counts, as some file
    // systems cannot sync a folder at all.
    UniqueFd folder(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid() && ::fsync(folder.get()) != 0 && errno == EIO) return ErrorCode::DeviceIoError;
    return Status::ok();
  }

 private:
  FolderCache& m_cache;
  SharedFd m_dir;
  std::string m_name;
  std::string m_temporary;
  UniqueFd m_fd;
  bool m_drive;
  bool m_committed = false;
};

// Appends at the file's current end on each write, because openAppender opens it with O_APPEND;
// sync is a separate step that the caller chooses.
class PosixFileAppender final : public FileAppender {
 public:
  explicit PosixFileAppender(UniqueFd fd) : m_fd(std::move(fd)) {}
  Status append(std::string_view bytes) override { return writeAll(m_fd.get(), bytes); }
  Status sync() override { return ::fdatasync(m_fd.get()) == 0 ? Status::ok() : lastError(); }

 private:
  UniqueFd m_fd;
};

}  // namespace

Result<std::unique_ptr<FileAppender>> PosixFileSystem::openAppender(const std::string& path) {
  Result<Location> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  // Only the program's own files are kept open: a drive's folders are let
  // go of between ticks, and a journal is never on a drive.
  if (file->drive || file->isRoot()) return ErrorCode::PermissionDenied;
  // An entry that exists must be a regular file. A missing one is created by the open below, where
  // O_NOFOLLOW refuses a link that has appeared since the look.
  if (file->exists && !S_ISREG(file->st.st_mode)) return ErrorCode::PathFileAccessError;
  UniqueFd fd(::openat(file->dir.get(), file->name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                       newFileMode(*file)));
  if (!fd.valid()) return lastError();
  return std::unique_ptr<FileAppender>(new PosixFileAppender(std::move(fd)));
}

Result<LinkTarget> PosixFileSystem::readLink(const std::string& path) {
  Result<Location> entry = m_resolver.locate(path, NameRules::Unicode);
  if (!entry) return entry.code();
  if (!entry->exists) return ErrorCode::FileNotFound;
  if (!S_ISLNK(entry->st.st_mode)) return ErrorCode::PathFileAccessError;
  // readlinkat cuts a long target without saying so, and adds no NUL. The spare byte makes a cut
  // visible: a target of 11 bytes gets a buffer of 12, and 11 < 12 proves it whole. A length given
  // as 0 starts with 257.
  std::string target(static_cast<std::size_t>(entry->st.st_size > 0 ? entry->st.st_size : 256) + 1, '\0');
  for (;;) {
    const ssize_t got = ::readlinkat(entry->dir.get(), entry->name.c_str(), target.data(), target.size());
    if (got < 0) return lastError();
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      break;
    }
    // A full buffer may hold only part of the target, so it is read again with twice the room.
    target.resize(target.size() * 2);
  }
  return LinkTarget{LinkTarget::Kind::Symbolic, target};
}

// The target is stored as given and never looked up, so it may point at nothing. A NUL inside it
// is refused because the C string would end there.
Status PosixFileSystem::makeLink(const std::string& path, const LinkTarget& link) {
  if (link.target.empty() || link.target.find('\0') != std::string::npos) return ErrorCode::InvalidArgument;
  Result<Location> entry = freeLocation(path);
  if (!entry) return entry.code();
  if (::symlinkat(link.target.c_str(), entry->dir.get(), entry->name.c_str()) != 0) return lastError();
  if (entry->drive) m_cache.addedName(entry->dir.get(), entry->name);
  return Status::ok();
}

// Builds the description from the status already in entry, shared by entryInfo and listEntries. A
// failed attribute read fails the whole description; a missing birth time only leaves created at
// its default.
Result<EntryInfo> PosixFileSystem::infoOf(const Location& entry) {
  EntryInfo info;
  info.kind = kindOf(entry.st);
  if (info.kind != EntryInfo::Kind::Link) {
    Result<std::uint32_t> attributes = attributesOf(entry);
    if (!attributes) return attributes.code();
    info.attributes = *attributes;
  }
  if (info.kind == EntryInfo::Kind::File) info.size = static_cast<std::int64_t>(entry.st.st_size);
  info.written = ticksOf(entry.st.st_mtim.tv_sec, entry.st.st_mtim.tv_nsec);
  info.accessed = ticksOf(entry.st.st_atim.tv_sec, entry.st.st_atim.tv_nsec);
  // The birth time where the file system keeps one; the host has no way to
  // set it, so it is known only for telling, never put back.
  // The look that found the entry may have told it already.
  struct statx sx {};
  const char* name = entry.name.empty() ? "" : entry.name.c_str();
  // An empty name means the folder behind dir itself, which statx accepts only with AT_EMPTY_PATH.
  const int flags = AT_SYMLINK_NOFOLLOW | (entry.name.empty() ? AT_EMPTY_PATH : 0);
  if (entry.birth) {
    info.created = ticksOf(entry.birth->tv_sec, entry.birth->tv_nsec);
  } else if (::statx(entry.dir.get(), name, flags, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    info.created = ticksOf(sx.stx_btime.tv_sec, static_cast<long>(sx.stx_btime.tv_nsec));
  }
  return info;
}

Result<EntryInfo> PosixFileSystem::entryInfo(const std::string& path) {
  Result<Location> entry = m_resolver.locate(path, NameRules::Unicode);
  if (!entry) return entry.code();
  if (!entry->exists) return ErrorCode::FileNotFound;
  return infoOf(*entry);
}

Status PosixFileSystem::setEntryInfo(const std::string& path, std::uint32_t attributes, std::int64_t created,
                                     std::int64_t written, std::int64_t accessed) {
  (void)created;  // see infoOf
  Result<Location> entry = m_resolver.locate(path, NameRules::Unicode);
  if (!entry) return entry.code();
  if (!entry->exists) return ErrorCode::FileNotFound;
  if (entry->isRoot() || entry->foreign) return ErrorCode::PermissionDenied;
  // A link has no attributes of its own to give back, and its target is
  // never touched.
  if (S_ISLNK(entry->st.st_mode)) return ErrorCode::PathFileAccessError;
  // With both times zero there is nothing to set; with one zero, timespecOf leaves that one as it
  // is.
  if (written != 0 || accessed != 0) {
    const timespec times[2] = {timespecOf(accessed), timespecOf(written)};
    if (::utimensat(entry->dir.get(), entry->name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return lastError();
    struct stat st {};
    // The status is taken again because the times just changed; the attribute write is then given
    // the entry as it is now.
    if (::fstatat(entry->dir.get(), entry->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) entry.value().st = st;
  }
  // The attributes last: read-only would not stop the times on Windows, but
  // the order keeps both backends alike.
  const Status stored = m_attributes.write(entry->dir.get(), entry->name, entry->st, entry->mount, attributes);
  if (stored && entry->drive) m_cache.changedEntry(entry->dir.get(), entry->name);
  return stored;
}

// Lists what can be described and silently leaves out the rest: unusable names, entries gone since
// the names were read, and those whose attributes cannot be read. Only failing to reach or open
// the folder is an error.
Result<std::vector<NamedEntry>> PosixFileSystem::listEntries(const std::string& folder) {
  Result<Location> parent = m_resolver.locate(folder, NameRules::Unicode);
  if (!parent) return parent.code();
  Result<UniqueFd> fd = openFolder(*parent);
  if (!fd) return fd.code();
  SharedFd dir(std::move(fd.value()));
  std::vector<NamedEntry> entries;
  for (const std::string& name : folderNames(dir.get())) {
    if (!m_resolver.usableName(name, NameRules::Unicode)) continue;
    EntryStat found;
    if (!statEntry(dir.get(), name, found)) continue;
    // The location is put together from the folder's own, which saves resolving the full path
    // again for every name.
    Location entry;
    entry.dir = dir;
    entry.name = name;
    entry.exists = true;
    entry.st = found.st;
    entry.birth = found.birth;
    entry.drive = parent->drive;
    entry.mount = parent->mount;
    entry.foreign = parent->drive && onOtherMount(found, parent->mount);
    Result<EntryInfo> info = infoOf(entry);
    if (!info) continue;
    entries.push_back(NamedEntry{name, *info});
  }
  return entries;
}

Result<std::unique_ptr<FileReader>> PosixFileSystem::openFile(const std::string& path) {
  Result<OpenedFile> file = openToRead(path);
  if (!file) return file.code();
  return std::unique_ptr<FileReader>(new PosixFileReader(std::move(file.value().fd), file->size));
}

// The common check before makeLink, createFile, makeFolder and moveEntry take a name. It reserves
// nothing, so each caller must still use a call that refuses an existing name, or check again.
Result<Location> PosixFileSystem::freeLocation(const std::string& path) {
  Result<Location> entry = m_resolver.locate(path, NameRules::Unicode);
  if (!entry) return entry.code();
  if (entry->isRoot() || entry->exists) return ErrorCode::FileAlreadyExists;
  if (entry->drive) {
    // Any spelling of the name counts as taken, as on the drive's own system.
    if (m_resolver.findEntry(entry->dir.get(), entry->name, NameRules::Unicode)) return ErrorCode::FileAlreadyExists;
    if (!creatableName(entry->name)) return ErrorCode::BadFileName;
  }
  return entry;
}

Result<std::unique_ptr<FileWriter>> PosixFileSystem::createFile(const std::string& path) {
  Result<Location> file = freeLocation(path);
  if (!file) return file.code();
  std::string temporary;
  UniqueFd fd;
  // Only a temporary name already in use leads to another try, with the next attempt number; any
  // other error ends at once. O_EXCL ensures that an existing file is never opened and
  // overwritten.
  for (unsigned attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temporary = temporaryName(file->name, attempt);
    fd = UniqueFd(::openat(file->dir.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           newFileMode(*file)));
    if (!fd.valid() && errno != EEXIST) return lastError();
  }
  if (!fd.valid()) return ErrorCode::FileAlreadyExists;
  return std::unique_ptr<FileWriter>(new PosixFileWriter(m_cache, file->dir, file->name, temporary,
                                                          std::move(fd), file->drive != 0));
}

// Clears temporary files left for this name by writers that never finished. It is best effort and
// reports nothing; the file itself need not exist. It must not run while a writer for the same
// path is open, whose temporary file would match too.
void PosixFileSystem::dropUnfinished(const std::string& path) {
  Result<Location> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file || file->isRoot() || file->foreign) return;
  for (const std::string& name : folderNames(file->dir.get())) {
    if (!isTemporaryName(name, file->name)) continue;
    struct stat st {};
    // Only regular files are removed, since createFile makes nothing else; a folder or link with a
    // matching name stays.
    if (::fstatat(file->dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(file->dir.get(), name.c_str(), 0) == 0 && file->drive) m_cache.removedName(file->dir.get(), name);
  }
}

Status PosixFileSystem::makeFolder(const std::string& path) {
  Result<Location> folder = freeLocation(path);
  if (!folder) return folder.code();
  // mkdirat fails on a name that exists, so a folder made by someone else since the check is never
  // taken for ours.
  if (::mkdirat(folder->dir.get(), folder->name.c_str(), newFolderMode(*folder)) != 0) return lastError();
  if (folder->drive) m_cache.addedName(folder->dir.get(), folder->name);
  return Status::ok();
}

// Moves a file or link within one drive without replacing anything; folders are handed to
// moveFolder before the destination is checked here.
Status PosixFileSystem::moveEntry(const std::string& source, const std::string& destination) {
  Result<Location> from = m_resolver.locate(source, NameRules::Unicode);
  if (!from) return from.code();
  if (!from->exists) return ErrorCode::FileNotFound;
  if (from->isRoot() || from->foreign) return ErrorCode::PermissionDenied;
  if (S_ISDIR(from->st.st_mode)) return moveFolder(source, destination);
  Result<Location> to = freeLocation(destination);
  if (!to) return to.code();
  // Drive 0 means a path on no drive. Both ends must lie on the same drive, so a move is always a
  // rename and never a copy.
  if (from->drive == 0 || to->drive != from->drive) return ErrorCode::InvalidArgument;
  if (::renameat2(from->dir.get(), from->name.c_str(), to->dir.get(), to->name.c_str(), RENAME_NOREPLACE) != 0) {
    // These two errors mean that the no-replace flag is not supported, so the name is checked
    // separately, as in the writer's commit.
    if (errno != EINVAL && errno != ENOSYS) return lastError();
    struct stat st {};
    if (::fstatat(to->dir.get(), to->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return ErrorCode::FileAlreadyExists;
    if (::renameat(from->dir.get(), from->name.c_str(), to->dir.get(), to->name.c_str()) != 0) return lastError();
  }
  // Source and destination may be in different folders, so the cache is told about each under its
  // own folder, and only once the rename has succeeded.
  m_cache.removedName(from->dir.get(), from->name);
  m_cache.addedName(to->dir.get(), to->name);
  return Status::ok();
}

}  // namespace drivemend::posix
