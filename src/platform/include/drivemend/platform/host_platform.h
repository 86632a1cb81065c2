#pragma once
// The platform of the machine the program runs on: the one way the
// executables and the tests get their services, whichever system they
// were built for. Each backend makes its own (POSIX: drive letters over
// folders; Win32: the system's own drives).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drivemend/platform/platform.h"
#include "drivemend/platform/result.h"

namespace drivemend {

struct PlatformOptions {
  // The drive table ("E=/path,removable;F=/srv/disk,fixed,DATA"). Unset:
  // the DRIVEMEND_DRIVES variable; when that is unset or empty too, the
  // mounted removable volumes get the letters. A Linux facility: on
  // Windows the drives are the system's own, and a table is refused.
  std::optional<std::string> driveTable;
  // The program folder. Unset: DRIVEMEND_HOME, then the executable's folder
  // when writable, then the user's data folder for drivemend.
  std::optional<std::string> home;
  // The code page's iconv name. Unset: DRIVEMEND_CODEPAGE, then
  // windows-1256. On Windows the code page is the system's (GetACP), and
  // naming another one is refused.
  std::optional<std::string> codePage;
  // Where the executable lives, when the system cannot tell (it is asked
  // first). argv0 is only used when executableFolder is empty.
  std::string executableFolder;
  std::string argv0;
  // Where mounted volumes are learnt from on Linux; tests point these at
  // fixtures. Not used on Windows.
  std::string mountInfoPath = "/proc/self/mountinfo";
  std::string sysfsRoot = "/sys";
  // Folders' listings and files' attributes are read ahead on threads of
  // their own (FileSystem::listAhead, a tick's listing) through FUSE only;
  // tests, whose drives are local folders, ask for it everywhere. Not used
  // on Windows.
  bool readAheadEverywhere = false;
};

class HostPlatform;

// A platform, or the message that says why none could be made.
struct HostPlatformOrError {
  std::unique_ptr<HostPlatform> platform;
  std::string error;
  explicit operator bool() const { return platform != nullptr; }
};

class HostPlatform {
 public:
  // Implemented once by each backend; the build picks the one of the
  // system it builds for.
  static HostPlatformOrError create(const PlatformOptions& options);

  virtual ~HostPlatform() = default;

  // The four services; they live as long as this object.
  virtual Platform platform() = 0;

  // Replaces the drives by a table, as if drives were plugged in or pulled
  // out; the next drive list shows the change. Returns "" or the message
  // naming the bad entry (the drives then stay as they were). Windows has
  // no table: the message says so.
  virtual std::string setDriveTable(const std::string& table) = 0;
  // Goes back to the machine's own drives.
  virtual void useMountedVolumes() = 0;

  // The folder that "Explorer PATH" opens, as the system names it: PATH
  // must name a folder of a drive (or be a drive list entry such as
  // "c: [DATA]").
  virtual Result<std::string> explorerTarget(const std::string& commandLine) = 0;

  // Replace the sources of time and chance, for tests that need them fixed.
  virtual void setClock(std::function<double()> secondsSinceMidnight) = 0;
  virtual void setRandomSource(std::function<double()> random) = 0;
};

}  // namespace drivemend
