#include "dos_attributes.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "drivemend/platform/file_system.h"
#include "host_error.h"
#include "unique_fd.h"

#ifndef EXFAT_SUPER_MAGIC
#define EXFAT_SUPER_MAGIC 0x2011BAB0
#endif

namespace drivemend::posix {

namespace {

constexpr const char* kDosAttribName = "user.DOSATTRIB";
// As much of a user.DOSATTRIB value as is read: Samba's NDR forms fit.
constexpr std::size_t kDosAttribBytes = 256;
// The attribute word of NTFS as both ntfs-3g and the kernel's ntfs3 show
// it: in big-endian order, or (older ntfs3) in the machine's own.
constexpr const char* kNtfsWordBigEndian = "system.ntfs_attrib_be";
constexpr const char* kNtfsWordNative = "system.ntfs_attrib";
constexpr std::uint32_t kDirectory = 16;

// A path through /proc that reaches the entry without following it, for
// the calls that have no *at form.
std::string procPath(int dirFd, const std::string& name) {
  std::string path = "/proc/self/fd/" + std::to_string(dirFd);
  if (!name.empty()) path += "/" + name;
  return path;
}

// The answers of a file system, or a driver, that keeps no such thing.
bool keepsNone(int error) { return error == EOPNOTSUPP || error == ENOTSUP || error == ENOTTY || error == ENOSYS; }

bool onFatVolume(int dirFd) {
  struct statfs fs {};
  if (::fstatfs(dirFd, &fs) != 0) return false;
  return fs.f_type == MSDOS_SUPER_MAGIC || static_cast<unsigned long>(fs.f_type) == EXFAT_SUPER_MAGIC;
}

UniqueFd openForIoctl(int dirFd, const std::string& name) {
  const char* target = name.empty() ? "." : name.c_str();
  return UniqueFd(::openat(dirFd, target, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

// The calls that take a folder and a name (Linux 6.13): a path through
// /proc costs a walk of four names more on every call. Learnt at the first
// try whether the kernel has them.
#ifndef SYS_setxattrat
constexpr long kSetXattrAt = 463;
constexpr long kGetXattrAt = 464;
#else
constexpr long kSetXattrAt = SYS_setxattrat;
constexpr long kGetXattrAt = SYS_getxattrat;
#endif
struct XattrArgs {
  alignas(8) std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};
std::atomic<bool> g_xattrAt{true};  // the reading thread asks too

// Extended attributes of the entry itself, never of what a link points to;
// for the folder itself the /proc link is the thing to follow.
ssize_t getEntryXattr(int dirFd, const std::string& name, const char* key, void* buffer, std::size_t size) {
  if (!name.empty() && g_xattrAt) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(buffer), static_cast<std::uint32_t>(size), 0};
    const long got = ::syscall(kGetXattrAt, dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, key, &args, sizeof args);
    if (got >= 0 || errno != ENOSYS) return static_cast<ssize_t>(got);
    g_xattrAt = false;
  }
  const std::string path = procPath(dirFd, name);
  return name.empty() ? ::getxattr(path.c_str(), key, buffer, size) : ::lgetxattr(path.c_str(), key, buffer, size);
}

bool setEntryXattr(int dirFd, const std::string& name, const char* key, const void* value, std::size_t size) {
  if (!name.empty() && g_xattrAt) {
    XattrArgs args{reinterpret_cast<std::uintptr_t>(value), static_cast<std::uint32_t>(size), 0};
    const long done = ::syscall(kSetXattrAt, dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, key, &args, sizeof args);
    if (done == 0) return true;
    if (errno != ENOSYS) return false;
    g_xattrAt = false;
  }
  const std::string path = procPath(dirFd, name);
  return (name.empty() ? ::setxattr(path.c_str(), key, value, size, 0)
                       : ::lsetxattr(path.c_str(), key, value, size, 0)) == 0;
}

const char* ntfsWordName(AttributeStore store) {
  return store == AttributeStore::NtfsWordBigEndian ? kNtfsWordBigEndian : kNtfsWordNative;
}

// The word in the 4 bytes a read of it gave (size); errno tells why when
// it fails.
Result<std::uint32_t> ntfsWordOf(const unsigned char* bytes, ssize_t size, AttributeStore store) {
  if (size != 4) {
    if (size >= 0) errno = ERANGE;
    return lastError();
  }
  if (store == AttributeStore::NtfsWordNative) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

bool writeNtfsWord(int dirFd, const std::string& name, AttributeStore store, std::uint32_t word) {
  unsigned char bytes[4];
  if (store == AttributeStore::NtfsWordNative) {
    std::memcpy(bytes, &word, sizeof bytes);
  } else {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * (3 - i)));
  }
  return setEntryXattr(dirFd, name, ntfsWordName(store), bytes, sizeof bytes);
}

// How the file system of dirFd keeps attributes, asked of dirFd itself.
Result<AttributeStore> probeStore(int dirFd) {
  if (onFatVolume(dirFd)) {
    UniqueFd fd = openForIoctl(dirFd, "");
    if (!fd.valid()) return lastError();
    std::uint32_t bits = 0;
    if (::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0) return AttributeStore::FatIoctl;
    // An exFAT driver without the FAT ioctls: whatever else it offers.
    if (!keepsNone(errno) && errno != EINVAL) return lastError();
  }
  unsigned char word[4];
  if (getEntryXattr(dirFd, "", kNtfsWordBigEndian, word, sizeof word) == sizeof word) {
    return AttributeStore::NtfsWordBigEndian;
  }
  if (getEntryXattr(dirFd, "", kNtfsWordNative, word, sizeof word) == sizeof word) {
    return AttributeStore::NtfsWordNative;
  }
  char buffer[256];
  if (getEntryXattr(dirFd, "", kDosAttribName, buffer, sizeof buffer) >= 0) return AttributeStore::DosAttrib;
  if (errno == ENODATA || errno == ERANGE) return AttributeStore::DosAttrib;
  if (keepsNone(errno)) return AttributeStore::None;
  return lastError();
}

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

std::optional<std::uint32_t> parseHex(std::string_view text) {
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = (value << 4) | digit;
  }
  return value;
}

}  // namespace

