// The Windows platform: the services on the wide-character API, made by
// the one factory of the platform library.

#include <windows.h>

#include "../host_environment.h"
#include "drivemend/platform/host_platform.h"
#include "win32_code_page.h"
#include "win32_environment.h"
#include "win32_file_system.h"
#include "win32_resolver.h"
#include "win32_shell.h"
#include "win32_volumes.h"

namespace drivemend {

namespace {

class Win32Platform final : public HostPlatform {
 public:
  Win32Platform(unsigned codePage, std::string programFolder)
      : m_codePage(codePage),
        m_resolver(m_codePage, programFolder),
        m_fs(m_resolver),
        m_shell(m_resolver),
        m_env(std::move(programFolder), win32::userDecimalSeparator(), m_codePage,
              &win32::localSecondsSinceMidnight) {}

  Platform platform() override { return Platform{m_fs, m_volumes, m_shell, m_env}; }
  std::string setDriveTable(const std::string&) override { return kNoDriveTable; }
  void useMountedVolumes() override {}
  Result<std::string> explorerTarget(const std::string& commandLine) override {
    return m_shell.explorerTarget(commandLine);
  }
  void setClock(std::function<double()> clock) override { m_env.setClock(std::move(clock)); }
  void setRandomSource(std::function<double()> source) override { m_env.setRandomSource(std::move(source)); }

  static constexpr const char* kNoDriveTable =
      "a drive table maps folders to drive letters on Linux only; on Windows the drives are the system's own";

 private:
  win32::Win32CodePage m_codePage;
  win32::Resolver m_resolver;
  win32::Win32FileSystem m_fs;
  win32::Win32Volumes m_volumes;
  win32::Win32Shell m_shell;
  HostEnvironment m_env;
};

}  // namespace

HostPlatformOrError HostPlatform::create(const PlatformOptions& options) {
  HostPlatformOrError result;
  // The Linux facilities: refused when asked for, rather than ignored, so
  // that nobody scans another drive than the one they meant.
  if (options.driveTable && !options.driveTable->empty()) {
    result.error = Win32Platform::kNoDriveTable;
    return result;
  }
  const unsigned codePage = ::GetACP();
  win32::Win32CodePage page(codePage);
  if (options.codePage && *options.codePage != page.name()) {
    result.error = "the code page is the system's on Windows (" + page.name() + "); '" + *options.codePage +
                   "' cannot be chosen";
    return result;
  }
  win32::ProgramFolderChoice folder = win32::chooseProgramFolder(options.home.value_or(""));
  if (!folder.error.empty()) {
    result.error = folder.error;
    return result;
  }
  result.platform = std::make_unique<Win32Platform>(codePage, std::move(folder.folder));
  return result;
}

}  // namespace drivemend
