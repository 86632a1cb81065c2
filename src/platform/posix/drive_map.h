#pragma once
// Which letter is which folder: the drive table when one is given, else the
// mounted removable volumes, lettered from D: on.

#include <map>
#include <string>
#include <vector>

#include "drive_table.h"

namespace drivemend::posix {

class DriveMap {
 public:
  DriveMap(std::string mountInfoPath, std::string sysfsRoot);

  void useTable(std::vector<MappedDrive> drives);
  void useMountedVolumes();
  // Re-reads the mounted volumes (a table does not change by itself).
  void refresh();

  // In letter order.
  const std::vector<MappedDrive>& drives() const { return m_drives; }
  // Null for a letter that is no drive; either case.
  const MappedDrive* find(char letter) const;

 private:
  std::string m_mountInfoPath;
  std::string m_sysfsRoot;
  bool m_fromTable = false;
  std::vector<MappedDrive> m_drives;
  // A volume keeps its letter while it stays mounted, so that plugging in a
  // second stick does not move the first one to another letter.
  std::map<std::string, char> m_letters;
};

}  // namespace drivemend::posix
