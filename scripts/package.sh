#!/usr/bin/env bash
# Makes drivemend's two packages in build/packages, VERSION being the
# project's version (CMakeLists.txt):
#
#   drivemend-VERSION-windows-x64.zip  a folder drivemend-VERSION with
#       drivemend.exe and drivemend-cli.exe (static: nothing to install,
#       they run from the stick), README.txt and licenses/, the licences of
#       what is linked into them
#   drivemend_VERSION_amd64.deb        drivemend and drivemend-cli in
#       /usr/bin, the menu entry and its icons, the README and the
#       copyright file (cmake/debian_package.cmake)
#
# Both are made from the builds the test command has made (build/default
# and build/windows; build/ci and build/ci-windows when CI=true), which
# are only brought up to date here, never built afresh; the programs in
# both packages are stripped. scripts/package-check.sh tries them out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_preset=default
windows_preset=windows
if [ "${CI:-}" = "true" ]; then
  linux_preset=ci
  windows_preset=ci-windows
fi
version=$(sed -n 's/^project(drivemend VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ -z "$version" ]; then
  echo "package.sh: no project version in CMakeLists.txt" >&2
  exit 1
fi
out=$root/build/packages
sysroot=$(realpath -m "${DRIVEMEND_WINDOWS_SYSROOT:-$root/build/windows-sysroot}")

scripts/setup.sh --windows
scripts/windows-deps.sh

# Only the packaged programs: everything else of a build is the tests'.
# A build dir of the test command is reused as it is; a missing one is
# configured.
bring_up_to_date() {
  local preset=$1
  shift
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset"
  cmake --build "build/$preset" --target "$@"
}
bring_up_to_date "$linux_preset" drivemend drivemend-cli menu_icons
bring_up_to_date "$windows_preset" drivemend drivemend-cli

mkdir -p "$out"
work=$(mktemp -d "$out/.work-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The Debian package: CPack installs the build's programs, stripped, with
# the menu entry, icons and copyright file, and asks dpkg-shlibdeps for the
# Depends.
deb=drivemend_${version}_$(dpkg --print-architecture).deb
rm -f "$out/$deb"
cpack --config "build/$linux_preset/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "package.sh: cpack failed" >&2
  exit 1
}
mv "$work/cpack/$deb" "$out/$deb"

# The zip: one folder to unpack onto the stick or anywhere. Text files get
# Windows line ends, for Notepad of any age.
zip=drivemend-$version-windows-x64.zip
folder=$work/zip/drivemend-$version
mkdir -p "$folder/licenses"
windows_build=build/$windows_preset
x86_64-w64-mingw32-strip -o "$folder/drivemend.exe" "$windows_build/src/app/drivemend.exe"
x86_64-w64-mingw32-strip -o "$folder/drivemend-cli.exe" "$windows_build/src/cli/drivemend-cli.exe"
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
crlf README.md "$folder/README.txt"
# What the executables carry of others': libsodium (its own LICENSE, kept in
# the sysroot it was built into), the MinGW-w64 runtime with winpthreads,
# and GCC's libstdc++ and libgcc (GPL 3 with the GCC Runtime Library
# Exception). The texts are Debian's own copyright files of the packages
# the toolchain came from.
licence_sources=(
  "libsodium.txt=$sysroot/share/licenses/libsodium/LICENSE"
  "mingw-w64.txt=/usr/share/doc/mingw-w64-x86-64-dev/copyright"
  "gcc-runtime.txt=/usr/share/doc/gcc-mingw-w64-base/copyright"
  "GPL-3.txt=/usr/share/common-licenses/GPL-3"
)
for entry in "${licence_sources[@]}"; do
  source_file=${entry#*=}
  if [ ! -s "$source_file" ]; then
    echo "package.sh: the licence text $source_file is missing" >&2
    exit 1
  fi
  crlf "$source_file" "$folder/licenses/${entry%%=*}"
done
cat >"$work/licenses-readme" <<'TEXT'
drivemend.exe and drivemend-cli.exe contain, besides drivemend itself:

- libsodium, under the ISC licence: libsodium.txt
- the MinGW-w64 runtime (mingw-w64-crt) and its threads library
  (mingw-w64-libraries/winpthreads), under the licences that
  mingw-w64.txt lists for those files
- GCC's runtime libraries (libstdc++, libgcc), under the GNU General
  Public License version 3 with the GCC Runtime Library Exception:
  gcc-runtime.txt (the exception is in it) and GPL-3.txt
TEXT
crlf "$work/licenses-readme" "$folder/licenses/README.txt"
rm -f "$out/$zip"
(cd "$work/zip" && zip -q -X -r "$out/$zip" "drivemend-$version")

echo "package.sh: $out/$deb"
echo "package.sh: $out/$zip"
