#!/usr/bin/env bash
# Installs what building and testing drivemend needs on Debian 12, and
# nothing when it is all there already.
#
#   scripts/setup.sh            the Linux build and its tests
#   scripts/setup.sh --windows  also the Windows build: the MinGW-w64
#                               compilers, Wine, what builds the target's
#                               libraries from Debian's sources, and the
#                               locale that gives Wine its code page
set -euo pipefail

windows=false
case "${1:-}" in
  "") ;;
  --windows) windows=true ;;
  *) echo "setup.sh: unknown option '$1'" >&2; exit 2 ;;
esac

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
  # The Debian package (scripts/package.sh): dpkg-shlibdeps finds its
  # Depends; its menu entry is checked with desktop-file-validate, its
  # software-centre entry with appstreamcli, the whole with lintian. The
  # manual pages are written from their scdoc sources and read back with
  # man (col, of bsdextrautils, makes its output plain text); the completion
  # is tried in bash with bash-completion's helpers.
  dpkg-dev desktop-file-utils appstream lintian scdoc man-db bsdextrautils bash-completion
  # The safety net's tests: a scan and an undo killed by strace at each of
  # their changing system calls, and a real antivirus engine (ClamAV, with
  # a signature database the test writes) that must find nothing in the
  # quarantine.
  strace clamav
)
if $windows; then
  packages+=(
    # Only the 64-bit target, with the posix thread model that std::thread
    # and std::mutex need.
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
    wine wine64
    # libsodium is built from its Debian source package (apt-get source,
    # of dpkg-dev above), whose tarball is regenerated with the autotools.
    autoconf automake libtool make
    # GoogleTest's sources, built for the target.
    googletest
    # localedef and the ar_SA definition behind Wine's code page 1256.
    locales
    # The face the window's texts take under Wine (scripts/wine-env.sh):
    # Latin and Arabic letters in one narrow face.
    fonts-dejavu-core fonts-dejavu-extra
    # The Windows zip and installer (scripts/package.sh) and their check:
    # wixl writes the .msi (under faketime: its summary carries the clock),
    # msitools set its package code and read it back.
    zip unzip wixl msitools faketime
  )
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

updated=false
apt_update() {
  $updated && return 0
  "${sudo_cmd[@]}" apt-get update -qq
  updated=true
}

# apt-get source reads deb-src entries, which a fresh Debian 12 has none of.
# They are derived from the machine's own binary entries (the same
# archives, suites and keys; scripts/apt-deb-src.sh), so the target's
# libsodium carries the same fixes as the host's and comes from wherever
# this machine gets its packages. One file of our own, rewritten when the
# machine's entries change, and removed when the machine has source
# entries of its own for all of them.
if $windows; then
  eval "$(apt-config shell apt_parts Dir::Etc::sourceparts/d 2>/dev/null || true)"
  deb_src=${apt_parts:-/etc/apt/sources.list.d/}drivemend-deb-src.sources
  derived=$("$(dirname "$0")/apt-deb-src.sh" --skip "$deb_src")
  if [ -n "$derived" ]; then
    wanted="# Written by drivemend's scripts/setup.sh: source entries for the binary
# entries of this machine that have none, for apt-get source.

$derived"
    if [ "$(cat "$deb_src" 2>/dev/null)" != "$wanted" ]; then
      echo "Writing source entries for this machine's archives: $deb_src"
      printf '%s\n' "$wanted" | "${sudo_cmd[@]}" tee "$deb_src" >/dev/null
      apt_update
    fi
  elif [ -f "$deb_src" ]; then
    echo "This machine has source entries of its own; removing $deb_src"
    "${sudo_cmd[@]}" rm -f "$deb_src"
    apt_update
  fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $windows; then
  # The source index may be missing though the entry is there (an entry
  # added by hand, lists cleaned since).
  if ! apt-cache showsrc libsodium 2>/dev/null | grep -q '^Version:'; then
    apt_update
  fi
  # Wine takes its ANSI code page from the Unix locale: ar_SA.UTF-8 gives
  # 1256, the code page drivemend's users have; C.UTF-8 would give 1252.
  if ! locale -a 2>/dev/null | grep -qix 'ar_SA.utf8'; then
    echo "Generating the ar_SA.UTF-8 locale"
    "${sudo_cmd[@]}" localedef -i ar_SA -f UTF-8 ar_SA.UTF-8
  fi
fi
