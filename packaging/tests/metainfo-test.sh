#!/usr/bin/env bash
# Checks drivemend's AppStream metadata, the file the build wrote, with
# AppStream's own validator (pedantic, without the network): the only
# finding it may report is that the ID is no reverse domain name (the
# project has no domain of its own to build one from). The same template
# written with a screenshot and a home page (addresses of the reserved
# example domain) must pass too, so that the day the project publishes
# them the metadata stays valid. Then the release is the program's
# version, and the entry launches the menu entry that the package holds.
#
#   packaging/tests/metainfo-test.sh METAINFO TEMPLATE DRIVEMEND DESKTOP-FILE
set -euo pipefail
metainfo=$1
template=$2
window=$3
desktop=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
fail() {
  failed=$((failed + 1))
  echo "FAIL: $1" >&2
}
pass() { passed=$((passed + 1)); }

accepted='^I: drivemend:[0-9]+: cid-desktopapp-is-not-rdns drivemend$'
validate() {
  local file=$1 status=0
  appstreamcli validate --pedantic --no-net --override=cid-desktopapp-is-not-rdns=info "$file" \
    >"$work/validate.out" 2>&1 || status=$?
  local findings
  findings=$(grep -E '^[EWIP]: ' "$work/validate.out" | grep -Ev "$accepted" || true)
  if [ "$status" != 0 ] || [ -n "$findings" ]; then
    fail "appstreamcli validate $file (exit status $status):
$(cat "$work/validate.out")"
  else
    pass
  fi
}

validate "$metainfo"

version=$(QT_QPA_PLATFORM=offscreen "$window" --version | awk '{ print $NF }')
release=$(sed -n 's/.*<release version="\([^"]*\)" date="\([0-9-]*\)".*/\1 \2/p' "$metainfo")
if [ "${release%% *}" = "$version" ] && [[ ${release#* } =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]]; then
  pass
else
  fail "the metadata's release is '$release', the program's version $version"
fi
launchable=$(sed -n 's/.*<launchable type="desktop-id">\(.*\)<\/launchable>.*/\1/p' "$metainfo")
if [ "$launchable" = "$(basename "$desktop")" ]; then pass; else fail "the metadata launches '$launchable', the menu entry is $(basename "$desktop")"; fi
for program in drivemend drivemend-cli; do
  if grep -q "<binary>$program</binary>" "$metainfo"; then pass; else fail "the metadata does not provide $program"; fi
done

cmake -DTEMPLATE="$template" -DOUTPUT="$work/published.metainfo.xml" -DVERSION="$version" \
  -DDATE="${release#* }" -DSCREENSHOT_URL=https://drivemend.example.org/screenshot.png \
  -DHOMEPAGE_URL=https://drivemend.example.org/ -P "$root/cmake/metainfo.cmake"
if grep -q '<image>https://drivemend.example.org/screenshot.png</image>' "$work/published.metainfo.xml"; then
  pass
else
  fail "the metadata written with a screenshot address shows no screenshot"
fi
validate "$work/published.metainfo.xml"

echo "AppStream metadata: $passed passed, $failed failed"
[ "$failed" = 0 ]
