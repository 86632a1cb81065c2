#include "posix_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "../explorer_command.h"
#include "posix_volumes.h"

extern char** environ;

namespace drivemend::posix {

namespace {

// The C library's own fallback when PATH is unset.
constexpr std::string_view kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

bool hasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

std::optional<std::string> findProgram(const std::string& name, std::string_view searchPath) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string_view::npos) end = searchPath.size();
    const std::string_view folder = searchPath.substr(start, end - start);
    start = end + 1;
    if (folder.empty() || folder.front() != '/') continue;
    std::string candidate(folder);
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

PosixShell::~PosixShell() { reapFinished(); }

Result<std::string> PosixShell::explorerTarget(const std::string& commandLine) const {
  std::string path = explorerArgument(commandLine);
  if (path.empty()) return ErrorCode::InvalidArgument;

  // The drive list's own entry ("c: [DATA]") stands for that drive's root.
  if (const std::optional<std::string> entry = driveListEntryOf(path)) {
    const MappedDrive* drive = m_drives.find(path[0]);
    if (!drive || *entry != PosixVolumes::entryText(*drive)) return ErrorCode::PathNotFound;
    path = path.substr(0, 2) + "\\";
  }

  Result<Location> folder = m_resolver.locate(path, NameRules::Unicode);
  if (!folder) return folder.code();
  // Only folders of drives: a file would be opened by whatever program the
  // desktop binds to it, and a drive's files are never run.
  if (folder->drive == 0) return ErrorCode::InvalidArgument;
  if (!folder->isFolder()) return ErrorCode::PathNotFound;
  const MappedDrive* drive = m_drives.find(folder->drive);
  if (!drive) return ErrorCode::PathNotFound;

  // folder->path is "E:\" or "E:\Name\Name", with the names as stored.
  std::string host = drive->folder;
  std::string below = folder->path.substr(3);
  std::replace(below.begin(), below.end(), '\\', '/');
  if (!below.empty()) {
    if (host.back() != '/') host += '/';
    host += below;
  }
  return host;
}

Status PosixShell::start(const std::string& commandLine) {
  reapFinished();
  Result<std::string> folder = explorerTarget(commandLine);
  if (!folder) return folder.code();
  // No desktop to show a window on: nothing to open, and nothing failed.
  if (!hasDisplay()) return Status::ok();
  // Found here rather than by posix_spawnp, which would also look in the
  // working directory for an empty or relative PATH entry.
  const char* searchPath = std::getenv("PATH");
  const std::optional<std::string> found = findProgram("xdg-open", searchPath ? searchPath : kDefaultPath);
  if (!found) return ErrorCode::FileNotFound;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

  std::string program = *found;
  std::string argument = *folder;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed) return ErrorCode::FileNotFound;
  m_children.push_back(pid);
  return Status::ok();
}

void PosixShell::reapFinished() {
  // xdg-open hands the folder to the file manager and ends; collect it so
  // that it does not linger, without ever waiting for it.
  m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                  [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                   m_children.end());
}

}  // namespace drivemend::posix
