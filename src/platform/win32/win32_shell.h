#pragma once
// "Explorer PATH": the folder of a drive opened in Explorer (ShellExecuteW),
// and nothing else: never a file, never anything outside the drives.

#include <string>

#include "drivemend/platform/shell.h"
#include "win32_resolver.h"

namespace drivemend::win32 {

class Win32Shell final : public Shell {
 public:
  explicit Win32Shell(const Resolver& resolver) : m_resolver(resolver) {}

  Status start(const std::string& commandLine) override;

  // The folder the command line opens, as Windows names it ("E:\Photos",
  // the names as stored); only folders of drives.
  Result<std::string> explorerTarget(const std::string& commandLine) const;

 private:
  const Resolver& m_resolver;
};

}  // namespace drivemend::win32
