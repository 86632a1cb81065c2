#pragma once
// A machine for tests: drives that are temporary folders mapped through the
// drive table, a program folder of its own, a fixed clock and chance, and
// helpers that build drives made to look infected.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"
#ifdef _WIN32
#include "wine_drive.h"
#endif

namespace drivemend::test {

struct DriveSpec {
  // ready false: the table names a folder that does not exist.
  DriveSpec(char l = 'E', std::string t = "removable", std::string lab = "", bool r = true)
      : letter(l), type(std::move(t)), label(std::move(lab)), ready(r) {}
  char letter;
  std::string type;
  std::string label;
  bool ready;
};

#ifdef _WIN32
// The system's drives narrowed to the machine's letters: Wine's own C:
// (its prefix) and Z: (the whole Unix tree) must never be where a test's
// window selects a drive and scans.
class MachineVolumes final : public Volumes {
 public:
  MachineVolumes(Volumes& system, const std::vector<DriveSpec>& drives) : m_system(system), m_drives(drives) {}
  std::vector<std::string> driveEntries() override;
  int driveType(const std::string& rootPath) override;
  Result<DiskSpace> diskSpace(const std::string& drive) override;
  Result<VolumeIdentity> volumeIdentity(const std::string& drive) override;

 private:
  bool ours(const std::string& path) const;
  Volumes& m_system;
  const std::vector<DriveSpec>& m_drives;
};
#endif

class TestMachine {
 public:
  explicit TestMachine(std::vector<DriveSpec> drives = {DriveSpec{}});

  Platform platform() { return m_services; }
  HostPlatform& host() { return *m_host; }
  FileSystem& fs() { return m_services.fs; }

  // Maps the drives anew, as if drives were plugged in or pulled out.
  void setDrives(std::vector<DriveSpec> drives);

  // The host folder behind a drive letter, and the program folder.
  std::filesystem::path folder(char letter) const;
  std::filesystem::path home() const { return m_home.path(); }
  // The windows path of something on a drive: path('E', "a\\b") = "E:\a\b".
  static std::string path(char letter, const std::string& relative);

  // Build a drive. Attributes go through the platform, as the program sees
  // them. Relative paths use "/" or "\".
  void file(char letter, const std::string& relative, const std::string& content = "x",
            std::uint32_t attributes = 0);
  void folder(char letter, const std::string& relative, std::uint32_t attributes = 0);
  void link(char letter, const std::string& relative, const std::filesystem::path& target);

  bool exists(char letter, const std::string& relative) const;
  bool isFolder(char letter, const std::string& relative) const;
  std::uint32_t attributes(char letter, const std::string& relative);
  std::string read(char letter, const std::string& relative) const;

 private:
  std::filesystem::path hostPath(char letter, const std::string& relative) const;
  std::string table() const;
  // Makes the drives' folders (and on Windows their letters).
  void mapDrives();

  TempDir m_root;
  TempDir m_home;
  std::vector<DriveSpec> m_drives;
#ifdef _WIN32
  // On Windows the drives are letters of Wine's mount manager.
  std::vector<std::unique_ptr<WineDrive>> m_letters;
#endif

  std::unique_ptr<HostPlatform> m_host;
  // What the tests see of the drives (on Windows, only the machine's own).
  std::unique_ptr<Volumes> m_volumes;
  Platform m_services;
};

// Runs a test in a working directory of its own (the maintainer marker is
// looked up there) and goes back afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir);
  ~WorkingDirectory();

 private:
  std::filesystem::path m_previous;
};

}  // namespace drivemend::test
