// The drive table (DRIVEMEND_DRIVES, --drives) on any text. A table is
// either refused as a whole with a message that names its entry, or every
// drive it maps is one the program can stand on: a letter used once, an
// absolute folder that is never the machine's root, a label fit to show.
// A good table written out again maps the very same drives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "drive_table.h"
#include "drivemend/platform/utf8.h"
#include "drivemend/platform/volumes.h"
#include "fuzz_check.h"

namespace {

using drivemend::fuzz::check;
using drivemend::posix::MappedDrive;
using drivemend::posix::ParsedDriveTable;

const char* typeName(int type) {
  switch (type) {
    case drivemend::drive_type::Removable: return "removable";
    case drivemend::drive_type::Fixed: return "fixed";
    case drivemend::drive_type::CdRom: return "cdrom";
    case drivemend::drive_type::Remote: return "remote";
    case drivemend::drive_type::RamDisk: return "ramdisk";
    default: return nullptr;
  }
}

bool hasControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool sameDrives(const ParsedDriveTable& a, const ParsedDriveTable& b) {
  return a.drives.size() == b.drives.size() &&
         std::equal(a.drives.begin(), a.drives.end(), b.drives.begin(), [](const MappedDrive& x, const MappedDrive& y) {
           return x.letter == y.letter && x.folder == y.folder && x.type == y.type && x.label == y.label;
         });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedDriveTable table = drivemend::posix::parseDriveTable(text);
  if (!table.error.empty()) {
    check(table.drives.empty(), "a refused table maps no drive");
    check(table.error.rfind("drive table entry ", 0) == 0, "the message names the bad entry");
    return 0;
  }

  std::string written;
  char previous = 0;
  for (const MappedDrive& drive : table.drives) {
    check(drive.letter >= 'A' && drive.letter <= 'Z', "letters are upper-case A to Z");
    check(drive.letter > previous, "letters are sorted and used once");
    previous = drive.letter;
    check(!drive.folder.empty() && drive.folder.front() == '/', "folders are absolute");
    check(drive.folder != "/" && drive.folder.back() != '/', "the root is never a drive; no trailing slash");
    check(!hasControl(drive.folder) && !hasControl(drive.label), "no control characters");
    check(drivemend::isValidUtf8(drive.label), "labels are UTF-8");
    const char* type = typeName(drive.type);
    check(type != nullptr, "every drive has a type the table can name");
    // Blanks around a folder are the table's own; a folder that ends in one
    // is written with its closing slash, which keeps the blank inside.
    const bool blankEnd = drive.folder.back() == ' ' || drive.folder.back() == '\t';
    written += std::string(written.empty() ? "" : ";") + drive.letter + "=" + drive.folder + (blankEnd ? "/," : ",") + type;
    if (!drive.label.empty()) written += "," + drive.label;
  }
  check(sameDrives(drivemend::posix::parseDriveTable(written), table), "a good table written out maps the same drives");
  return 0;
}
