#include "dos_attributes.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>

#include "host_error.h"
#include "path_resolver.h"
#include "unique_fd.h"

#ifndef EXFAT_SUPER_MAGIC
#define EXFAT_SUPER_MAGIC 0x2011BAB0
#endif

namespace drivemend::posix {

namespace {

constexpr const char* kXattrName = "user.DOSATTRIB";
constexpr std::uint32_t kDirectory = 16;

bool onFatVolume(int dirFd) {
  struct statfs fs {};
  if (::fstatfs(dirFd, &fs) != 0) return false;
  return fs.f_type == MSDOS_SUPER_MAGIC || static_cast<unsigned long>(fs.f_type) == EXFAT_SUPER_MAGIC;
}

UniqueFd openForIoctl(int dirFd, const std::string& name) {
  const char* target = name.empty() ? "." : name.c_str();
  return UniqueFd(::openat(dirFd, target, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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

Result<std::uint32_t> readDosAttributes(int dirFd, const std::string& name, const struct stat& st) {
  const bool folder = S_ISDIR(st.st_mode);
  const std::uint32_t kind = folder ? kDirectory : 0;
  if (!S_ISLNK(st.st_mode) && onFatVolume(dirFd)) {
    UniqueFd fd = openForIoctl(dirFd, name);
    if (!fd.valid()) return lastError();
    std::uint32_t bits = 0;
    if (::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &bits) == 0) return (bits & kKnownAttributes & ~kDirectory) | kind;
    // An exFAT driver without the FAT ioctls: read what the extended
    // attributes say (nothing, on exFAT), so that the drive stays usable.
    if (errno != ENOTTY) return lastError();
  }

  char buffer[256];
  // Through /proc the folder descriptor is followed but the entry is not;
  // for the folder itself the /proc link is the thing to follow.
  const std::string path = procPath(dirFd, name);
  const ssize_t size = name.empty() ? ::getxattr(path.c_str(), kXattrName, buffer, sizeof buffer)
                                    : ::lgetxattr(path.c_str(), kXattrName, buffer, sizeof buffer);
  if (size < 0) {
    // No value, or a file system that keeps none: the entry has no
    // attributes but its kind.
    if (errno == ENODATA || errno == ENOTSUP) return kind;
    if (errno == ERANGE) return kind;  // not a value we ever wrote or Samba writes
    return lastError();
  }
  const std::optional<std::uint32_t> bits = parseDosAttrib(std::string_view(buffer, static_cast<std::size_t>(size)));
  return (bits.value_or(0) & kKnownAttributes & ~kDirectory) | kind;
}

Status writeDosAttributes(int dirFd, const std::string& name, const struct stat& st, std::uint32_t attributes) {
  const std::uint32_t kind = S_ISDIR(st.st_mode) ? kDirectory : 0;
  std::uint32_t bits = (attributes & kKnownAttributes & ~kDirectory) | kind;
  if (!S_ISLNK(st.st_mode) && onFatVolume(dirFd)) {
    UniqueFd fd = openForIoctl(dirFd, name);
    if (!fd.valid() || ::ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &bits) != 0) return lastError();
    return Status::ok();
  }
  // The old text form with its NUL, which Samba and Wine both read. Linux
  // refuses user attributes on a link itself, and the link's target is
  // never the one to change: that refusal is the answer.
  char text[16];
  const int length = std::snprintf(text, sizeof text, "0x%x", bits);
  const std::string path = procPath(dirFd, name);
  const std::size_t size = static_cast<std::size_t>(length) + 1;
  const int done = name.empty() ? ::setxattr(path.c_str(), kXattrName, text, size, 0)
                                : ::lsetxattr(path.c_str(), kXattrName, text, size, 0);
  if (done != 0) return lastError();
  return Status::ok();
}

}  // namespace drivemend::posix
