#pragma once
// Drive letters mapped to host folders, as the table in DRIVEMEND_DRIVES
// (or the CLI's option) writes them: "E=/media/stick;F=/srv/disk,fixed,DATA".

#include <string>
#include <string_view>
#include <vector>

namespace drivemend::posix {

struct MappedDrive {
  char letter = 'A';   // upper case
  std::string folder;  // absolute host folder
  int type = 2;        // a drive_type code
  std::string label;
};

struct ParsedDriveTable {
  std::vector<MappedDrive> drives;  // in letter order
  std::string error;              // "" when the table is good
};

// Entries are separated by ";", each LETTER=FOLDER[,TYPE[,LABEL]]. Empty
// entries are skipped; any other fault names its entry.
ParsedDriveTable parseDriveTable(std::string_view text);

}  // namespace drivemend::posix
