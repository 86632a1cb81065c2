#include "drivemend/platform/drive_arrivals.h"

#include <algorithm>
#include <cctype>

namespace drivemend {

namespace {

bool followed(int type) { return type == drive_type::Removable || type == drive_type::Fixed; }

bool sameDrive(const SeenDrive& a, const SeenDrive& b) { return a.letter == b.letter && a.identity == b.identity; }

bool contains(const std::vector<SeenDrive>& drives, const SeenDrive& drive) {
  return std::any_of(drives.begin(), drives.end(), [&](const SeenDrive& d) { return sameDrive(d, drive); });
}

}  // namespace

std::string driveIdentity(const std::string& serial, const std::string& label, std::uint64_t size) {
  if (!serial.empty()) return "serial:" + serial;
  return "label:" + label + ":size:" + std::to_string(size);
}

std::vector<SeenDrive> DriveArrivals::current() {
  std::vector<SeenDrive> drives;
  for (const std::string& entry : m_volumes.driveEntries()) {
    if (entry.size() < 2 || entry[1] != ':') continue;
    SeenDrive drive;
    drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(entry[0])));
    const std::string letterColon = std::string(1, drive.letter) + ":";
    drive.type = m_volumes.driveType(letterColon + "\\");
    if (!followed(drive.type)) continue;
    // A drive that cannot say who it is has no medium yet (an empty card
    // reader): it arrives when it can.
    const Result<VolumeIdentity> identity = m_volumes.volumeIdentity(letterColon);
    if (!identity) continue;
    drive.label = identity->label;
    drive.fileSystem = identity->fileSystem;
    drive.serial = identity->serial;
    if (const Result<DiskSpace> space = m_volumes.diskSpace(letterColon)) drive.size = space->total;
    drive.identity = driveIdentity(drive.serial, drive.label, drive.size);
    drives.push_back(std::move(drive));
  }
  return drives;
}

void DriveArrivals::start() { m_known = current(); }

std::vector<DriveEvent> DriveArrivals::look() {
  std::vector<SeenDrive> now = current();
  std::vector<DriveEvent> events;
  for (const SeenDrive& drive : m_known) {
    if (!contains(now, drive)) events.push_back({DriveEvent::Kind::Left, drive});
  }
  for (const SeenDrive& drive : now) {
    if (!contains(m_known, drive)) events.push_back({DriveEvent::Kind::Arrived, drive});
  }
  m_known = std::move(now);
  return events;
}

bool DriveArrivals::stillThere(const SeenDrive& drive) { return contains(current(), drive); }

bool DriveArrivals::rootListable(const SeenDrive& drive) {
  return static_cast<bool>(m_fs.listEntries(std::string(1, drive.letter) + ":\\"));
}

}  // namespace drivemend