std::optional<std::uint32_t> parseDosAttrib(std::string_view blob) {
  // The hex text comes first in every form, ended by a NUL (or by the end
  // of the value in the oldest one). Since version 4 it is empty.
  const std::size_t nul = blob.find('\0');
  const std::string_view hex = blob.substr(0, nul);
  std::size_t at = nul == std::string_view::npos ? blob.size() : nul + 1;
  if (at >= blob.size()) return parseHex(hex);

  // NDR: a uint16 version, the union's uint16 switch (the same number), then
  // the version's structure aligned to four bytes from the value's start.
  at += at % 2;
  if (at + 4 > blob.size()) return std::nullopt;
  const std::uint32_t version = littleEndian(blob, at, 2);
  if (littleEndian(blob, at + 2, 2) != version) return std::nullopt;
  at += 4;
  at = (at + 3) / 4 * 4;

  std::size_t attribAt = 0;
  bool valid = true;
  switch (version) {
    case 1:  // attrib first
      attribAt = at;
      break;
    case 2:  // flags, then attrib
      attribAt = at + 4;
      break;
    case 3:
    case 4:
    case 5:  // valid_flags, then attrib, which counts only when flagged
      if (at + 4 > blob.size()) return std::nullopt;
      valid = (littleEndian(blob, at, 4) & 1u) != 0;
      attribAt = at + 4;
      break;
    default:
      return std::nullopt;
  }
  if (attribAt + 4 > blob.size()) return std::nullopt;
  return valid ? littleEndian(blob, attribAt, 4) : 0u;
}

Result<AttributeStore> DosAttributes::storeOf(int dirFd, const MountTag& mount) {
  if (mount.unique) {
    const auto known = m_stores.find(mount.id);
    if (known != m_stores.end()) return known->second;
  }
  Result<AttributeStore> found = probeStore(dirFd);
  if (found) remember(mount, *found);
  return found;
}

