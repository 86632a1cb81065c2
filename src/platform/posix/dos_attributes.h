#pragma once
// The Windows attribute bits of an entry, kept where the entry's file
// system keeps them:
//  - FAT and exFAT through the kernel's FAT attribute ioctls;
//  - NTFS (ntfs-3g and the kernel's ntfs3) in its own attribute word,
//    exposed as the "system.ntfs_attrib_be" / "system.ntfs_attrib"
//    extended attributes;
//  - elsewhere in the "user.DOSATTRIB" extended attribute, where Samba and
//    Wine keep them;
//  - and nowhere at all on a file system that has none of these (FAT and
//    exFAT through FUSE, an exFAT driver without the ioctls, ramfs). There
//    an entry has no attributes but its kind, and setting them has nothing
//    to do: nothing can hide an entry there, and nothing is left to show.
// Which of these a file system offers is found once per mounted file
// system.

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/result.h"
#include "entry_stat.h"
#include "unique_fd.h"
#include "xattrs_ahead.h"

namespace drivemend::posix {

// The bits the program reads and writes: read-only, hidden, system,
// directory, archive.
inline constexpr std::uint32_t kKnownAttributes = 0x37;

enum class AttributeStore {
  FatIoctl,
  NtfsWordBigEndian,
  NtfsWordNative,
  DosAttrib,
  None,
};

class DosAttributes {
 public:
  // The attributes of the entry name in dirFd ("" for dirFd itself); st is
  // the entry's own status, mount the mount of dirFd. A folder always
  // carries 16.
  Result<std::uint32_t> read(int dirFd, const std::string& name, const struct stat& st, const MountTag& mount);
  // Replaces the bits 1, 2, 4 and 32; 16 follows the entry's kind. Success
  // with nothing done where the file system keeps no attributes; a failure
  // where the entry refuses the change.
  Status write(int dirFd, const std::string& name, const struct stat& st, const MountTag& mount,
               std::uint32_t attributes);
  // write, where the entry does not have those bits already; known: what
  // the program last saw them be, if it knows. wrote tells whether anything
  // was written, now the bits the entry has after it where that is certain
  // (a FAT entry's are read again: the kernel may keep less).
  Status update(int dirFd, const std::string& name, const struct stat& st, const MountTag& mount,
                std::uint32_t attributes, std::optional<std::uint32_t> known, bool& wrote,
                std::optional<std::uint32_t>& now);

  // How the file system of dirFd keeps attributes (found out now, or known
  // from before).
  Result<AttributeStore> storeOf(int dirFd, const MountTag& mount);

  // The attributes of names in folder, where they are kept in an extended
  // attribute, read ahead on another thread for the reads that follow (see
  // XattrsAhead); the folder's mount is mount.
  void readAhead(std::shared_ptr<UniqueFd> folder, const MountTag& mount, std::vector<std::string> names);
  // Nothing read ahead answers any longer (a tick ends or begins).
  void stopAhead() { m_ahead.stop(); }
  // The program changed the entry name ("": any entry): what was read
  // ahead of it no longer answers.
  void forgetAhead(const std::string& name) { m_ahead.forget(name); }

 private:
  void remember(const MountTag& mount, AttributeStore store);
  // getxattr of the entry, answered by what was read ahead where it can.
  ssize_t readXattr(int dirFd, const std::string& name, const char* key, void* buffer, std::size_t size);
  // errno tells why when it fails.
  Result<std::uint32_t> readNtfsWord(int dirFd, const std::string& name, AttributeStore store);

  // By mount id, only where the kernel's ids are never reused: another
  // stick mounted later may get an old one's device numbers.
  std::map<std::uint64_t, AttributeStore> m_stores;
  XattrsAhead m_ahead;
};

// The attribute bits in a user.DOSATTRIB value, in every form Samba has
// written: the hex text ("0x20") alone, or the hex text followed by the
// NDR-encoded xattr_DOSATTRIB of versions 1 to 5. Nothing for a value that
// is neither.
std::optional<std::uint32_t> parseDosAttrib(std::string_view blob);

}  // namespace drivemend::posix
