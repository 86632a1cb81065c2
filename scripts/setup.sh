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
  # Depends; its menu entry is checked with desktop-file-validate.
  dpkg-dev desktop-file-utils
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
    # The Windows zip (scripts/package.sh) and its check.
    zip unzip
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

# apt-get source reads deb-src entries, which a fresh Debian 12 has none of:
# one file of our own, the same suites as the binary packages, so the
# target's libsodium carries the same fixes as the host's.
deb_src=/etc/apt/sources.list.d/drivemend-deb-src.sources
if $windows && ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding Debian 12 source entries: $deb_src"
  "${sudo_cmd[@]}" tee "$deb_src" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_update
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
