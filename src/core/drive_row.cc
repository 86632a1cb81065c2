#include "drivemend/core/drive_row.h"

#include <string_view>

namespace drivemend {

namespace {

constexpr std::string_view kBlankLabel = "       ";  // seven blanks

// Division by 10000 rounded to the nearest whole number, halves to even:
// the first release did this step in floating point, whose rounding to a
// whole number is the banker's.
std::uint64_t roundedTenThousandths(std::uint64_t value) {
  const std::uint64_t quotient = value / 10000;
  const std::uint64_t remainder = value % 10000;
  if (remainder > 5000 || (remainder == 5000 && quotient % 2 == 1)) return quotient + 1;
  return quotient;
}

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string DriveSizeText(std::uint64_t totalBytes, char decimalSeparator) {
  // Whole numbers throughout, as 64-bit values: within the range the old
  // 32-bit steps could hold this gives the same numbers, beyond it it keeps
  // counting instead of overflowing.
  const std::uint64_t r1 = roundedTenThousandths(totalBytes);
  const std::uint64_t q1 = r1 / 21;
  // 10000 * q1 never exceeds totalBytes: q1 is at most (totalBytes / 10000
  // + 1) / 21, and q1 is 0 whenever totalBytes < 500.
  const std::uint64_t r2 = roundedTenThousandths(totalBytes - 10000 * q1);
  const std::uint64_t q = r2 / 100;

  if (q < 1000) return std::to_string(q) + "  MB";

  std::string text = std::to_string(q / 1000);
  if (const std::uint64_t thousandths = q % 1000; thousandths != 0) {
    std::string digits = std::to_string(thousandths + 1000).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += decimalSeparator;
    text += digits;
  }
  // Pads 1.904 and 476.29 to the width of 238.149 so the column lines up
  // for the usual sizes; other lengths are left alone.
  if (text.size() == 5) {
    text.insert(0, "00");
  } else if (text.size() == 6) {
    text.insert(0, "0");
  }
  return text + "  GB";
}

DriveRow MakeDriveRow(Volumes& volumes, const std::string& entry, char decimalSeparator) {
  const std::string labelPart = entry.size() > 2 ? entry.substr(2) : std::string();
  std::string label = std::string(kBlankLabel) + labelPart;
  std::string head = entry.substr(0, 2);
  for (char& c : head) c = asciiUpper(c);

  // The whole entry, label part included: a labelled entry thus names no
  // drive root and answers "no root directory", which is what gives a
  // labelled fixed drive the hard-disk icon.
  const int type = volumes.driveType(entry + "\\");

  std::uint64_t total = 0;
  if (head != "A:" && head != "B:") {
    const Result<DiskSpace> space = volumes.diskSpace(head);
    if (space.isOk()) total = space->total;
  }

  DriveIcon icon = DriveIcon::None;
  std::string_view defaultLabel;
  switch (type) {
    case drive_type::NoRootDir:
    case drive_type::Fixed:
      icon = DriveIcon::HardDisk;
      defaultLabel = "       Local Disk";
      break;
    case drive_type::Removable:
      icon = DriveIcon::Removable;
      defaultLabel = "       Removable Disk";
      break;
    case drive_type::Remote:
      icon = DriveIcon::HardDisk;
      defaultLabel = "       Removable Disk";
      break;
    case drive_type::CdRom:
      icon = DriveIcon::CdDrive;
      defaultLabel = "       CD Drive";
      break;
    default:
      break;
  }
  if (label == kBlankLabel && !defaultLabel.empty()) label = defaultLabel;

  DriveRow row;
  row.text = label + " (" + head + ")";
  row.icon = icon;
  row.sizeText = DriveSizeText(total, decimalSeparator);
  return row;
}

}  // namespace drivemend
