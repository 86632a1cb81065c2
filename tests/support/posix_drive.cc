#include "posix_drive.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace drivemend::test {

namespace fs = std::filesystem;

std::string driveTableEntry(char letter, const fs::path& folder, const std::string& type, const std::string& label) {
  std::string entry = std::string(1, letter) + "=" + folder.string() + "," + type;
  if (!label.empty()) entry += "," + label;
  return entry;
}

PosixDrive::PosixDrive(const std::string& codePage) {
  m_temp.mkdir("drive");
  m_temp.mkdir("home");
  PlatformOptions options;
  options.driveTable = driveTableEntry('E', host());
  options.home = homeFolder().string();
  options.codePage = codePage;
  // A scan reads its next folders and its files' attributes ahead through
  // FUSE only; here on every drive, so that what it reads is checked on
  // the tests' folders too.
  options.readAheadEverywhere = true;
  HostPlatformOrError made = HostPlatform::create(options);
  if (!made) throw std::runtime_error("no platform: " + made.error);
  m_platform = std::move(made.platform);
}

fs::path PosixDrive::host(const std::string& relative) const {
  return relative.empty() ? m_temp.path() / "drive" : m_temp.path() / "drive" / relative;
}

fs::path PosixDrive::file(const std::string& relative, const std::string& content) const {
  return m_temp.write("drive/" + relative, content);
}

fs::path PosixDrive::folder(const std::string& relative) const { return m_temp.mkdir("drive/" + relative); }

std::optional<std::string> dosAttribValue(const fs::path& path) {
  char buffer[512];
  const ssize_t size = ::lgetxattr(path.c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
  if (size < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(size));
}

bool setDosAttribValue(const fs::path& path, const std::string& value) {
  return ::lsetxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
}

bool setImmutable(const fs::path& path, bool immutable) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}

bool userXattrsWork(const fs::path& folder) {
  const fs::path probe = folder / ".xattr-probe";
  { std::ofstream(probe.string()); }
  const bool works = ::setxattr(probe.c_str(), "user.drivemend-probe", "1", 1, 0) == 0;
  std::error_code ec;
  fs::remove(probe, ec);
  return works;
}

}  // namespace drivemend::test
