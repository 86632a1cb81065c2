#!/usr/bin/env bash
# Installs what building and testing drivemend needs on Debian 12, and
# nothing when it is all there already.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  # The sanitizer build and the fuzz targets: clang with its sanitizer and
  # libFuzzer runtimes, and the symbolizer that names the lines in a report.
  clang libclang-rt-dev llvm
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsodium-dev
  xvfb xauth xdotool imagemagick x11-utils xdg-utils attr
  fonts-noto-core
  # Real drive images in the tests: FAT32, exFAT and NTFS made on loop
  # devices and mounted through FUSE (this kernel has no vfat or exfat).
  dosfstools exfatprogs ntfs-3g fuse3 fusefat exfat-fuse
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
