// Building the demo drive. Entries are made relative to a descriptor of the
// drive folder, never through a link, and only where nothing stands yet:
// the builder may be pointed at a folder of the user's, and whatever it
// finds there stays exactly as it was.

#include "drivemend/demo/demo_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../demo_items.h"
#include "drivemend/platform/host_platform.h"

namespace drivemend::demo {

namespace {

namespace fsys = std::filesystem;

// The demo gets its own drive letter in a platform of its own; the caller's
// drive table need not know the folder yet.
constexpr char kLetter = 'E';

class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  Fd& operator=(Fd&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    return *this;
  }
  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }

 private:
  int m_fd;
};

ErrorCode fromErrno() {
  switch (errno) {
    case EEXIST: return ErrorCode::FileAlreadyExists;
    case ENOENT: return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorCode::PermissionDenied;
    case ENOSPC:
    case EDQUOT: return ErrorCode::DiskFull;
    default: return ErrorCode::PathFileAccessError;
  }
}

std::vector<std::string> split(const std::string& relative) {
  std::vector<std::string> names;
  std::string name;
  for (char c : relative) {
    if (c == '\\') {
      names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  names.push_back(name);
  return names;
}

// Lays out the host entries below the drive folder.
class Builder {
 public:
  explicit Builder(Fd root) : m_root(std::move(root)) {}

  Status folder(const std::string& relative) {
    const std::vector<std::string> names = split(relative);
    Result<Fd> parent = parentOf(names);
    if (!parent) return parent.code();
    if (::mkdirat(parent.value().get(), names.back().c_str(), 0777) != 0) return fromErrno();
    return {};
  }

  Status file(const std::string& relative, const std::string& content) {
    const std::vector<std::string> names = split(relative);
    Result<Fd> parent = parentOf(names);
    if (!parent) return parent.code();
    // O_EXCL: an entry of that name, a link above all, is never written through.
    Fd fd(::openat(parent.value().get(), names.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   0666));
    if (!fd.valid()) return fromErrno();
    std::size_t done = 0;
    while (done < content.size()) {
      const ssize_t put = ::write(fd.get(), content.data() + done, content.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return fromErrno();
      done += static_cast<std::size_t>(put);
    }
    return {};
  }

 private:
  Result<Fd> parentOf(const std::vector<std::string>& names) {
    Fd dir(::openat(m_root.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; dir.valid() && i + 1 < names.size(); ++i)
      dir = Fd(::openat(dir.get(), names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) return fromErrno();
    return dir;
  }

  Fd m_root;
};

Status checkFolder(const std::string& hostFolder) {
  if (hostFolder.empty() || hostFolder.front() != '/') return ErrorCode::BadFileName;
  if (hostFolder.find_first_of(",;") != std::string::npos) return ErrorCode::BadFileName;
  if (hostFolder.back() == ' ' || hostFolder.find("/ ") != std::string::npos) return ErrorCode::BadFileName;
  std::error_code ec;
  const fsys::file_status status = fsys::symlink_status(hostFolder, ec);
  if (!fsys::exists(status)) {
    fsys::create_directories(hostFolder, ec);
    return ec ? Status(ErrorCode::PathNotFound) : Status();
  }
  if (fsys::is_symlink(status) || !fsys::is_directory(status)) return ErrorCode::PathFileAccessError;
  if (!fsys::is_empty(hostFolder, ec) || ec) return ErrorCode::FileAlreadyExists;
  return {};
}

}  // namespace

Status makeDemoDrive(const std::string& hostFolder) {
  if (Status checked = checkFolder(hostFolder); !checked) return checked;
  Fd root(::open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root.valid()) return fromErrno();

  // The demo's own platform writes nothing of the program's, but it needs
  // a program folder it can trust: a private empty one, gone afterwards.
  // (The drive's folder cannot serve: a FUSE stick's folders are writable
  // by everyone.)
  char homeTemplate[] = "/tmp/drivemend-demo-home-XXXXXX";
  const char* home = ::mkdtemp(homeTemplate);
  if (!home) return fromErrno();
  struct RemoveHome {
    std::string path;
    ~RemoveHome() { ::rmdir(path.c_str()); }
  } removeHome{home};
  PlatformOptions options;
  options.driveTable = std::string(1, kLetter) + "=" + hostFolder + ",removable";
  options.home = home;
  options.executableFolder = home;
  options.codePage = "windows-1256";
  HostPlatformOrError made = HostPlatform::create(options);
  if (!made) return ErrorCode::InvalidArgument;
  FileSystem& fs = made.platform->platform().fs;

  const std::vector<Item> items = demoItems();
  Builder builder(std::move(root));
  for (const Item& item : items) {
    const Status built = item.kind == Item::Folder ? builder.folder(item.path) : builder.file(item.path, item.content);
    if (!built) return built;
  }
  // Through the platform, so that the attributes are kept wherever and
  // however the program will read them (FAT bits or the Samba attribute).
  for (const Item& item : items) {
    if (item.attributes == 0) continue;
    if (Status set = fs.setAttributes(std::string(1, kLetter) + ":\\" + item.path, item.attributes); !set) return set;
  }
  return {};
}

std::string makeFreshDemo(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && *tmp == '/') ? tmp : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/drivemend-demo-XXXXXX";
  if (!::mkdtemp(folder.data())) {
    error = "cannot make a temporary folder in " + base;
    return {};
  }
  const Status built = makeDemoDrive(folder);
  if (!built) {
    error = "cannot build the demo drive in " + folder + " (error " + std::to_string(errorNumber(built.code())) + ")";
    std::error_code ec;
    fsys::remove_all(folder, ec);
    return {};
  }
  return std::string(1, kLetter) + "=" + folder + ",removable";
}

}  // namespace drivemend::demo
