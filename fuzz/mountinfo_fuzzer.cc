// The mount table reader on any text (the kernel writes it, but its mount
// points are named by whoever mounted them). Which devices sysfs calls
// removable is decided by the device numbers, so both answers are reached.
// Whatever the text, the machine's root is never a volume, each folder is
// one volume, and a volume's key is its device and its folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drivemend/platform/volumes.h"
#include "fuzz_check.h"
#include "mounted_volumes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using drivemend::fuzz::check;
  using drivemend::posix::MountedVolume;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto removable = [](const std::string& majorMinor) { return !majorMinor.empty() && majorMinor.back() % 2; };
  const std::vector<MountedVolume> volumes = drivemend::posix::mountedVolumesIn(text, removable);

  for (std::size_t i = 0; i < volumes.size(); ++i) {
    const MountedVolume& v = volumes[i];
    check(v.mountPoint != "/", "the root file system is never a volume");
    check(v.key.size() > v.mountPoint.size() && v.key.compare(v.key.size() - v.mountPoint.size() - 1,
                                                              std::string::npos, "@" + v.mountPoint) == 0,
          "the key ends in the folder");
    check(v.type == drivemend::drive_type::Removable || v.type == drivemend::drive_type::Fixed ||
              v.type == drivemend::drive_type::CdRom,
          "a volume is removable, fixed or a disc");
    check(v.label.empty() || v.type == drivemend::drive_type::Fixed, "only fixed volumes carry a label");
    check(std::none_of(volumes.begin() + static_cast<std::ptrdiff_t>(i) + 1, volumes.end(),
                       [&](const MountedVolume& later) { return later.mountPoint == v.mountPoint; }),
          "one volume per folder");
  }
  return 0;
}
