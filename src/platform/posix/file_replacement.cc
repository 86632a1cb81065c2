// Whole-file writes that never leave half a file, and the advisory lock of
// the program's own files.
//
// The list file is rewritten whole at every close of the window and at
// every edit from the command line. Written in place, a full disk, a
// killed program or two programs saving at once left a list cut short or
// empty; so the bytes go to a file of their own first, and only a complete
// one takes the list's name.

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "dos_attributes.h"
#include "host_error.h"
#include "posix_file_system.h"

namespace drivemend::posix {

namespace {

// The lock lives on a file of its own beside the locked one, there only
// while someone holds it: the holder removes it before letting go, so a
// program folder shows no trace of it between edits.
class PosixFileLock final : public FileLock {
 public:
  PosixFileLock(SharedFd dir, std::string name, UniqueFd fd)
      : m_dir(std::move(dir)), m_name(std::move(name)), m_fd(std::move(fd)) {}
  ~PosixFileLock() override {
    // Whoever waits on this file finds it gone once they get it, and tries
    // again with a new one.
    ::unlinkat(m_dir.get(), m_name.c_str(), 0);
  }

 private:
  SharedFd m_dir;
  std::string m_name;
  UniqueFd m_fd;  // closed last, which lets go of the lock
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

Status writeAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return lastError();
    written += static_cast<std::size_t>(put);
  }
  return Status::ok();
}

std::string temporaryName(const std::string& name, unsigned attempt) {
  static std::uint64_t counter = 0;
  timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  std::uint64_t mix = (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull) ^
                      static_cast<std::uint64_t>(now.tv_nsec) ^ attempt;
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += kDigits[mix % 36];
    mix /= 36;
  }
  return name + ".new-" + suffix;
}

bool isTemporaryName(const std::string& entry, const std::string& name) {
  const std::string prefix = name + ".new-";
  if (entry.size() != prefix.size() + 8 || entry.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

Status PosixFileSystem::replace(const std::string& path, const std::string& bytes) {
  Result<Location> file = m_resolver.locate(path, NameRules::Unicode);
  if (!file) return file.code();
  if (file->isRoot()) return ErrorCode::PathFileAccessError;
  // Another file system's entry bound into place is never written.
  if (file->foreign) return ErrorCode::PermissionDenied;
  std::uint32_t oldAttributes = 0;
  if (file->exists) {
    // A link or a folder in the file's place is no file to replace.
    if (!S_ISREG(file->st.st_mode)) return ErrorCode::PathFileAccessError;
    Result<std::uint32_t> attributes = m_attributes.read(file->dir.get(), file->name, file->st, file->mount);
    if (!attributes) return attributes.code();
    if (*attributes & attr::ReadOnly) return ErrorCode::PermissionDenied;
    oldAttributes = *attributes;
  } else if (file->drive && !creatableName(file->name)) {
    return ErrorCode::BadFileName;
  }

  // Another entry takes its name.
  if (file->drive) m_cache.forgetEntry(file->name);
  const int dir = file->dir.get();
  std::string temporary;
  UniqueFd fd;
  for (unsigned attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
    temporary = temporaryName(file->name, attempt);
    fd = UniqueFd(::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           newFileMode(*file)));
    if (!fd.valid() && errno != EEXIST) return lastError();
  }
  if (!fd.valid()) return ErrorCode::FileAlreadyExists;

  // From here on every way out that is not the rename takes the new file
  // away again; the old one has not been touched.
  const auto abandon = [&](ErrorCode code) {
    fd.reset();
    ::unlinkat(dir, temporary.c_str(), 0);
    return Status(code);
  };
  if (Status written = writeAll(fd.get(), bytes); !written) return abandon(written.code());
  if (file->exists) {
    // The replacement is the same file to whoever looks at it: its mode, its
    // owner (when root saves a user's list) and its Windows attributes.
    (void)::fchmod(fd.get(), file->st.st_mode & 07777);
    if (::geteuid() == 0) (void)::fchown(fd.get(), file->st.st_uid, file->st.st_gid);
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0) {
      const std::uint32_t now = m_attributes.read(dir, temporary, st, file->mount).valueOr(oldAttributes);
      if (now != oldAttributes) (void)m_attributes.write(dir, temporary, st, file->mount, oldAttributes);
    }
  }
  // The data must be on the disk before the name points at it, or a power
  // cut could leave the name on an empty file.
  if (::fsync(fd.get()) != 0) return abandon(lastError());
  if (::close(fd.release()) != 0) return abandon(lastError());
  if (::renameat(dir, temporary.c_str(), dir, file->name.c_str()) != 0) return abandon(lastError());
  if (file->drive && !file->exists) m_cache.addedName(dir, file->name);
  // And the folder's new entry too. A file system that cannot flush a
  // folder (some FUSE ones) has nothing more to give; a failing disk is
  // worth telling.
  UniqueFd folder(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid() && ::fsync(folder.get()) != 0 && errno == EIO) return ErrorCode::DeviceIoError;
  return Status::ok();
}

Result<std::unique_ptr<FileLock>> PosixFileSystem::lockFile(const std::string& path) {
  Result<Location> found = m_resolver.locate(path, NameRules::Unicode);
  if (!found) return found.code();
  Location& file = found.value();
  // The program's own files only: a drive is the user's, and no lock file
  // is ever made on it.
  if (file.drive || file.isRoot()) return ErrorCode::InvalidArgument;
  // The file itself cannot carry the lock: a writeFile puts another file in
  // its place, and a program waiting on the old one would then go on
  // holding a lock nobody else asks for.
  const std::string lockName = file.name + ".lock";
  for (;;) {
    UniqueFd fd(::openat(file.dir.get(), lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return lastError();
    while (::flock(fd.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return lastError();
    }
    // Got only once the holder before had removed it: the lock is the file
    // that has the name now.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd.get(), &held) == 0 &&
        ::fstatat(file.dir.get(), lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named)) {
      return std::unique_ptr<FileLock>(new PosixFileLock(std::move(file.dir), lockName, std::move(fd)));
    }
  }
}

}  // namespace drivemend::posix
