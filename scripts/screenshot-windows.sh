#!/usr/bin/env bash
# Cross-builds the Win32 window's preview (the window on a small infected
# drive held in memory), shows it under Wine on a virtual display of its
# own and writes the screen to docs/windows-window.png. Run it while no
# other program uses the project's Wine prefix (it ends that prefix's
# wineserver, so that the window is drawn on its display).
#
#   scripts/screenshot-windows.sh [OUT.png] [--renamed|--message]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/windows-window.png}
what=${2:-}
case $out in /*) ;; *) out="$PWD/$out" ;; esac

scripts/setup.sh --windows
scripts/windows-deps.sh
[ -f build/windows/build.ninja ] || cmake --preset windows >/dev/null
cmake --build build/windows --target window_preview
mkdir -p "$(dirname "$out")"

display_file=$(mktemp)
# A screen a little larger than the window, which opens centred on it.
Xvfb -displayfd 3 -screen 0 700x540x24 -dpi 96 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
preview_pid=
cleanup() {
  [ -n "$preview_pid" ] && kill "$preview_pid" 2>/dev/null
  scripts/wine-env.sh wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$display_file")"
scripts/wine-env.sh wineserver -k 2>/dev/null || true

scripts/wine-env.sh wine build/windows/tests/gui_win32/window_preview.exe $what >/dev/null 2>&1 &
preview_pid=$!
sleep 8
import -window root "$out"
echo "Wrote $out"
