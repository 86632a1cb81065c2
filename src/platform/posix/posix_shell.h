#pragma once
// "Explorer PATH" on a desktop without Explorer: the drive folder opened
// with the desktop's file manager through xdg-open.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drive_map.h"
#include "drivemend/platform/shell.h"
#include "path_resolver.h"

namespace drivemend::posix {

class PosixShell final : public Shell {
 public:
  PosixShell(const PathResolver& resolver, const DriveMap& drives) : m_resolver(resolver), m_drives(drives) {}
  ~PosixShell() override;

  Status start(const std::string& commandLine) override;

  // The host folder the command line opens; only folders of drives.
  Result<std::string> explorerTarget(const std::string& commandLine) const;

 private:
  void reapFinished();

  const PathResolver& m_resolver;
  const DriveMap& m_drives;
  std::vector<pid_t> m_children;
};

// Where a program is found along a PATH value: the first absolute entry
// holding a regular file of that name that may be run. Empty and relative
// entries are passed over: they name the working directory, which may well
// be the stick being repaired.
std::optional<std::string> findProgram(const std::string& name, std::string_view searchPath);

}  // namespace drivemend::posix
