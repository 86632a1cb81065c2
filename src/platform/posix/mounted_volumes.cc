#include "mounted_volumes.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <sstream>

#include "drivemend/platform/volumes.h"

namespace drivemend::posix {

namespace {

// File systems that sticks, cards and discs come with. Linux's own file
// systems on a stick are left out: nothing written for the other platform
// lives there.
constexpr std::array<std::string_view, 9> kVolumeFileSystems = {
    "vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk", "iso9660", "udf", "hfsplus"};

// The fields of a mount table's line that the program reads; fsType is
// empty when the line ends before it.
struct MountLine {
  std::string majorMinor;
  std::string mountPoint;  // unescaped
  std::string fsType;
};

// fn on each line of the table that names a mount point.
template <typename Fn>
void eachMountLine(std::string_view table, Fn&& fn) {
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    std::istringstream fields{std::string(table.substr(start, end - start))};
    start = end + 1;
    MountLine line;
    std::string id, parent, root, mountPoint, options, word;
    if (!(fields >> id >> parent >> line.majorMinor >> root >> mountPoint)) continue;
    line.mountPoint = unescapeMountField(mountPoint);
    if (fields >> options) {
      while (fields >> word && word != "-") {
      }
      if (word != "-" || !(fields >> line.fsType)) line.fsType.clear();
    }
    fn(line);
  }
}

std::string readFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// True for a device the kernel calls removable, or one on a USB or card bus.
bool removableDevice(const std::string& sysfsRoot, const std::string& majorMinor) {
  const std::string device = sysfsRoot + "/dev/block/" + majorMinor;
  // A partition has no "removable" of its own; its disk one level up has.
  for (const char* file : {"/removable", "/../removable"}) {
    const std::string value = readFirstLine(device + file);
    if (!value.empty()) {
      if (value == "1") return true;
      break;
    }
  }
  char resolved[PATH_MAX];
  if (::realpath(device.c_str(), resolved)) {
    const std::string path = resolved;
    if (path.find("/usb") != std::string::npos || path.find("/mmc") != std::string::npos) return true;
  }
  return false;
}

std::string baseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string unescapeMountField(std::string_view field) {
  const auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

bool mountedBelow(std::string_view table, std::string_view folder) {
  std::string prefix(folder);
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  bool below = false;
  eachMountLine(table, [&](const MountLine& line) {
    const std::string& point = line.mountPoint;
    below = below || (point.size() > prefix.size() && point.compare(0, prefix.size(), prefix) == 0);
  });
  return below;
}

std::vector<MountedVolume> mountedVolumesIn(std::string_view table,
                                            const std::function<bool(const std::string&)>& isRemovable) {
  std::vector<MountedVolume> volumes;
  eachMountLine(table, [&](const MountLine& line) {
    const std::string& majorMinor = line.majorMinor;
    const std::string& mountPoint = line.mountPoint;
    const std::string& fsType = line.fsType;
    if (fsType.empty() || mountPoint == "/") return;
    if (std::find(kVolumeFileSystems.begin(), kVolumeFileSystems.end(), fsType) == kVolumeFileSystems.end()) return;
    const bool removable = isRemovable(majorMinor);
    const bool desktopMount = startsWith(mountPoint, "/media/") || startsWith(mountPoint, "/run/media/");
    if (!removable && !desktopMount) return;

    MountedVolume volume;
    volume.key = majorMinor + "@" + mountPoint;
    volume.mountPoint = mountPoint;
    if (fsType == "iso9660" || fsType == "udf") {
      volume.type = drive_type::CdRom;
    } else if (removable) {
      volume.type = drive_type::Removable;
    } else {
      // A desktop-mounted partition of an internal disk: a fixed drive,
      // named as the desktop named its folder (the volume label).
      volume.type = drive_type::Fixed;
      volume.label = baseName(mountPoint);
    }
    // A later mount on the same folder hides the earlier one.
    const auto hidden = std::find_if(volumes.begin(), volumes.end(),
                                     [&](const MountedVolume& v) { return v.mountPoint == volume.mountPoint; });
    if (hidden != volumes.end()) volumes.erase(hidden);
    volumes.push_back(std::move(volume));
  });
  return volumes;
}

std::vector<MountedVolume> scanMountedVolumes(const std::string& mountInfoPath, const std::string& sysfsRoot) {
  std::ifstream in(mountInfoPath);
  std::ostringstream table;
  table << in.rdbuf();
  return mountedVolumesIn(table.str(),
                          [&sysfsRoot](const std::string& majorMinor) { return removableDevice(sysfsRoot, majorMinor); });
}

}  // namespace drivemend::posix
