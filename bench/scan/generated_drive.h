#pragma once
// Drives made the way the malware leaves them, at the sizes the scan
// benchmarks measure, and the program folder with a virus list of a given
// length. Everything is written with plain system calls so that making a
// drive costs the same whatever state the program under test is in.

#include <string>
#include <utility>
#include <vector>

namespace drivemend::bench {

struct DriveShape {
  int folders = 0;          // first-level folders, hidden and system
  int filesPerFolder = 0;   // hidden and system files in each of them
  int rootShortcuts = 0;    // "NAME.lnk" files in the root
  int rootFiles = 0;        // hidden user files in the root
  int tempDepth = 0;        // TEMP\a\a\... this many folders deep (0: no TEMP)
};

// Where hidden and system are written: as the program keeps them on each
// kind of file system (see the platform's dos_attributes.h).
enum class Marking {
  DosAttrib,  // user.DOSATTRIB, a local disk
  NtfsWord,   // system.ntfs_attrib_be, NTFS through ntfs-3g
  None,       // nowhere: exFAT through exfat-fuse keeps no attributes
};

// Empties host (links are removed, never followed) and builds the shape
// inside it. Returns false with a reason on any failure.
bool makeDrive(const std::string& host, const DriveShape& shape, std::string& error);
// Builds the shape in host, an empty folder that stays (a mounted file
// system's root).
bool fillDrive(const std::string& host, const DriveShape& shape, Marking marking, std::string& error);

// Writes host/VS/VS.exe with `entries` entries (none of which matches a
// generated file, so the list is searched in full for every name).
bool makeProgramFolder(const std::string& host, int entries, std::string& error);

// Removes a folder and everything below it, iteratively.
bool removeAll(const std::string& host, std::string& error);

// Empties the folder open as fd (which it closes), however deep, holding
// one descriptor at a time and never following a link.
bool emptyFolder(int fd, std::string& error);

// The entries of an open folder with their kinds, without "." and "..".
std::vector<std::pair<std::string, unsigned char>> entriesOf(int dirFd);

// A snapshot of every entry below host: relative path, kind, size and
// user.DOSATTRIB, one per line in name order, for "same result" checks.
std::string snapshot(const std::string& host);

}  // namespace drivemend::bench
