#pragma once
// The platform services on Linux and other POSIX systems: Windows drive
// letters emulated over folders, attributes kept where Samba and Wine keep
// them, names seen through an iconv code page, Explorer mapped to xdg-open.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drivemend/platform/platform.h"
#include "drivemend/platform/result.h"

namespace drivemend {

struct PosixOptions {
  // The drive table ("E=/path,removable;F=/srv/disk,fixed,DATA"). Unset:
  // the DRIVEMEND_DRIVES variable; when that is unset or empty too, the
  // mounted removable volumes get the letters.
  std::optional<std::string> driveTable;
  // The program folder. Unset: DRIVEMEND_HOME, then the executable's folder
  // when writable, then the user's data folder for drivemend.
  std::optional<std::string> home;
  // The code page's iconv name. Unset: DRIVEMEND_CODEPAGE, then windows-1256.
  std::optional<std::string> codePage;
  // Where the executable lives, when /proc/self/exe cannot tell (it is
  // asked first). argv0 is only used when executableFolder is empty.
  std::string executableFolder;
  std::string argv0;
  // Where mounted volumes are learnt from; tests point these at fixtures.
  std::string mountInfoPath = "/proc/self/mountinfo";
  std::string sysfsRoot = "/sys";
};

class PosixPlatform;

// A platform, or the message that says why none could be made.
struct PosixPlatformOrError {
  std::unique_ptr<PosixPlatform> platform;
  std::string error;
  explicit operator bool() const { return platform != nullptr; }
};

class PosixPlatform {
 public:
  static PosixPlatformOrError create(const PosixOptions& options);
  ~PosixPlatform();
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  // The four services; they live as long as this object.
  Platform platform();

  // Replaces the drives by a table, as if drives were plugged in or pulled
  // out; the next drive list shows the change. Returns "" or the message
  // naming the bad entry (the drives then stay as they were).
  std::string setDriveTable(const std::string& table);
  // Goes back to the mounted removable volumes.
  void useMountedVolumes();

  // The host folder that "Explorer PATH" opens: PATH must name a folder of
  // a drive (or be a drive list entry such as "c: [DATA]").
  Result<std::string> explorerTarget(const std::string& commandLine);

  // Replace the sources of time and chance, for tests that need them fixed.
  void setClock(std::function<double()> secondsSinceMidnight);
  void setRandomSource(std::function<double()> random);

 private:
  struct Impl;
  explicit PosixPlatform(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace drivemend
