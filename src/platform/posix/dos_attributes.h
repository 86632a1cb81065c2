#pragma once
// The Windows attribute bits of an entry. On FAT and exFAT volumes they are
// the volume's own, through the FAT attribute ioctls; elsewhere they live in
// the "user.DOSATTRIB" extended attribute, where Samba and Wine keep them.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drivemend/platform/result.h"

namespace drivemend::posix {

// The bits the program reads and writes: read-only, hidden, system,
// directory, archive.
inline constexpr std::uint32_t kKnownAttributes = 0x37;

// The attributes of the entry name in dirFd ("" for dirFd itself); st is
// the entry's own lstat. A folder always carries 16.
Result<std::uint32_t> readDosAttributes(int dirFd, const std::string& name, const struct stat& st);
// Replaces the bits 1, 2, 4 and 32; 16 follows the entry's kind.
Status writeDosAttributes(int dirFd, const std::string& name, const struct stat& st, std::uint32_t attributes);

// The attribute bits in a user.DOSATTRIB value, in every form Samba has
// written: the hex text ("0x20") alone, or the hex text followed by the
// NDR-encoded xattr_DOSATTRIB of versions 1 to 5. Nothing for a value that
// is neither.
std::optional<std::uint32_t> parseDosAttrib(std::string_view blob);

}  // namespace drivemend::posix
