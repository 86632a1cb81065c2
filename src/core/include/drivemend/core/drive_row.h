#pragma once
// What one drive contributes to the drive panel: its row text, its icon and
// its size text.

#include <cstdint>
#include <string>

#include "drivemend/platform/volumes.h"

namespace drivemend {

enum class DriveIcon {
  None,
  HardDisk,   // Image1
  CdDrive,    // Image2
  Removable,  // Image3
};

struct DriveRow {
  std::string text;
  DriveIcon icon = DriveIcon::None;
  std::string sizeText;

  friend bool operator==(const DriveRow&, const DriveRow&) = default;
};

// One entry of the drive list ("e:" or "c: [LABEL]") turned into its row.
// Asks the drive type once, for the whole entry followed by "\", and the
// free space at most once (never for A: and B:, which would spin up a
// floppy drive).
DriveRow MakeDriveRow(Volumes& volumes, const std::string& entry, char decimalSeparator);

// The size column's text for a total byte count, "702  MB" or "003.722  GB".
// The scale is the first release's own: a shown gigabyte is 1,050,000,000
// bytes, cut down to whole thousandths.
std::string DriveSizeText(std::uint64_t totalBytes, char decimalSeparator);

}  // namespace drivemend
