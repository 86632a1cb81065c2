#pragma once
// A temporary folder mapped as a drive of a fresh POSIX platform, with
// helpers to reach the extended attributes behind the platform's back.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"

namespace drivemend::test {

// One drive table entry: "E=/tmp/x,removable" (with ",LABEL" when given).
std::string driveTableEntry(char letter, const std::filesystem::path& folder, const std::string& type = "removable",
                            const std::string& label = "");

class PosixDrive {
 public:
  // The folder "drive" of a temporary folder becomes drive E: (removable);
  // "home" is the program folder.
  explicit PosixDrive(const std::string& codePage = "windows-1256");

  HostPlatform& posix() { return *m_platform; }
  Platform platform() { return m_platform->platform(); }
  FileSystem& fs() { return m_platform->platform().fs; }

  const TempDir& temp() const { return m_temp; }
  // The host path of a name below the drive's folder ("" for the folder).
  std::filesystem::path host(const std::string& relative = "") const;
  std::filesystem::path homeFolder() const { return m_temp.path() / "home"; }
  // Creates a file (and its folders) on the drive.
  std::filesystem::path file(const std::string& relative, const std::string& content = "") const;
  std::filesystem::path folder(const std::string& relative) const;

 private:
  TempDir m_temp;
  std::unique_ptr<HostPlatform> m_platform;
};

// user.DOSATTRIB of an entry itself (never a link's target), or nothing.
std::optional<std::string> dosAttribValue(const std::filesystem::path& path);
bool setDosAttribValue(const std::filesystem::path& path, const std::string& value);
// chattr +i / -i; false where the file system has no such flag.
bool setImmutable(const std::filesystem::path& path, bool immutable);
// True when the folder's file system keeps user extended attributes.
bool userXattrsWork(const std::filesystem::path& folder);

}  // namespace drivemend::test
