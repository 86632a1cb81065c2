#include "posix_volumes.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <cstdint>

namespace drivemend::posix {

std::string PosixVolumes::entryText(const MappedDrive& drive) {
  std::string text(1, static_cast<char>(drive.letter - 'A' + 'a'));
  text += ':';
  const bool showsLabel = drive.type != drive_type::Removable && drive.type != drive_type::CdRom;
  if (showsLabel && !drive.label.empty()) text += " [" + drive.label + "]";
  return text;
}

std::vector<std::string> PosixVolumes::driveEntries() {
  m_drives.refresh();
  std::vector<std::string> entries;
  for (const MappedDrive& drive : m_drives.drives()) entries.push_back(entryText(drive));
  return entries;
}

int PosixVolumes::driveType(const std::string& rootPath) {
  // Only a drive's root answers, as GetDriveTypeW's does; the type stays
  // known while the drive is not ready, as an empty card reader still is a
  // removable drive.
  if (rootPath.size() != 3 || rootPath[1] != ':' || rootPath[2] != '\\') return drive_type::NoRootDir;
  const MappedDrive* drive = m_drives.find(rootPath[0]);
  return drive ? drive->type : drive_type::NoRootDir;
}

namespace {

const MappedDrive* driveNamed(DriveMap& drives, const std::string& drive) {
  const bool form = (drive.size() == 2 || (drive.size() == 3 && drive[2] == '\\')) && drive[1] == ':';
  return form ? drives.find(drive[0]) : nullptr;
}

// The file systems a stick comes with, by the kernel's magic numbers. A
// FUSE driver's volume says nothing of what it serves.
std::string fileSystemName(std::uint64_t magic) {
  switch (magic) {
    case 0x4d44: return "FAT";
    case 0x2011BAB0: return "exFAT";
    case 0x5346544e: return "NTFS";
    case 0x7366746e: return "NTFS";
    default: return "";
  }
}

}  // namespace

Result<VolumeIdentity> PosixVolumes::volumeIdentity(const std::string& drive) {
  const MappedDrive* mapped = driveNamed(m_drives, drive);
  if (!mapped) return ErrorCode::PathNotFound;
  struct stat folder {};
  struct statfs fs {};
  if (::stat(mapped->folder.c_str(), &folder) != 0 || ::statfs(mapped->folder.c_str(), &fs) != 0) {
    return ErrorCode::DiskNotReady;
  }
  VolumeIdentity identity;
  identity.label = mapped->label;
  identity.fileSystem = fileSystemName(static_cast<std::uint64_t>(fs.f_type));
  // The serial as the system names its block device ("1234-ABCD" for a FAT
  // stick, as Windows shows it): the link whose device holds the drive.
  if (DIR* dir = ::opendir(byUuidFolder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      struct stat device {};
      if (::stat((byUuidFolder + "/" + name).c_str(), &device) == 0 && S_ISBLK(device.st_mode) &&
          device.st_rdev == folder.st_dev) {
        identity.serial = name;
        break;
      }
    }
    ::closedir(dir);
  }
  return identity;
}

Result<DiskSpace> PosixVolumes::diskSpace(const std::string& drive) {
  const MappedDrive* mapped = driveNamed(m_drives, drive);
  if (!mapped) return ErrorCode::PathNotFound;
  struct statvfs fs {};
  if (::statvfs(mapped->folder.c_str(), &fs) != 0) return ErrorCode::DiskNotReady;
  const std::uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  DiskSpace space;
  space.freeToCaller = static_cast<std::uint64_t>(fs.f_bavail) * unit;
  space.total = static_cast<std::uint64_t>(fs.f_blocks) * unit;
  space.totalFree = static_cast<std::uint64_t>(fs.f_bfree) * unit;
  return space;
}

}  // namespace drivemend::posix
