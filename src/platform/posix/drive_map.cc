/*
 * Keeps the list of lettered drives and looks folders up by letter. The list comes either from a
 * table handed in or from a scan of mounted volumes, and m_fromTable decides which: with a table,
 * refresh returns at once. A scan rebuilds both the list and the letters remembered by volume key.
 * Until one of these has filled it, find returns null.
 */
#include "drive_map.h"

#include <algorithm>
#include <set>

#include "mounted_volumes.h"

namespace drivemend::posix {

DriveMap::DriveMap(std::string mountInfoPath, std::string sysfsRoot)
    : m_mountInfoPath(std::move(mountInfoPath)), m_sysfsRoot(std::move(sysfsRoot)) {}

void DriveMap::useTable(std::vector<MappedDrive> drives) {
  m_fromTable = true;
  m_drives = std::move(drives);
  m_letters.clear();
}

void DriveMap::useMountedVolumes() {
  m_fromTable = false;
  m_drives.clear();
  refresh();
}

void DriveMap::refresh() {
  if (m_fromTable) return;
  const std::vector<MountedVolume> volumes = scanMountedVolumes(m_mountInfoPath, m_sysfsRoot);

  std::map<std::string, char> kept;
  std::set<char> taken;
  // Known volumes claim their old letters before new ones are given out. With D and E in use,
  // pulling D and adding another volume leaves E alone and gives the newcomer D.
  for (const MountedVolume& volume : volumes) {
    auto it = m_letters.find(volume.key);
    if (it != m_letters.end()) {
      kept.emplace(volume.key, it->second);
      taken.insert(it->second);
    }
  }
  std::vector<MappedDrive> drives;
  for (const MountedVolume& volume : volumes) {
    char letter = 0;
    if (auto it = kept.find(volume.key); it != kept.end()) {
      letter = it->second;
    } else {
      for (char c = 'D'; c <= 'Z'; ++c) {
        if (!taken.count(c)) {
          letter = c;
          break;
        }
      }
      if (!letter) continue;  // more volumes than letters
      kept.emplace(volume.key, letter);
      taken.insert(letter);
    }
    drives.push_back(MappedDrive{letter, volume.mountPoint, volume.type, volume.label});
  }
  std::sort(drives.begin(), drives.end(), [](const MappedDrive& a, const MappedDrive& b) { return a.letter < b.letter; });
  m_drives = std::move(drives);
  m_letters = std::move(kept);
}

// The pointer is into m_drives, so the next refresh or change of source invalidates it.
const MappedDrive* DriveMap::find(char letter) const {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const MappedDrive& drive : m_drives) {
    if (drive.letter == letter) return &drive;
  }
  return nullptr;
}

}  // namespace drivemend::posix
