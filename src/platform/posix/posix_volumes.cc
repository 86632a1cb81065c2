#include "posix_volumes.h"

#include <sys/statvfs.h>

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
  // Only a drive's root answers; the type stays known while the drive is
  // not ready, as an empty card reader still is a removable drive.
  if (rootPath.size() != 3 || rootPath[1] != ':' || rootPath[2] != '\\') return drive_type::NoRootDir;
  const MappedDrive* drive = m_drives.find(rootPath[0]);
  return drive ? drive->type : drive_type::NoRootDir;
}

Result<DiskSpace> PosixVolumes::diskSpace(const std::string& drive) {
  const bool form = (drive.size() == 2 || (drive.size() == 3 && drive[2] == '\\')) && drive[1] == ':';
  const MappedDrive* mapped = form ? m_drives.find(drive[0]) : nullptr;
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
