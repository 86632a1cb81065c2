#pragma once
// A drive of Wine's mount manager and a platform made by the factory, for
// the tests of the Win32 backend.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "drivemend/platform/host_platform.h"
#include "temp_dir.h"
#include "wine_drive.h"

namespace drivemend::test {

class Win32DriveTest : public ::testing::Test {
 protected:
  Win32DriveTest() : drive('E', WineDrive::Type::Removable) {
    PlatformOptions options;
    options.home = home.path().string();
    HostPlatformOrError made = HostPlatform::create(options);
    if (!made) throw std::runtime_error("platform: " + made.error);
    host = std::move(made.platform);
  }

  FileSystem& fs() { return host->platform().fs; }
  Volumes& volumes() { return host->platform().volumes; }
  Environment& env() { return host->platform().env; }

  // The Windows path of a name below the drive's folder, behind the
  // program's back.
  std::filesystem::path hostPath(const std::string& relative) const {
    return std::filesystem::path(drive.folder()) / std::filesystem::u8path(relative);
  }
  void makeFile(const std::string& relative, const std::string& content = "x") const {
    const std::filesystem::path p = hostPath(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  void makeFolder(const std::string& relative) const { std::filesystem::create_directories(hostPath(relative)); }
  bool exists(const std::string& relative) const { return std::filesystem::exists(hostPath(relative)); }
  DWORD windowsAttributes(const std::string& relative) const {
    return ::GetFileAttributesW(hostPath(relative).c_str());
  }

  TempDir home;
  WineDrive drive;
  std::unique_ptr<HostPlatform> host;
};

}  // namespace drivemend::test