void DosAttributes::readAhead(std::shared_ptr<UniqueFd> folder, const MountTag& mount,
                              std::vector<std::string> names) {
  if (!folder || !folder->valid()) return;
  const Result<AttributeStore> store = storeOf(folder->get(), mount);
  if (!store) return;
  switch (*store) {
    case AttributeStore::NtfsWordBigEndian:
    case AttributeStore::NtfsWordNative:
      m_ahead.start(std::move(folder), ntfsWordName(*store), 4, std::move(names), &getEntryXattr);
      return;
    case AttributeStore::DosAttrib:
      m_ahead.start(std::move(folder), kDosAttribName, kDosAttribBytes, std::move(names), &getEntryXattr);
      return;
    case AttributeStore::FatIoctl:
    case AttributeStore::None:
      return;
  }
}

ssize_t DosAttributes::readXattr(int dirFd, const std::string& name, const char* key, void* buffer,
                                 std::size_t size) {
  if (std::optional<XattrsAhead::Answer> answer = m_ahead.take(dirFd, name, key, size)) {
    if (answer->size < 0) {
      errno = answer->error;
      return -1;
    }
    std::memcpy(buffer, answer->bytes.data(), std::min(size, answer->bytes.size()));
    return answer->size;
  }
  return getEntryXattr(dirFd, name, key, buffer, size);
}

Result<std::uint32_t> DosAttributes::readNtfsWord(int dirFd, const std::string& name, AttributeStore store) {
  unsigned char bytes[4];
  return ntfsWordOf(bytes, readXattr(dirFd, name, ntfsWordName(store), bytes, sizeof bytes), store);
}

void DosAttributes::remember(const MountTag& mount, AttributeStore store) {
  if (mount.unique) m_stores[mount.id] = store;
}

Result<std::uint32_t> DosAttributes::read(int dirFd, const std::string& name, const struct stat& st,
                                          const MountTag& mount) {
  const std::uint32_t kind = S_ISDIR(st.st_mode) ? kDirectory : 0;
  const auto shown = [kind](std::uint32_t bits) { return (bits & kKnownAttributes & ~kDirectory) | kind; };
  Result<AttributeStore> store = storeOf(dirFd, mount);
  if (!store) return store.code();
  switch (*store) {
    case AttributeStore::FatIoctl: {
      if (S_ISLNK(st.st_mode)) return kind;
      UniqueFd fd = openForIoctl(dirFd, name);
      if (!fd.valid()) return lastError();
      std::uint32_t bits = 0;
      if (::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0) return shown(bits);
      if (keepsNone(errno)) return kind;
      return lastError();
    }
    case AttributeStore::NtfsWordBigEndian:
    case AttributeStore::NtfsWordNative: {
      const Result<std::uint32_t> word = readNtfsWord(dirFd, name, *store);
      if (word) return shown(*word);
      if (keepsNone(errno) || errno == ENODATA) return kind;
      return word.code();
    }
    case AttributeStore::DosAttrib: {
      char buffer[kDosAttribBytes];
      const ssize_t size = readXattr(dirFd, name, kDosAttribName, buffer, sizeof buffer);
      if (size < 0) {
        // No value yet, or one that is not ours nor Samba's: the entry has
        // no attributes but its kind.
        if (errno == ENODATA || errno == ERANGE || keepsNone(errno)) return kind;
        return lastError();
      }
      return shown(parseDosAttrib(std::string_view(buffer, static_cast<std::size_t>(size))).value_or(0));
    }
    case AttributeStore::None:
      break;
  }
  return kind;
}

