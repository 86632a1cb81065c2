#include "posix_environment.h"

#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace drivemend::posix {

namespace {

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string absolute(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

void makeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0755);
    if (slash == std::string::npos) break;
  }
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

PosixEnvironment::PosixEnvironment(std::string programFolder, char decimalSeparator, const CodePage& codePage)
    : m_programFolder(std::move(programFolder)), m_decimalSeparator(decimalSeparator), m_codePage(codePage) {}

double PosixEnvironment::secondsSinceMidnight() const {
  if (m_clock) return m_clock();
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local {};
  ::localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.tv_nsec) / 1e9;
}

double PosixEnvironment::random() {
  if (m_randomSource) return m_randomSource();
  // 32 random bits over 2^32: never 1.
  return static_cast<double>(m_generator()) / 4294967296.0;
}

std::string findExecutableFolder(const std::string& argv0) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string executable;
  if (length > 0) {
    executable.assign(path, static_cast<std::size_t>(length));
  } else if (argv0.find('/') != std::string::npos) {
    char resolved[PATH_MAX];
    executable = ::realpath(argv0.c_str(), resolved) ? resolved : absolute(argv0);
  } else {
    return {};
  }
  const std::size_t slash = executable.find_last_of('/');
  return slash == 0 ? "/" : executable.substr(0, slash);
}

std::string chooseProgramFolder(const std::string& home, const std::string& executableFolder) {
  if (!home.empty()) return withoutTrailingSlash(absolute(home));
  const std::string fromEnvironment = environmentValue("DRIVEMEND_HOME");
  if (!fromEnvironment.empty()) return withoutTrailingSlash(absolute(fromEnvironment));
  if (!executableFolder.empty() && ::access(executableFolder.c_str(), W_OK) == 0) {
    return withoutTrailingSlash(executableFolder);
  }
  std::string data = environmentValue("XDG_DATA_HOME");
  if (data.empty() || data.front() != '/') {
    std::string userHome = environmentValue("HOME");
    if (userHome.empty()) userHome = "/tmp";
    data = withoutTrailingSlash(userHome) + "/.local/share";
  }
  const std::string folder = withoutTrailingSlash(data) + "/drivemend";
  makeFolders(folder);
  return folder;
}

char userDecimalSeparator() {
  // The process's own locale stays as it is; only the number format of the
  // user's settings is looked at.
  locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!numeric) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, numeric);
  // A separator of more than one byte (the Arabic one is) has no single
  // character to stand for it; the point is what the rest of the program
  // reads anyway.
  const char separator = (radix && radix[0] && !radix[1] && static_cast<unsigned char>(radix[0]) < 0x80) ? radix[0] : '.';
  ::freelocale(numeric);
  return separator;
}

}  // namespace drivemend::posix
