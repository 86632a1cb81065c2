// drivemend_media_bench: the CLI's scan against the floor on real media,
// as wall time: an NTFS image through ntfs-3g and an exFAT image through
// exfat-fuse, each on a loop device, mounted in a mount namespace of the
// benchmark's own. Through FUSE every system call is a round trip to the
// driver's process, so the time on the processor says little: the driver's
// own work is in the wall time only.
//
//   drivemend_media_bench [--runs N] [--only ntfs|exfat] [--cli PATH] [--against PATH] [--keep DIR]
//
// Each figure is the median of N alternating pairs (the program, then the
// floor, then the floor first), the image restored from its first state
// and mounted afresh before every run, so that each starts with the
// driver's and the kernel's caches empty. --against makes another build's
// drivemend-cli the reference instead of the floor. Needs root, /dev/fuse,
// loop devices and the drivers (scripts/setup.sh installs them); without
// them it says why and skips, with success.

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../scan/generated_drive.h"

namespace {

using drivemend::bench::DriveShape;
using drivemend::bench::Marking;
using Clock = std::chrono::steady_clock;

// The drive the figures are taken on: 20 folders of 500 hidden and system
// files, a shortcut for each folder in the root.
const DriveShape kDrive{20, 500, 20, 0, 0};
// Room for 10,000 small files and their records in either file system.
constexpr off_t kImageBytes = 160 << 20;

struct Kind {
  const char* name;
  Marking marking;
  std::vector<std::string> mkfs;    // before the image
  std::vector<std::string> driver;  // before the device and the mount point
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all{
      {"ntfs", Marking::NtfsWord, {"mkntfs", "-F", "-Q", "-L", "BENCH"}, {"ntfs-3g", "-o", "no_detach"}},
      // exfat-fuse stays in front only with its debug log on, which would
      // slow it down: it goes to the background, and is waited for by its
      // pid (see driverOf).
      {"exfat", Marking::None, {"mkfs.exfat", "-L", "BENCH"}, {"mount.exfat-fuse"}},
  };
  return all;
}

struct Options {
  int runs = 5;
  std::string only;
  std::string cli = DRIVEMEND_CLI_PATH;
  std::string against;
  std::string keep;  // where the work folder goes (else a fresh one in /tmp)
};

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "drivemend_media_bench: %s\n", what.c_str());
  std::exit(1);
}

