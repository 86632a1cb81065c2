#!/usr/bin/env bash
# Builds the libraries that drivemend's Windows build links, from Debian's
# own sources, into a sysroot for the MinGW-w64 toolchain
# (cmake/mingw-w64-x86_64.cmake):
#   - libsodium, static, from its Debian source package (apt-get source),
#     with Debian's patches;
#   - GoogleTest and GoogleMock from /usr/src/googletest;
#   - Google Benchmark, static, from its Debian source package.
# It does nothing when the sysroot was built from the same versions by the
# same recipe (the stamp file in it says which); anything else builds it
# anew from scratch. The sysroot is build/windows-sysroot, or the folder
# DRIVEMEND_WINDOWS_SYSROOT names (the toolchain file reads it too); the
# sources and logs go to build/windows-deps.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
own_sysroot=$root/build/windows-sysroot
sysroot=$(realpath -m "${DRIVEMEND_WINDOWS_SYSROOT:-$own_sysroot}")
work=$root/build/windows-deps
toolchain=$root/cmake/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
jobs=$(nproc)

scripts/setup.sh --windows

# The version of a source package that apt-get source would fetch.
source_version() {
  local dsc
  dsc=$(apt-get source --print-uris -qq "$1" | awk -v p="$1" '$2 ~ "^" p "_.*\\.dsc$" { print $2; exit }')
  if [ -z "$dsc" ]; then
    echo "windows-deps.sh: apt-get finds no source package $1 (no deb-src entry?)" >&2
    return 1
  fi
  dsc=${dsc#"$1"_}
  echo "${dsc%.dsc}"
}
# What the sysroot is made of: the sources' versions, the compiler's, and
# this recipe with the toolchain file it builds the libraries with.
sodium_version=$(source_version libsodium)
benchmark_version=$(source_version benchmark)
stamp="libsodium $sodium_version
benchmark $benchmark_version
googletest $(dpkg-query -W -f='${Version}' googletest)
compiler $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix) $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
recipe $(cat "$0" "$toolchain" | sha256sum | cut -d' ' -f1)"
if [ -f "$sysroot/drivemend-sysroot.stamp" ] && [ "$(cat "$sysroot/drivemend-sysroot.stamp")" = "$stamp" ]; then
  echo "Windows sysroot up to date: $sysroot"
  exit 0
fi

# The sysroot is built anew from empty; a folder that this script did not
# make is never emptied, whatever DRIVEMEND_WINDOWS_SYSROOT names.
marker=.drivemend-sysroot
if [ "$sysroot" != "$own_sysroot" ] && [ -d "$sysroot" ] && [ -n "$(ls -A "$sysroot")" ] &&
  [ ! -e "$sysroot/$marker" ]; then
  echo "windows-deps.sh: $sysroot holds files but is no sysroot of ours; not emptying it" >&2
  exit 1
fi
echo "Building the Windows sysroot in $sysroot (logs in $work)"
rm -rf "$sysroot" "$work"
mkdir -p "$sysroot" "$work"
touch "$sysroot/$marker"

# Runs a step with its output in a log, shown only when the step fails.
step() {
  local name=$1
  shift
  local log="$work/$name.log"
  local started=$SECONDS
  local status
  # A subshell of its own, outside any test of its status, so that set -e
  # stops the step at its first failing command.
  set +e
  (set -e; "$@") >"$log" 2>&1
  status=$?
  set -e
  if ((status != 0)); then
    tail -n 60 "$log" >&2
    echo "windows-deps.sh: '$name' failed; its whole log is $log" >&2
    exit 1
  fi
  echo "  $name: $((SECONDS - started)) s"
}

build_sodium() {
  cd "$work"
  apt-get source -qq "libsodium=$sodium_version"
  cd libsodium-*/
  # Debian's tarball is the tagged tree, without a configure script.
  autoreconf -fi
  ./configure --host="$host" --prefix="$sysroot" --disable-shared --enable-static \
    --disable-dependency-tracking CC="$host-gcc-posix"
  make -j"$jobs"
  make install
  # Linked into the executables: its licence ships with them.
  install -D -m 644 LICENSE "$sysroot/share/licenses/libsodium/LICENSE"
}

build_googletest() {
  cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sysroot"
  cmake --build "$work/googletest" -j"$jobs"
  cmake --install "$work/googletest"
}

build_benchmark() {
  cd "$work"
  apt-get source -qq "benchmark=$benchmark_version"
  # Debian's patches keep the version out of the Git tags, and its rules
  # pass it in; so do we.
  local upstream=${benchmark_version%-*}
  cmake -S "$work"/benchmark-*/ -B "$work/benchmark" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$sysroot" -DGIT_VERSION="$upstream" \
    -DBUILD_SHARED_LIBS=OFF -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_LTO=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF
  cmake --build "$work/benchmark" -j"$jobs"
  cmake --install "$work/benchmark"
}

step libsodium build_sodium
step googletest build_googletest
step benchmark build_benchmark
printf '%s\n' "$stamp" >"$sysroot/drivemend-sysroot.stamp"
echo "Windows sysroot ready: $sysroot"
