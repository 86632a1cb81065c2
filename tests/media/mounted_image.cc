#include "mounted_image.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "private_mounts.h"

namespace drivemend::test {

namespace fs = std::filesystem;

namespace {

// Small enough to make in a moment, big enough for the demo drive (and
// for mkfs.vfat to make FAT32 rather than FAT16).
constexpr off_t kImageBytes = 32 << 20;

struct Tools {
  const char* mkfs;
  std::vector<std::string> mkfsArgs;  // before the image
  const char* driver;
  std::vector<std::string> driverArgs;  // before device and mount point; keeps it in the foreground
  const char* check;
  std::vector<std::string> checkArgs;  // before the image; changes nothing
  const char* package;
};

Tools toolsFor(ImageKind kind) {
  switch (kind) {
    case ImageKind::Fat32:
      return {"mkfs.vfat", {"-F", "32", "-n", "DRIVEMEND"}, "fusefat", {"-f", "-o", "rw+"},
              "fsck.vfat", {"-n"}, "dosfstools, fusefat"};
    case ImageKind::ExFat:
      return {"mkfs.exfat", {"-L", "DRIVEMEND"}, "mount.exfat-fuse", {"-d"}, "fsck.exfat", {"-n"},
              "exfatprogs, exfat-fuse"};
    case ImageKind::Ntfs:
      break;
  }
  return {"mkntfs", {"-F", "-Q", "-L", "DRIVEMEND"}, "ntfs-3g", {"-o", "no_detach"}, "ntfsfix", {"-n"}, "ntfs-3g"};
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether the folder is a mount point of this namespace.
bool isMountPoint(const fs::path& folder) {
  std::ifstream info("/proc/self/mountinfo");
  std::string line;
  while (std::getline(info, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point == folder.string()) return true;
  }
  return false;
}

}  // namespace

const char* kindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::Fat32:
      return "Fat32";
    case ImageKind::ExFat:
      return "ExFat";
    case ImageKind::Ntfs:
      break;
  }
  return "Ntfs";
}

MountedImage::MountedImage(ImageKind kind) : m_kind(kind) {
  setUp();
  if (!m_why.empty()) tearDown();
}

MountedImage::~MountedImage() { tearDown(); }

void MountedImage::setUp() {
  const Tools tools = toolsFor(m_kind);
  m_why = enterPrivateMounts();
  if (!m_why.empty()) return;
  const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse < 0) {
    m_why = std::string("cannot open /dev/fuse: ") + std::strerror(errno);
    return;
  }
  ::close(fuse);
  if (::access("/dev/loop-control", F_OK) != 0) {
    m_why = "no loop devices here (/dev/loop-control is missing)";
    return;
  }
  const auto losetup = findProgram("losetup");
  const auto mkfs = findProgram(tools.mkfs);
  const auto driver = findProgram(tools.driver);
  const auto check = findProgram(tools.check);
  if (!losetup || !mkfs || !driver || !check) {
    m_why = std::string("the tools are missing (") + tools.package + "; scripts/setup.sh installs them)";
    return;
  }

  const fs::path image = m_temp.path() / "image";
  fs::create_directories(scratch());
  fs::create_directories(root());
  {
    const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool sized = fd >= 0 && ::ftruncate(fd, kImageBytes) == 0;
    if (fd >= 0) ::close(fd);
    if (!sized) {
      m_why = "cannot make the image file";
      return;
    }
  }
  std::vector<std::string> mkfsArgv{*mkfs};
  mkfsArgv.insert(mkfsArgv.end(), tools.mkfsArgs.begin(), tools.mkfsArgs.end());
  mkfsArgv.push_back(image.string());
  if (const ProgramRun made = runProgram(mkfsArgv); made.exitCode != 0) {
    m_why = std::string(tools.mkfs) + " failed: " + made.err;
    return;
  }

  const ProgramRun attached = runProgram({*losetup, "-f", "--show", image.string()});
  if (attached.exitCode != 0) {
    m_why = "cannot attach the image to a loop device: " + attached.err;
    return;
  }
  m_device = attached.out.substr(0, attached.out.find('\n'));
  // Held open until the end, with the device told to let go of the image
  // at its last close: then a test process that dies cannot leave the
  // device attached.
  m_deviceFd = ::open(m_device.c_str(), O_RDWR | O_CLOEXEC);
  if (m_deviceFd >= 0) {
    loop_info64 info{};
    if (::ioctl(m_deviceFd, LOOP_GET_STATUS64, &info) == 0) {
      info.lo_flags |= LO_FLAGS_AUTOCLEAR;
      ::ioctl(m_deviceFd, LOOP_SET_STATUS64, &info);
    }
  }

  std::vector<std::string> driverArgv{*driver};
  driverArgv.insert(driverArgv.end(), tools.driverArgs.begin(), tools.driverArgs.end());
  driverArgv.push_back(m_device);
  driverArgv.push_back(root().string());
  const fs::path log = m_temp.path() / "driver.log";
  if (!m_driver.start(driverArgv, log)) {
    m_why = std::string("cannot start ") + tools.driver;
    return;
  }
  if (!waitForMount(20)) {
    m_why = std::string(tools.driver) + " did not mount the image: " + slurp(log);
    return;
  }
  m_mounted = true;
}

bool MountedImage::waitForMount(double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    if (isMountPoint(root())) return true;
    if (!m_driver.running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void MountedImage::tearDown() {
  if (m_mounted || isMountPoint(root())) {
    // Busy only for a moment, if at all: nothing of the test's stays open.
    bool gone = false;
    for (int attempt = 0; attempt < 50 && !gone; ++attempt) {
      gone = ::umount2(root().c_str(), 0) == 0 || errno == EINVAL;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!gone) ::umount2(root().c_str(), MNT_DETACH);
    m_mounted = false;
  }
  // Unmounted, the driver writes what it still holds and ends by itself.
  m_driver.stop(20);
  if (!m_device.empty()) {
    // Detached while still held: the device is certainly still ours.
    if (const auto losetup = findProgram("losetup")) (void)runProgram({*losetup, "-d", m_device});
    m_device.clear();
  }
  if (m_deviceFd >= 0) {
    ::close(m_deviceFd);
    m_deviceFd = -1;
  }
}

std::string MountedImage::unmountAndCheck() {
  tearDown();
  const Tools tools = toolsFor(m_kind);
  const auto check = findProgram(tools.check);
  if (!check) return std::string(tools.check) + " is missing";
  std::vector<std::string> argv{*check};
  argv.insert(argv.end(), tools.checkArgs.begin(), tools.checkArgs.end());
  argv.push_back((m_temp.path() / "image").string());
  const ProgramRun checked = runProgram(argv);
  if (checked.exitCode == 0) return {};
  return std::string(tools.check) + " exit " + std::to_string(checked.exitCode) + ":\n" + checked.out + checked.err;
}

}  // namespace drivemend::test
