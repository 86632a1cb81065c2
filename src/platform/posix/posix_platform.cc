// The platform services on Linux and other POSIX systems: Windows drive
// letters emulated over folders, attributes kept where Samba and Wine keep
// them, names seen through an iconv code page, Explorer mapped to
// xdg-open. Made by the one factory of the platform library.

#include <cstdlib>

#include "../host_environment.h"
#include "drive_map.h"
#include "drivemend/platform/host_platform.h"
#include "folder_cache.h"
#include "iconv_code_page.h"
#include "path_resolver.h"
#include "posix_environment.h"
#include "posix_file_system.h"
#include "posix_shell.h"
#include "posix_volumes.h"
#include "unicode_text.h"

namespace drivemend {

namespace {

// The services of one platform, made together: each holds on to those made
// before it.
struct Services {
  // Takes both objects already made, so that create can report their failure before anything is
  // built here. programFolder is handed to resolver first and moved into env last: resolver has to
  // be initialised while the string still holds the path.
  Services(std::unique_ptr<posix::CaseMapper> caseMapper, std::unique_ptr<posix::IconvCodePage> page,
           const PlatformOptions& options, std::string programFolder)
      : cases(std::move(caseMapper)),
        codePage(std::move(page)),
        drives(options.mountInfoPath, options.sysfsRoot),
        folders(*cases),
        resolver(drives, *cases, *codePage, programFolder, folders),
        fs(resolver, folders, drives, *cases),
        volumes(drives),
        shell(resolver, drives),
        env(std::move(programFolder), posix::userDecimalSeparator(), *codePage, &posix::localSecondsSinceMidnight) {
    // Can wait for the body, since building fs reads nothing ahead; listAhead looks at the flag
    // when it is called.
    fs.readAheadEverywhere(options.readAheadEverywhere);
  }

  // Members are built in this order, whatever the initialiser list says, and destroyed in reverse.
  // fs must stay below folders: its destructor still calls the cache to take back its onChange
  // callback.
  std::unique_ptr<posix::CaseMapper> cases;
  std::unique_ptr<posix::IconvCodePage> codePage;
  posix::DriveMap drives;
  posix::FolderCache folders;
  posix::PathResolver resolver;
  posix::PosixFileSystem fs;
  posix::PosixVolumes volumes;
  posix::PosixShell shell;
  HostEnvironment env;
};

class PosixPlatform final : public HostPlatform {
 public:
  explicit PosixPlatform(std::unique_ptr<Services> services) : m_services(std::move(services)) {}

  Platform platform() override {
    return Platform{m_services->fs, m_services->volumes, m_services->shell, m_services->env};
  }
  // Parses before touching the drives, so a table with an error leaves the current mapping as it
  // was. Returns the error, or an empty string once the new table is in use.
  std::string setDriveTable(const std::string& table) override {
    posix::ParsedDriveTable parsed = posix::parseDriveTable(table);
    if (!parsed.error.empty()) return parsed.error;
    m_services->drives.useTable(std::move(parsed.drives));
    return {};
  }
  void useMountedVolumes() override { m_services->drives.useMountedVolumes(); }
  Result<std::string> explorerTarget(const std::string& commandLine) override {
    return m_services->shell.explorerTarget(commandLine);
  }
  void setClock(std::function<double()> clock) override { m_services->env.setClock(std::move(clock)); }
  void setRandomSource(std::function<double()> source) override {
    m_services->env.setRandomSource(std::move(source));
  }

 private:
  // On the heap because the services refer to one another by address: fs keeps references to
  // resolver, folders, drives and the CaseMapper.
  std::unique_ptr<Services> m_services;
};

// A variable that is set but empty counts as unset, so an empty DRIVEMEND_CODEPAGE still gives
// windows-1256.
std::optional<std::string> fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

// Checks each input in turn and returns at the first failure with error filled in and no platform
// made; Services is built only when all have passed.
HostPlatformOrError HostPlatform::create(const PlatformOptions& options) {
  HostPlatformOrError result;
  // A table in the options wins over the environment even when it is empty, because only the
  // optional's presence is tested.
  const std::optional<std::string> table = options.driveTable ? options.driveTable : fromEnvironment("DRIVEMEND_DRIVES");
  posix::ParsedDriveTable parsed;
  if (table) {
    parsed = posix::parseDriveTable(*table);
    if (!parsed.error.empty()) {
      result.error = parsed.error;
      return result;
    }
  }

  // Needed before the code page, whose creation takes it. Moving the pointer into Services later
  // leaves the object where it is.
  auto cases = posix::CaseMapper::create();
  if (!cases) {
    result.error = "no UTF-8 locale (C.UTF-8) to compare names with";
    return result;
  }
  const std::string pageName = options.codePage ? *options.codePage
                                                : fromEnvironment("DRIVEMEND_CODEPAGE").value_or("windows-1256");
  // An iconv suffix ("//TRANSLIT", "//IGNORE") would make characters the
  // code page lacks look representable.
  posix::CodePageRefusal refusal = posix::CodePageRefusal::Unknown;
  // A name with a slash never reaches create, so refusal stays Unknown and "windows-1256//IGNORE"
  // is reported as an unknown code page.
  auto page =
      pageName.find('/') == std::string::npos ? posix::IconvCodePage::create(pageName, *cases, &refusal) : nullptr;
  if (!page) {
    result.error = refusal == posix::CodePageRefusal::NotEightBit
                       ? "code page '" + pageName +
                             "' cannot be used: it must be an 8-bit code page (one byte for every character) that "
                             "keeps every ASCII character as that one byte"
                       : "unknown code page '" + pageName + "'";
    return result;
  }

  const std::string executableFolder =
      options.executableFolder.empty() ? posix::findExecutableFolder(options.argv0) : options.executableFolder;
  posix::ProgramFolderChoice programFolder = posix::chooseProgramFolder(options.home.value_or(""), executableFolder);
  if (!programFolder.error.empty()) {
    result.error = programFolder.error;
    return result;
  }

  auto services =
      std::make_unique<Services>(std::move(cases), std::move(page), options, std::move(programFolder.folder));
  // Parsed at the start but applied only here, as the DriveMap it fills lives inside Services.
  if (table) {
    services->drives.useTable(std::move(parsed.drives));
  } else {
    services->drives.useMountedVolumes();
  }
  result.platform = std::make_unique<PosixPlatform>(std::move(services));
  return result;
}

}  // namespace drivemend
