#pragma once
// Which drives came and went between two looks at the drive list, told by
// who each drive is (its serial, or its label and size), never by its
// letter alone: a stick pulled and another put in under the same letter
// is one leaving and one arriving. No system call of its own: it asks the
// platform's Volumes and FileSystem, as the drive panel does.

#include <cstdint>
#include <string>
#include <vector>

#include "drivemend/platform/file_system.h"
#include "drivemend/platform/volumes.h"

namespace drivemend {

struct SeenDrive {
  char letter = 0;  // upper case
  int type = drive_type::Unknown;
  std::string label;
  std::string fileSystem;
  std::string serial;
  std::uint64_t size = 0;  // bytes; 0 when the drive did not say
  // "serial:1234-ABCD", or "label:NAME:size:N" when there is no serial.
  std::string identity;
};

struct DriveEvent {
  enum class Kind { Arrived, Left };
  Kind kind;
  SeenDrive drive;
};

// The identity text of a drive (see SeenDrive::identity).
std::string driveIdentity(const std::string& serial, const std::string& label, std::uint64_t size);

class DriveArrivals {
 public:
  DriveArrivals(Volumes& volumes, FileSystem& fs) : m_volumes(volumes), m_fs(fs) {}

  // Takes the drives there now as known: they are not reported as arriving.
  void start();

  // Looks at the drive list again and says what changed since the last
  // look, the drives that left first, then the arrivals in letter order.
  // Only removable and fixed drives are followed (a USB disk is a fixed
  // drive on Windows; a desktop mount under /media of a FUSE volume is one
  // on Linux); CD drives, network and RAM drives are not.
  std::vector<DriveEvent> look();

  // Whether the drive is still there under its letter with the same
  // identity (the drive list is looked at again; nothing is reported).
  bool stillThere(const SeenDrive& drive);

  // Whether the drive's root can be listed now.
  bool rootListable(const SeenDrive& drive);

  const std::vector<SeenDrive>& known() const { return m_known; }

 private:
  std::vector<SeenDrive> current();

  Volumes& m_volumes;
  FileSystem& m_fs;
  std::vector<SeenDrive> m_known;
};

}  // namespace drivemend
