#!/usr/bin/env bash
# Proves that the packages are reproducible: builds them a second time,
# from the same commit, in another folder (a clone of the repository in a
# temporary folder, built from nothing with the same presets, at a later
# time), and compares the second SHA256SUMS with the one scripts/package.sh
# wrote into build/packages. Any difference fails, naming the packages and
# the files in them that differ.
#
#   scripts/reproducibility-check.sh
#
# The second build reuses the Windows sysroot of this checkout (the
# libraries built from Debian's sources, scripts/windows-deps.sh) and builds
# only the packaged programs, not the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
packages=$root/build/packages
if [ ! -f "$packages/SHA256SUMS" ]; then
  echo "reproducibility-check.sh: $packages/SHA256SUMS is missing (scripts/package.sh makes it)" >&2
  exit 1
fi
commit=$(git rev-parse --verify HEAD)
started=$SECONDS

second=$(mktemp -d "${TMPDIR:-/tmp}/drivemend-second-build-XXXXXX")
trap 'rm -rf "$second"' EXIT
clone=$second/checkout-of-drivemend
# --shared: the clone borrows this repository's objects, so that any commit
# of it can be checked out, a commit of no branch too.
git clone -q --shared --no-checkout "$root" "$clone"
git -C "$clone" checkout -q --detach "$commit"
DRIVEMEND_WINDOWS_SYSROOT=$(realpath -m "${DRIVEMEND_WINDOWS_SYSROOT:-$root/build/windows-sysroot}") \
  "$clone/scripts/package.sh" >"$second/package.log" 2>&1 || {
  tail -n 40 "$second/package.log" >&2
  echo "reproducibility-check.sh: the second build failed (its log: above)" >&2
  exit 1
}
again=$clone/build/packages

if diff -u --label first --label second "$packages/SHA256SUMS" "$again/SHA256SUMS" >&2; then
  echo "reproducibility check: the packages of $commit built twice are byte for byte the same" \
    "($(wc -l <"$packages/SHA256SUMS") files, second build $((SECONDS - started)) s)"
  exit 0
fi

# Which files inside differ, to start looking from.
members() {
  case $1 in
    *.deb)
      dpkg-deb -I "$1" md5sums
      dpkg-deb --fsys-tarfile "$1" | tar -tvf -
      dpkg-deb -f "$1"
      ;;
    *.zip) unzip -lv "$1" ;;
    *.msi) msiinfo suminfo "$1"; msiinfo streams "$1" ;;
    *.tar.gz) tar -tvzf "$1" ;;
  esac
}
while read -r _ name; do
  if ! cmp -s "$packages/$name" "$again/$name"; then
    echo "reproducibility check: $name differs:" >&2
    diff <(members "$packages/$name" 2>&1) <(members "$again/$name" 2>&1) | head -n 40 >&2 || true
  fi
done <"$packages/SHA256SUMS"
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "reproducibility check: (the work tree has changes that are not committed: the first build has" \
    "them, the second, of the commit, has not)" >&2
fi
echo "reproducibility check: the packages of $commit differ between two builds" >&2
exit 1
