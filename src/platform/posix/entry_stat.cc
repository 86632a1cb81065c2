#include "entry_stat.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace drivemend::posix {

namespace {

// Newer than the C library's headers: a mount id that is never reused, so
// that what is learnt about one mounted file system cannot be taken for
// the next one mounted after it.
#ifndef STATX_MNT_ID_UNIQUE
constexpr unsigned kMountIdUnique = 0x4000U;
#else
constexpr unsigned kMountIdUnique = STATX_MNT_ID_UNIQUE;
#endif

timespec timeOf(const statx_timestamp& t) {
  timespec out{};
  out.tv_sec = t.tv_sec;
  out.tv_nsec = t.tv_nsec;
  return out;
}

}  // namespace

bool statEntry(int dirFd, const std::string& name, EntryStat& out) {
  out = EntryStat{};
  const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (name.empty() ? AT_EMPTY_PATH : 0);
  struct statx sx {};
  if (::statx(dirFd, name.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID | kMountIdUnique, &sx) != 0) {
    if (errno != ENOSYS) return false;
    // A kernel without statx: the status alone, and no mount ids.
    if (::fstatat(dirFd, name.c_str(), &out.st, flags) != 0) return false;
    out.mount.dev = out.st.st_dev;
    return true;
  }
  struct stat& st = out.st;
  st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
  st.st_ino = sx.stx_ino;
  st.st_mode = sx.stx_mode;
  st.st_nlink = sx.stx_nlink;
  st.st_uid = sx.stx_uid;
  st.st_gid = sx.stx_gid;
  st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
  st.st_size = static_cast<off_t>(sx.stx_size);
  st.st_blksize = static_cast<blksize_t>(sx.stx_blksize);
  st.st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
  st.st_atim = timeOf(sx.stx_atime);
  st.st_mtim = timeOf(sx.stx_mtime);
  st.st_ctim = timeOf(sx.stx_ctime);
  out.mount.dev = st.st_dev;
  if (sx.stx_mask & STATX_BTIME) out.birth = timeOf(sx.stx_btime);
  if (sx.stx_mask & (STATX_MNT_ID | kMountIdUnique)) {
    out.mount.id = sx.stx_mnt_id;
    out.mount.known = true;
    out.mount.unique = (sx.stx_mask & kMountIdUnique) != 0;
  }
  return true;
}

bool onOtherMount(const EntryStat& entry, const MountTag& drive) {
  if (entry.mount.known && drive.known) return entry.mount.id != drive.id;
  // Files of some stacked file systems report their lower layer's device;
  // a folder on another device is the one sign left of a mount point.
  return S_ISDIR(entry.st.st_mode) && entry.mount.dev != drive.dev;
}

}  // namespace drivemend::posix
