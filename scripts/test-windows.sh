#!/usr/bin/env bash
# The Windows part of the test command: installs what the cross-build
# needs, builds the target's libraries once (scripts/windows-deps.sh),
# cross-builds drivemend for Windows with MinGW-w64 (the "windows" preset,
# build/windows; "ci-windows" with warnings as errors when CI=true) and runs
# its tests under Wine with the code page 1256 (scripts/wine-env.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=windows
[ "${CI:-}" = "true" ] && preset=ci-windows

started=$SECONDS
scripts/setup.sh --windows
scripts/windows-deps.sh
cmake --preset "$preset"
cmake --build "build/$preset"

# The window's tests need an X display (Wine shows every window on one): a
# virtual one of our own, whatever display the caller has, started before
# Wine so that the whole Wine session draws there.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "test-windows.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"

# One wineserver for the whole run, so tests started side by side share it
# instead of racing to start their own; ended again however ctest ends,
# and the display after it.
cleanup() {
  scripts/wine-env.sh --stop
  kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT
scripts/wine-env.sh --start
ctest --test-dir "build/$preset" --output-on-failure -j2

# One drive, two systems: the Linux drivemend-cli of the same tree (built
# here when the Linux build has not made it yet) against the Windows one.
linux_preset=default
[ "${CI:-}" = "true" ] && linux_preset=ci
if [ ! -x "build/$linux_preset/src/cli/drivemend-cli" ]; then
  cmake --preset "$linux_preset"
  cmake --build "build/$linux_preset" --target drivemend-cli
fi
scripts/cross-system-check.sh "build/$linux_preset/src/cli/drivemend-cli" \
  "build/$preset/src/cli/drivemend-cli.exe" "build/$preset/tests/windows/wine_drive_tool.exe"
echo "Windows build and tests: $((SECONDS - started)) s"
