#include "drivemend/platform/posix.h"

#include <cstdlib>

#include "drive_map.h"
#include "folder_cache.h"
#include "iconv_code_page.h"
#include "path_resolver.h"
#include "posix_environment.h"
#include "posix_file_system.h"
#include "posix_shell.h"
#include "posix_volumes.h"
#include "unicode_text.h"

namespace drivemend {

struct PosixPlatform::Impl {
  Impl(std::unique_ptr<posix::CaseMapper> caseMapper, std::unique_ptr<posix::IconvCodePage> page,
       const PosixOptions& options, std::string programFolder)
      : cases(std::move(caseMapper)),
        codePage(std::move(page)),
        drives(options.mountInfoPath, options.sysfsRoot),
        folders(*cases),
        resolver(drives, *cases, *codePage, programFolder, folders),
        fs(resolver, folders, drives, *cases),
        volumes(drives),
        shell(resolver, drives),
        env(std::move(programFolder), posix::userDecimalSeparator(), *codePage) {}

  std::unique_ptr<posix::CaseMapper> cases;
  std::unique_ptr<posix::IconvCodePage> codePage;
  posix::DriveMap drives;
  posix::FolderCache folders;
  posix::PathResolver resolver;
  posix::PosixFileSystem fs;
  posix::PosixVolumes volumes;
  posix::PosixShell shell;
  posix::PosixEnvironment env;
};

namespace {

std::optional<std::string> fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

}  // namespace

PosixPlatformOrError PosixPlatform::create(const PosixOptions& options) {
  PosixPlatformOrError result;
  const std::optional<std::string> table = options.driveTable ? options.driveTable : fromEnvironment("DRIVEMEND_DRIVES");
  posix::ParsedDriveTable parsed;
  if (table) {
    parsed = posix::parseDriveTable(*table);
    if (!parsed.error.empty()) {
      result.error = parsed.error;
      return result;
    }
  }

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

  auto impl = std::make_unique<Impl>(std::move(cases), std::move(page), options, std::move(programFolder.folder));
  if (table) {
    impl->drives.useTable(std::move(parsed.drives));
  } else {
    impl->drives.useMountedVolumes();
  }
  result.platform.reset(new PosixPlatform(std::move(impl)));
  return result;
}

HostPlatformOrError HostPlatform::create(const PlatformOptions& options) {
  PosixPlatformOrError made = PosixPlatform::create(options);
  HostPlatformOrError result;
  result.platform = std::move(made.platform);
  result.error = std::move(made.error);
  return result;
}

PosixPlatform::PosixPlatform(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PosixPlatform::~PosixPlatform() = default;

Platform PosixPlatform::platform() { return Platform{m_impl->fs, m_impl->volumes, m_impl->shell, m_impl->env}; }

std::string PosixPlatform::setDriveTable(const std::string& table) {
  posix::ParsedDriveTable parsed = posix::parseDriveTable(table);
  if (!parsed.error.empty()) return parsed.error;
  m_impl->drives.useTable(std::move(parsed.drives));
  return {};
}

void PosixPlatform::useMountedVolumes() { m_impl->drives.useMountedVolumes(); }

Result<std::string> PosixPlatform::explorerTarget(const std::string& commandLine) {
  return m_impl->shell.explorerTarget(commandLine);
}

void PosixPlatform::setClock(std::function<double()> secondsSinceMidnight) {
  m_impl->env.setClock(std::move(secondsSinceMidnight));
}

void PosixPlatform::setRandomSource(std::function<double()> random) { m_impl->env.setRandomSource(std::move(random)); }

}  // namespace drivemend
