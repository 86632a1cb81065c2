#pragma once
// The machine's drives as the drive list shows them.

#include <cstdint>
#include <string>
#include <vector>

#include "drivemend/platform/result.h"

namespace drivemend {

// Drive type codes of the drive-type query.
namespace drive_type {
inline constexpr int Unknown = 0;
inline constexpr int NoRootDir = 1;
inline constexpr int Removable = 2;
inline constexpr int Fixed = 3;
inline constexpr int Remote = 4;
inline constexpr int CdRom = 5;
inline constexpr int RamDisk = 6;
}  // namespace drive_type

struct DiskSpace {
  std::uint64_t freeToCaller = 0;
  std::uint64_t total = 0;
  std::uint64_t totalFree = 0;
};

// Who a drive is, to tell the stick a journal was written on from another
// one that got the same letter.
struct VolumeIdentity {
  std::string serial;      // the file system's serial or UUID as text, "" when unknown
  std::string label;       // "" when none
  std::string fileSystem;  // "FAT32", "exFAT", "NTFS", ... ("" when unknown)
};

class Volumes {
 public:
  virtual ~Volumes() = default;

  // Re-reads the machine's drives and returns the drive list entries in
  // letter order: "e:" for a removable drive, "c: [LABEL]" for a labelled
  // fixed drive.
  virtual std::vector<std::string> driveEntries() = 0;

  // The drive-type query: only a text that is exactly a drive root ("e:\")
  // answers that drive's type; anything else answers NoRootDir.
  virtual int driveType(const std::string& rootPath) = 0;

  // The free-space query for a drive letter and colon ("E:").
  virtual Result<DiskSpace> diskSpace(const std::string& drive) = 0;

  // The identity of the drive of a letter and colon ("E:").
  virtual Result<VolumeIdentity> volumeIdentity(const std::string& drive) = 0;
};

}  // namespace drivemend