Status DosAttributes::update(int dirFd, const std::string& name, const struct stat& st, const MountTag& mount,
                             std::uint32_t attributes, std::optional<std::uint32_t> known, bool& wrote,
                             std::optional<std::uint32_t>& now) {
  wrote = false;
  now.reset();
  const std::uint32_t kind = S_ISDIR(st.st_mode) ? kDirectory : 0;
  const std::uint32_t bits = (attributes & kKnownAttributes & ~kDirectory) | kind;
  if (known && *known == bits) {
    now = bits;
    return Status::ok();
  }
  Result<AttributeStore> store = storeOf(dirFd, mount);
  if (!store) return store.code();
  switch (*store) {
    case AttributeStore::None:
      now = kind;
      return Status::ok();
    case AttributeStore::FatIoctl:
      // Reading first would cost as much as the write itself.
      break;
    case AttributeStore::NtfsWordBigEndian:
    case AttributeStore::NtfsWordNative: {
      // The word is read anyway, to keep its other bits: one read for both.
      const Result<std::uint32_t> word = readNtfsWord(dirFd, name, *store);
      if (!word) {
        if (keepsNone(errno)) {
          now = kind;
          return Status::ok();
        }
        return word.code();
      }
      const std::uint32_t settable = attr::ReadOnly | attr::Hidden | attr::System | attr::Archive;
      const std::uint32_t shown = (*word & kKnownAttributes & ~kDirectory) | kind;
      if (shown == bits) {
        now = bits;
        return Status::ok();
      }
      if (writeNtfsWord(dirFd, name, *store, (*word & ~settable) | (bits & settable))) {
        wrote = true;
        now = bits;
        return Status::ok();
      }
      if (keepsNone(errno)) {
        remember(mount, AttributeStore::None);
        now = kind;
        return Status::ok();
      }
      return lastError();
    }
    case AttributeStore::DosAttrib: {
      // Only a value that is there already stays: an entry without one is
      // given one, as before, since Samba reads its absence otherwise.
      char buffer[kDosAttribBytes];
      const ssize_t size = readXattr(dirFd, name, kDosAttribName, buffer, sizeof buffer);
      const std::optional<std::uint32_t> stored =
          size >= 0 ? parseDosAttrib(std::string_view(buffer, static_cast<std::size_t>(size))) : std::nullopt;
      if (stored && ((*stored & kKnownAttributes & ~kDirectory) | kind) == bits) {
        now = bits;
        return Status::ok();
      }
      break;
    }
  }
  const Status written = write(dirFd, name, st, mount, attributes);
  if (!written) return written;
  wrote = true;
  // The extended attribute gives back exactly what was written.
  const Result<AttributeStore> after = storeOf(dirFd, mount);
  if (after && *after == AttributeStore::DosAttrib) now = bits;
  if (after && *after == AttributeStore::None) now = kind;
  return written;
}

Status DosAttributes::write(int dirFd, const std::string& name, const struct stat& st, const MountTag& mount,
                            std::uint32_t attributes) {
  const std::uint32_t kind = S_ISDIR(st.st_mode) ? kDirectory : 0;
  std::uint32_t bits = (attributes & kKnownAttributes & ~kDirectory) | kind;
  Result<AttributeStore> store = storeOf(dirFd, mount);
  if (!store) return store.code();
  switch (*store) {
    case AttributeStore::FatIoctl: {
      if (S_ISLNK(st.st_mode)) return Status::ok();  // FAT has no links to keep bits on
      UniqueFd fd = openForIoctl(dirFd, name);
      if (!fd.valid()) return lastError();
      if (::ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &bits) == 0) return Status::ok();
      break;
    }
    case AttributeStore::NtfsWordBigEndian:
    case AttributeStore::NtfsWordNative: {
      // Only the four bits the program sets are replaced: the word also says
      // what the entry is (folder, compressed, sparse, a reparse point).
      const Result<std::uint32_t> word = readNtfsWord(dirFd, name, *store);
      if (!word) {
        if (keepsNone(errno)) return Status::ok();
        return word.code();
      }
      const std::uint32_t settable = attr::ReadOnly | attr::Hidden | attr::System | attr::Archive;
      if (writeNtfsWord(dirFd, name, *store, (*word & ~settable) | (bits & settable))) return Status::ok();
      break;
    }
    case AttributeStore::DosAttrib: {
      // The old text form with its NUL, which Samba and Wine both read.
      // Linux refuses user attributes on a link itself, and the link's
      // target is never the one to change: that refusal is the answer.
      char text[16];
      const int length = std::snprintf(text, sizeof text, "0x%x", bits);
      if (setEntryXattr(dirFd, name, kDosAttribName, text, static_cast<std::size_t>(length) + 1)) {
        return Status::ok();
      }
      break;
    }
    case AttributeStore::None:
      return Status::ok();
  }
  // A file system that takes no attributes after all has nothing to do;
  // anything else (a read-only medium, an immutable entry, no permission)
  // is the entry refusing the change.
  if (keepsNone(errno)) {
    remember(mount, AttributeStore::None);
    return Status::ok();
  }
  return lastError();
}

}  // namespace drivemend::posix
