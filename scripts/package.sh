#!/usr/bin/env bash
# Makes drivemend's packages in build/packages, VERSION being the project's
# version (CMakeLists.txt) and REVISION the Debian revision of the latest
# entry of packaging/linux/changelog:
#
#   drivemend_VERSION-REVISION_amd64.deb  drivemend and drivemend-cli in
#       /usr/bin, the menu entry and its icons, the manual pages, the bash
#       completion, the AppStream metadata, the README, the copyright file
#       and the changelog (cmake/debian_package.cmake installs them;
#       packaging/linux/control is its control data)
#   drivemend-VERSION-windows-x64.zip  a folder drivemend-VERSION with
#       drivemend.exe and drivemend-cli.exe (static: nothing to install,
#       they run from the stick), README.txt and licenses/, the licences of
#       drivemend and of what is linked into it
#   drivemend-VERSION-x64.msi  the same files for administrators: installed
#       for the machine in Program Files\drivemend, with a Start-menu entry
#       (packaging/windows/drivemend.wxs)
#   drivemend-VERSION-source.tar.gz  the corresponding source of all of
#       them: the tree of the commit, as git archive gives it
#   SHA256SUMS  the checksums of the four
#
# The packages are reproducible: the same commit gives the same bytes in
# any folder and at any time. Every time in them is the last commit's
# (SOURCE_DATE_EPOCH, unless given), every file has a fixed mode, owner
# and place in its archive, and the compilers leave out the checkout's
# folder (CMakeLists.txt). scripts/reproducibility-check.sh proves it.
#
# They are made from the builds the test command has made (build/default
# and build/windows; build/ci and build/ci-windows when CI=true), which
# are only brought up to date here, never built afresh; the programs in
# all of them are stripped. scripts/package-check.sh tries them out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
linux_preset=default
windows_preset=windows
if [ "${CI:-}" = "true" ]; then
  linux_preset=ci
  windows_preset=ci-windows
fi
die() {
  echo "package.sh: $1" >&2
  exit 1
}
version=$(sed -n 's/^project(drivemend VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || die "no project version in CMakeLists.txt"
out=$root/build/packages
sysroot=$(realpath -m "${DRIVEMEND_WINDOWS_SYSROOT:-$root/build/windows-sysroot}")

commit=$(git rev-parse --verify HEAD) || die "the packages' source is a git commit, and there is none here"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "package.sh: warning: the work tree has changes that are not committed; the source archive is" \
    "the commit's, the programs are not" >&2
fi
# One time for everything in the packages: the last commit's. Zip and cab
# files keep local times, so the time zone is fixed too.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct "$commit")}
export TZ=UTC
umask 022

scripts/setup.sh --windows
scripts/windows-deps.sh

# Only the packaged files: everything else of a build is the tests'. A
# build dir of the test command is reused as it is; a missing one is
# configured.
bring_up_to_date() {
  local preset=$1
  shift
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset"
  cmake --build "build/$preset" --target "$@"
}
bring_up_to_date "$linux_preset" drivemend drivemend-cli menu_icons package_data
bring_up_to_date "$windows_preset" drivemend drivemend-cli

mkdir -p "$out"
rm -f "$out"/drivemend[-_]* "$out/SHA256SUMS"
work=$(mktemp -d "$out/.work-XXXXXX")
trap 'rm -rf "$work"' EXIT

# A tree as it goes into an archive: folders 755, files 644 (755 for the
# programs named), every time the commit's.
settle_tree() {
  local tree=$1 program
  shift
  find "$tree" -type d -exec chmod 755 {} +
  find "$tree" -type f -exec chmod 644 {} +
  for program in "$@"; do chmod 755 "$tree/$program"; done
  find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# --- The Debian package -----------------------------------------------------
# The files as the build installs them, the programs stripped; the control data from
# packaging/linux/control and the changelog (dpkg-gencontrol), the Depends
# from the libraries the programs link (dpkg-shlibdeps); dpkg-deb takes
# its times from SOURCE_DATE_EPOCH.
deb_version=$(dpkg-parsechangelog -l packaging/linux/changelog -SVersion)
case $deb_version in
  "$version"-[0-9]*) ;;
  *) die "packaging/linux/changelog's latest entry is for $deb_version, not for $version" ;;
esac
deb=drivemend_${deb_version}_$(dpkg --print-architecture).deb
stage=$work/deb
DESTDIR=$stage cmake --install "build/$linux_preset" --prefix /usr >"$work/install.log" ||
  { cat "$work/install.log" >&2; die "cmake --install failed"; }
# As Debian's dh_strip strips a program: no symbols, no compiler notes.
strip --remove-section=.comment --remove-section=.note "$stage/usr/bin/drivemend" "$stage/usr/bin/drivemend-cli"
mkdir -p "$work/control/debian" "$stage/DEBIAN"
cp packaging/linux/control "$work/control/debian/control"
cp packaging/linux/changelog "$work/control/debian/changelog"
(
  cd "$work/control"
  dpkg-shlibdeps -Tdebian/substvars "$stage/usr/bin/drivemend" "$stage/usr/bin/drivemend-cli"
  dpkg-gencontrol -pdrivemend -P"$stage" -Tdebian/substvars -fdebian/files
) >"$work/control.log" 2>&1 || { cat "$work/control.log" >&2; die "the .deb's control data could not be made"; }
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
settle_tree "$stage" usr/bin/drivemend usr/bin/drivemend-cli
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$stage" "$out/$deb" >/dev/null

