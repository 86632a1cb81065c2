#include "posix_environment.h"

#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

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

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string accountHome() {
  const passwd* account = ::getpwuid(::getuid());
  return account && account->pw_dir ? account->pw_dir : "";
}

// Why the folder cannot be the program folder, "" when it can.
std::string folderProblem(const std::string& folder) {
  const std::string quoted = "the program folder '" + folder + "' ";
  if (folder.empty() || folder.front() != '/') return quoted + "must be an absolute path";
  if (folder.find('\\') != std::string::npos) return quoted + "must not hold a backslash";
  // Everything on the machine would count as the program's own files.
  if (folder.find_first_not_of('/') == std::string::npos) return quoted + "must not be the root folder";
  for (std::size_t start = 0; start < folder.size();) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    const std::string_view name = std::string_view(folder).substr(start, end - start);
    if (name == "." || name == "..") return quoted + "must not hold \".\" or \"..\"";
    start = end + 1;
  }
  return {};
}

ProgramFolderChoice checked(std::string folder) {
  ProgramFolderChoice choice;
  choice.error = folderProblem(folder);
  choice.folder = std::move(folder);
  return choice;
}

// Why an entry that exists cannot be trusted, "" when it can: it must be
// the user's (or root's, who can change anything anyway) and no one else
// may write to it.
std::string ownershipProblem(const struct stat& st) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    return "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("can be written by other users (mode ") + mode + ")";
  }
  return {};
}

}  // namespace

std::string trustProblem(const std::string& folder) {
  const std::string why = "; drivemend uses only a program folder and files that no one else can change";
  struct stat st {};
  // The folder itself may be reached through a link of the user's (a home
  // kept elsewhere); what counts is the folder it leads to.
  if (::stat(folder.c_str(), &st) == 0) {
    if (const std::string problem = ownershipProblem(st); !problem.empty()) {
      return "the program folder '" + folder + "' " + problem + why;
    }
  }
  // What the program trusts inside it: the virus list decides what a scan
  // deletes, the settings file which access code opens the editor.
  struct Entry {
    const char* what;
    const char* relative;
  };
  for (const Entry& entry : {Entry{"virus list folder", "/VS"}, Entry{"virus list file", "/VS/VS.exe"},
                             Entry{"settings file", "/drivemend.conf"}}) {
    const std::string path = folder + entry.relative;
    if (::lstat(path.c_str(), &st) != 0) continue;
    std::string problem = S_ISLNK(st.st_mode) ? "is a symbolic link" : ownershipProblem(st);
    if (!problem.empty()) return std::string("the ") + entry.what + " '" + path + "' " + problem + why;
  }
  return {};
}

namespace {

// The choice, refused when the folder is not the user's alone.
ProgramFolderChoice trusted(ProgramFolderChoice choice) {
  if (choice.error.empty()) choice.error = trustProblem(choice.folder);
  return choice;
}

}  // namespace

double localSecondsSinceMidnight() {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local {};
  ::localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.tv_nsec) / 1e9;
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

std::string userDataFolder(const std::string& xdgDataHome, const std::string& home, const std::string& accountHome) {
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/') return withoutTrailingSlash(xdgDataHome);
  // A relative HOME would put the program's files wherever it was started
  // (on the stick, even); a shared folder such as /tmp is no place for them
  // either.
  for (const std::string& folder : {home, accountHome}) {
    if (!folder.empty() && folder.front() == '/') {
      const std::string base = withoutTrailingSlash(folder);
      return (base == "/" ? "" : base) + "/.local/share";
    }
  }
  return {};
}

std::string makePrivateFolder(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  }
  ::mkdir(path.c_str(), 0700);
  // A link put there by someone else would hand the program's files (and
  // the virus list it trusts) to wherever it points.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return "the program folder '" + path + "' is a symbolic link";
  }
  return {};
}

bool isSystemProgramsFolder(const std::string& folder) {
  for (const std::string_view prefix : {"/usr", "/opt", "/bin", "/sbin"}) {
    if (folder.compare(0, prefix.size(), prefix) == 0 && (folder.size() == prefix.size() || folder[prefix.size()] == '/')) {
      return true;
    }
  }
  return false;
}

ProgramFolderChoice chooseProgramFolder(const std::string& home, const std::string& executableFolder) {
  if (!home.empty()) return trusted(checked(withoutTrailingSlash(home)));
  const std::string fromEnvironment = environmentValue("DRIVEMEND_HOME");
  if (!fromEnvironment.empty()) return trusted(checked(withoutTrailingSlash(fromEnvironment)));
  // Installed with the system's programs (the Debian package puts it in
  // /usr/bin), it keeps its files with the user: root may write there, but
  // a virus list, a journal and a quarantine do not belong among the
  // system's programs.
  if (!executableFolder.empty() && !isSystemProgramsFolder(executableFolder) &&
      ::access(executableFolder.c_str(), W_OK) == 0) {
    return trusted(checked(withoutTrailingSlash(executableFolder)));
  }
  const std::string data = userDataFolder(environmentValue("XDG_DATA_HOME"), environmentValue("HOME"), accountHome());
  if (data.empty()) {
    return {{}, "no folder for the program's files: HOME is not an absolute path and the user has no home folder; "
                "give one with DRIVEMEND_HOME"};
  }
  ProgramFolderChoice choice = checked(data + "/drivemend");
  if (choice.error.empty()) choice.error = makePrivateFolder(choice.folder);
  // A folder of that name made by someone else is not made anew, and must
  // not be taken as it is (a shared HOME, say).
  return trusted(std::move(choice));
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
