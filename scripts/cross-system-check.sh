#!/usr/bin/env bash
# One drive, two systems: the same infected drive (the demo drive) scanned
# by drivemend-cli on Linux and by drivemend-cli.exe under Wine must give
# the same counters, the same renamed rows and the same drive afterwards,
# apart from the differences of Wine listed in tests/windows/
# wine_differences.md ("Plain attributes leave no trace on disk", "Archive
# and read-only are dropped on folders", "Files always report Archive"): the
# entries, their contents and their hidden and system bits are compared,
# and read-only for files. The number at the end of a renamed folder's
# name holds the time of day (with a fraction before 02:46:40), which no
# two runs share; the part from the random sequence must agree.
#
#   scripts/cross-system-check.sh LINUX-CLI WINDOWS-CLI WINE-DRIVE-TOOL
set -euo pipefail
if [ $# -ne 3 ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
drive_tool=$(realpath "$3")
wine() { "$root/scripts/wine-env.sh" wine "$@"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/drivemend-two-systems-XXXXXX")
letter=R
cleanup() {
  wine "$drive_tool" remove "$letter" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/home-linux" "$work/home-windows"

# The same drive twice, both made by the Linux builder, and the demo's
# virus list for both programs.
"$linux_cli" --home "$work/home-linux" demo "$work/linux" >/dev/null
"$linux_cli" --home "$work/home-linux" demo "$work/windows" >/dev/null
mkdir "$work/home-windows/VS"
cp "$work/home-linux/VS/VS.exe" "$work/home-windows/VS/VS.exe"

set +e
"$linux_cli" --drives "E=$work/linux,removable" --home "$work/home-linux" scan E: >"$work/linux.out" 2>"$work/linux.err"
linux_status=$?
wine "$drive_tool" define "$letter" "$work/windows" removable
# Wine's own complaints about other drives (its Z: above all) are not the
# program's; everything else on the error stream is.
wine "$windows_cli" --home "Z:${work//\//\\}\\home-windows" scan "$letter:" >"$work/windows.out" 2>"$work/windows.err"
windows_status=$?
set -e
grep -v '^wine: Read access denied for device' "$work/windows.err" >"$work/windows.err.own" || true

failed=0
fail() {
  echo "cross-system check: $1" >&2
  failed=1
}

[ "$linux_status" = "$windows_status" ] || fail "exit status $linux_status on Linux, $windows_status under Wine"
diff -u "$work/linux.err" "$work/windows.err.own" >&2 || fail "the error streams differ"
# The drive is E: on one and R: on the other; the time of day is masked.
normalize() {
  tr -d '\r' <"$1" |
    sed -e 's/^[ER]:\\/X:\\/; s/\t[ER]:\\/\tX:\\/; s/^\(shortcut\|payload[a-z ]*\|container\): [ER]:\\/\1: X:\\/' \
      -e 's/ Dador \([0-9]\{3\}\)[0-9.]*/ Dador \1…/g'
}
diff -u <(normalize "$work/linux.out") <(normalize "$work/windows.out") >&2 || fail "the scans printed different results"
grep -q '^changed: [1-9]' "$work/linux.out" || fail "the Linux scan changed nothing: the check compared nothing"

# Every entry of a drive: its path (time of day masked), its kind, its
# content and the attribute bits both systems keep alike.
snapshot() {
  (cd "$1" && find . -mindepth 1 -print0 | sort -z | while IFS= read -r -d '' entry; do
    value=$(getfattr --only-values -n user.DOSATTRIB -- "$entry" 2>/dev/null | tr -d '\0' || true)
    bits=$((${value:-0} & 6))
    if [ -d "$entry" ]; then
      kind=folder
      content=-
    else
      kind=file
      content=$(sha256sum <"$entry" | cut -c1-16)
      bits=$((${value:-0} & 7))
    fi
    printf '%s\t%s\t%s\t%d\n' "$(sed 's/ Dador \([0-9]\{3\}\)[0-9.]*/ Dador \1…/' <<<"$entry")" "$kind" "$content" "$bits"
  done)
}
diff -u <(snapshot "$work/linux") <(snapshot "$work/windows") >&2 || fail "the drives differ after the scans"

if [ "$failed" = 0 ]; then
  echo "cross-system check: the same drive scanned on Linux and under Wine: $(grep -c . "$work/linux.out") identical result lines, identical drives"
fi
exit "$failed"
