#pragma once
// What a folder holds, read from the kernel: its entries in name order
// (nameOrderLess), without "." and "..". The folder cache keeps these
// listings of a drive's folders for a moment; this is where they are read.

#include <string>
#include <vector>

#include "drivemend/platform/result.h"
#include "location.h"
#include "unique_fd.h"

namespace drivemend::posix {

// An entry of a folder as listed: its name, and its kind when the file
// system tells it in the listing (DT_DIR, DT_REG, ...; DT_UNKNOWN when not).
struct ListedEntry {
  std::string name;
  unsigned char type = 0;
};
// In name order.
using Listed = std::vector<ListedEntry>;

// An open folder from a location naming one, for reading its entries. A
// folder on another mount is refused.
Result<UniqueFd> openFolder(const Location& folder);
// The entries of a folder open for reading (not an O_PATH descriptor). The
// descriptor stays open.
Listed listEntries(int readableDirFd);
// The same of a folder open in any way (an O_PATH descriptor too).
Listed folderEntries(int dirFd);
// The names in a folder, in name order, without "." and "..".
std::vector<std::string> folderNames(int dirFd);

}  // namespace drivemend::posix