std::optional<std::string> findProgram(const std::string& name) {
  for (const char* dir : {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// Starts argv (argv[0] a full path) with its input and error on
// /dev/null and its output on outFd (-1: /dev/null too).
pid_t start(const std::vector<std::string>& argv, int outFd = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, STDIN_FILENO);
  ::dup2(outFd >= 0 ? outFd : null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  _exit(127);
}

// Runs argv to its end, its output into out when asked; the exit code, or
// -1.
int run(const std::vector<std::string>& argv, std::string* out = nullptr) {
  int pipeFds[2] = {-1, -1};
  if (out && ::pipe(pipeFds) != 0) return -1;
  const pid_t pid = start(argv, pipeFds[1]);
  if (out) {
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while (pid > 0 && (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
      out->append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Why the benchmark cannot run here, or "".
std::string whyNot() {
  if (::geteuid() != 0) return "needs root (loop devices and mounts)";
  const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) return std::string("cannot open /dev/fuse: ") + std::strerror(errno);
  ::close(fuse);
  if (::access("/dev/loop-control", F_OK) != 0) return "no loop devices here";
  for (const char* tool : {"losetup", "mkntfs", "ntfs-3g", "mkfs.exfat", "mount.exfat-fuse"})
    if (!findProgram(tool)) return std::string(tool) + " is missing (scripts/setup.sh installs it)";
  if (::unshare(CLONE_NEWNS) != 0) return std::string("cannot make a mount namespace: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make the mounts private: ") + std::strerror(errno);
  return "";
}

bool isMountPoint(const std::string& folder) {
  std::ifstream info("/proc/self/mountinfo");
  std::string line;
  while (std::getline(info, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point == folder) return true;
  }
  return false;
}

// The driver serving the mount point: its command line names it.
pid_t driverOf(const std::string& mountPoint) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return -1;
  pid_t found = -1;
  while (const dirent* e = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0 || pid == ::getpid()) continue;
    std::ifstream file(std::string("/proc/") + e->d_name + "/cmdline");
    std::string cmdline((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
    if (cmdline.find(" " + mountPoint + " ") != std::string::npos) found = pid;
  }
  ::closedir(proc);
  return found;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One image: made once, then restored before every run.
class Medium {
 public:
  Medium(const Kind& kind, std::string work) : m_kind(kind), m_work(std::move(work)) {}
  ~Medium() { unmount(); }

  std::string mountPoint() const { return m_work + "/mnt"; }

  void make() {
    ::mkdir(mountPoint().c_str(), 0755);
    const std::string image = m_work + "/image";
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, kImageBytes) != 0) die("cannot make " + image);
    ::close(fd);
    std::vector<std::string> mkfs = m_kind.mkfs;
    mkfs[0] = *findProgram(mkfs[0]);
    mkfs.push_back(image);
    if (run(mkfs) != 0) die(m_kind.mkfs[0] + " failed");
    mount();
    std::string error;
    if (!drivemend::bench::fillDrive(mountPoint(), kDrive, m_kind.marking, error)) die(error);
    unmount();
    copy(image, m_work + "/pristine");
  }

  // The image as made, mounted.
  void restore() {
    unmount();
    copy(m_work + "/pristine", m_work + "/image");
    mount();
  }

  void unmount() {
    if (!m_mounted) return;
    const pid_t driver = driverOf(mountPoint());
    bool gone = false;
    for (int attempt = 0; attempt < 100 && !gone; ++attempt) {
      gone = ::umount2(mountPoint().c_str(), 0) == 0 || errno == EINVAL;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!gone) die("cannot unmount " + mountPoint());
    // The driver writes what it still holds when it is let go of: the image
    // is whole only once it has ended.
    for (int i = 0; driver > 0 && i < 2000 && ::kill(driver, 0) == 0; ++i) {
      ::waitpid(driver, nullptr, WNOHANG);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run({*findProgram("losetup"), "-d", m_device});
    m_mounted = false;
  }

 private:
  void mount() {
    std::string device;
    if (run({*findProgram("losetup"), "-f", "--show", m_work + "/image"}, &device) != 0 || device.empty())
      die("cannot attach " + m_work + "/image");
    m_device = device.substr(0, device.find('\n'));
    std::vector<std::string> driver = m_kind.driver;
    driver[0] = *findProgram(driver[0]);
    driver.push_back(m_device);
    driver.push_back(mountPoint());
    if (start(driver) < 0) die("fork");
    m_mounted = true;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!isMountPoint(mountPoint())) {
      ::waitpid(-1, nullptr, WNOHANG);
      if (Clock::now() > deadline) die(m_kind.driver[0] + " did not mount " + m_device);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  static void copy(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) die("cannot copy " + from);
    off_t left = kImageBytes;
    while (left > 0) {
      const ssize_t done = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
      if (done <= 0) die("cannot copy " + from);
      left -= done;
    }
    ::close(in);
    if (::fsync(out) != 0 || ::close(out) != 0) die("cannot copy " + from);
  }

  const Kind& m_kind;
  std::string m_work;
  std::string m_device;
  bool m_mounted = false;
};

double runCli(const std::string& cli, const std::string& drive, const std::string& home) {
  const auto start = Clock::now();
  const int code = run({cli, "--drives", "E=" + drive + ",removable", "--home", home, "scan", "E:", "--no-journal"});
  const double wall = seconds(Clock::now() - start);
  if (code != 0) die(cli + " scan did not succeed on " + drive);
  return wall;
}

// The floor: what no scan of this drive can do without, in the fewest
// system calls. Each folder listed once, each item's attributes written
// once where the file system keeps them (the word ntfs-3g shows, with its
// other bits as a first-level item and a file of this drive have them),
// the root's shortcuts unlinked.
double runFloor(const std::string& drive, Marking marking) {
  const auto start = Clock::now();
  const int root = ::open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) die("open " + drive);
  const auto write = [&](int dirFd, const std::string& name, bool folder) {
    if (marking != Marking::NtfsWord) return;
    const unsigned char word[4] = {0, 0, 0, static_cast<unsigned char>(folder ? 0x10 : 0x20)};
    const std::string path = "/proc/self/fd/" + std::to_string(dirFd) + "/" + name;
    (void)::lsetxattr(path.c_str(), "system.ntfs_attrib_be", word, sizeof word, 0);
  };
  for (const auto& [name, type] : drivemend::bench::entriesOf(root)) {
    if (type == DT_DIR) {
      write(root, name, true);
      const int fd = ::openat(root, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) continue;
      for (const auto& [file, kind] : drivemend::bench::entriesOf(fd))
        if (kind != DT_DIR) write(fd, file, false);
      ::close(fd);
    } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lnk") == 0) {
      (void)::unlinkat(root, name.c_str(), 0);
    } else {
      write(root, name, false);
    }
  }
  ::close(root);
  return seconds(Clock::now() - start);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) die(a + " needs a value");
      return argv[++i];
    };
    if (a == "--runs") {
      o.runs = std::max(1, std::atoi(next().c_str()));
    } else if (a == "--only") {
      o.only = next();
    } else if (a == "--cli") {
      o.cli = next();
    } else if (a == "--against") {
      o.against = next();
    } else if (a == "--keep") {
      o.keep = next();
    } else {
      die("unknown argument " + a +
          "\nusage: drivemend_media_bench [--runs N] [--only ntfs|exfat] [--cli PATH] [--against PATH] [--keep DIR]");
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (const std::string why = whyNot(); !why.empty()) {
    std::printf("drivemend_media_bench: skipped: %s\n", why.c_str());
    return 0;
  }
  std::string work = options.keep;
  if (work.empty()) {
    char folder[] = "/tmp/drivemend-media-XXXXXX";
    if (!::mkdtemp(folder)) die("mkdtemp");
    work = folder;
  } else {
    ::mkdir(work.c_str(), 0755);
  }
  const std::string home = work + "/home";
  std::string error;
  if (!drivemend::bench::makeProgramFolder(home, 1, error)) die(error);

  std::printf("%d folders x %d files, wall time, median of %d alternating pairs\n", kDrive.folders,
              kDrive.filesPerFolder, options.runs);
  std::printf("%-8s %-10s %-10s %s\n", "medium", "program", options.against.empty() ? "floor" : "before", "ratio");
  for (const Kind& kind : kinds()) {
    if (!options.only.empty() && options.only != kind.name) continue;
    const std::string folder = work + "/" + kind.name;
    ::mkdir(folder.c_str(), 0755);
    Medium medium(kind, folder);
    medium.make();
    std::vector<double> program, reference;
    const auto measure = [&](bool isProgram) {
      medium.restore();
      const std::string drive = medium.mountPoint();
      if (isProgram) {
        program.push_back(runCli(options.cli, drive, home));
      } else if (!options.against.empty()) {
        reference.push_back(runCli(options.against, drive, home));
      } else {
        reference.push_back(runFloor(drive, kind.marking));
      }
    };
    for (int i = 0; i < options.runs; ++i) {
      measure(i % 2 == 0);
      measure(i % 2 != 0);
    }
    medium.unmount();
    const double p = median(program);
    const double r = median(reference);
    std::printf("%-8s %-10.3f %-10.3f %.2fx\n", kind.name, p, r, r > 0 ? p / r : 0.0);
    std::fflush(stdout);
  }
  if (options.keep.empty()) (void)drivemend::bench::removeAll(work, error);
  return 0;
}