# --- The Windows zip ----------------------------------------------------------
# One folder to unpack onto the stick or anywhere. Text files get Windows
# line ends, for Notepad of any age.
zip=drivemend-$version-windows-x64.zip
source_archive=drivemend-$version-source.tar.gz
folder=$work/zip/drivemend-$version
mkdir -p "$folder/licenses"
windows_build=build/$windows_preset
x86_64-w64-mingw32-strip -o "$folder/drivemend.exe" "$windows_build/src/app/drivemend.exe"
x86_64-w64-mingw32-strip -o "$folder/drivemend-cli.exe" "$windows_build/src/cli/drivemend-cli.exe"
crlf() { sed 's/\r$//; s/$/\r/' "$1" >"$2"; }
crlf README.md "$folder/README.txt"
# drivemend's own licence, and what the executables carry of others':
# libsodium (its own LICENSE, kept in the sysroot it was built into), the
# MinGW-w64 runtime with winpthreads, and GCC's libstdc++ and libgcc (GPL 3
# with the GCC Runtime Library Exception). The texts are Debian's own
# copyright files of the packages the toolchain came from.
licence_sources=(
  "libsodium.txt=$sysroot/share/licenses/libsodium/LICENSE"
  "mingw-w64.txt=/usr/share/doc/mingw-w64-x86-64-dev/copyright"
  "gcc-runtime.txt=/usr/share/doc/gcc-mingw-w64-base/copyright"
  "GPL-3.txt=LICENSE"
)
for entry in "${licence_sources[@]}"; do
  source_file=${entry#*=}
  [ -s "$source_file" ] || die "the licence text $source_file is missing"
  crlf "$source_file" "$folder/licenses/${entry%%=*}"
done
cat >"$work/licenses-readme" <<TEXT
drivemend is free software under the GNU General Public License, version 3
or (at your option) any later version: GPL-3.txt. Its source, the source of
these very programs, is $source_archive, published
beside this package.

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
settle_tree "$work/zip" "drivemend-$version/drivemend.exe" "drivemend-$version/drivemend-cli.exe"
# The names in a fixed order, without the extra fields that carry owners
# and further times.
(cd "$work/zip" && find "drivemend-$version" | LC_ALL=C sort | zip -q -X -@ "$out/$zip")

# --- The Windows installer ----------------------------------------------------
# wixl writes the zip's files into an MSI. It reads the clock for the
# summary's dates and draws the package code at random: the clock is
# stopped at the commit's time (faketime -f; without -f it only starts
# there and runs on, and a slow build saved a second later), and the
# package code set afterwards (msibuild) to one derived from the version
# and the commit, as the product code is from the version alone.
msi=drivemend-$version-x64.msi
wxs=$root/packaging/windows/drivemend.wxs
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$wxs")
[ -n "$upgrade_code" ] || die "no UpgradeCode in $wxs"
# A name-based GUID (RFC 4122, version 5) in the namespace of the upgrade
# code.
name_guid() {
  local hex
  hex=$({
    printf "$(sed 's/-//g; s/../\\x&/g' <<<"$upgrade_code")"
    printf '%s' "$1"
  } | sha1sum | cut -c1-32)
  printf '%s-%s-5%s-%x%s-%s\n' "${hex:0:8}" "${hex:8:4}" "${hex:13:3}" $((0x${hex:16:1} & 0x3 | 0x8)) \
    "${hex:17:3}" "${hex:20:12}" | tr a-f A-F
}
product_code=$(name_guid "drivemend $version")
package_code=$(name_guid "drivemend $version $commit")
clock=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S')
held() { FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "$clock" "$@"; }
mkdir -p "$work/msi"
cp src/app/drivemend.ico "$work/msi/drivemend.ico"
touch -d "@$SOURCE_DATE_EPOCH" "$work/msi/drivemend.ico"
# wixl takes only relative paths to the files.
(
  cd "$work/msi"
  ln -s "$folder" files
  held wixl -a x64 -D Version="$version" -D ProductCode="$product_code" -D SourceDir=files \
    -D IconFile=drivemend.ico -o "$out/$msi" "$wxs"
  held msibuild "$out/$msi" -s "drivemend $version: repairs removable drives after shortcut malware" \
    "drivemend developers" "x64;1033" "{$package_code}"
) >"$work/msi.log" 2>&1 || { cat "$work/msi.log" >&2; die "wixl could not make the installer"; }

# --- The source -----------------------------------------------------------------
git archive --format=tar --prefix="drivemend-$version/" "$commit" | gzip -9n >"$out/$source_archive"

(cd "$out" && sha256sum "$source_archive" "$zip" "$msi" "$deb" >SHA256SUMS)
for made in "$deb" "$zip" "$msi" "$source_archive" SHA256SUMS; do
  echo "package.sh: $out/$made"
done
