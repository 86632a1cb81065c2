#pragma once
// The platform services on Linux and other POSIX systems: Windows drive
// letters emulated over folders, attributes kept where Samba and Wine keep
// them, names seen through an iconv code page, Explorer mapped to xdg-open.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drivemend/platform/host_platform.h"
#include "drivemend/platform/platform.h"
#include "drivemend/platform/result.h"

namespace drivemend {

// The options of the POSIX backend are the factory's own.
using PosixOptions = PlatformOptions;

class PosixPlatform;

// A platform, or the message that says why none could be made.
struct PosixPlatformOrError {
  std::unique_ptr<PosixPlatform> platform;
  std::string error;
  explicit operator bool() const { return platform != nullptr; }
};

// Tests of the POSIX backend itself make it by name; everything else goes
// through HostPlatform::create.
class PosixPlatform final : public HostPlatform {
 public:
  static PosixPlatformOrError create(const PosixOptions& options);
  ~PosixPlatform() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  // The four services; they live as long as this object.
  Platform platform() override;

  // Replaces the drives by a table, as if drives were plugged in or pulled
  // out; the next drive list shows the change. Returns "" or the message
  // naming the bad entry (the drives then stay as they were).
  std::string setDriveTable(const std::string& table) override;
  // Goes back to the mounted removable volumes.
  void useMountedVolumes() override;

  // The host folder that "Explorer PATH" opens: PATH must name a folder of
  // a drive (or be a drive list entry such as "c: [DATA]").
  Result<std::string> explorerTarget(const std::string& commandLine) override;

  // Replace the sources of time and chance, for tests that need them fixed.
  void setClock(std::function<double()> secondsSinceMidnight) override;
  void setRandomSource(std::function<double()> random) override;

 private:
  struct Impl;
  explicit PosixPlatform(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace drivemend
