#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json into build/PRESET
# (default: "default"; every preset builds into build/ and its own name),
# after installing what the build needs; the Windows presets build their
# libraries first (scripts/windows-deps.sh, skipped while up to date).
# TARGETs build only those.
#
#   scripts/build.sh [PRESET [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
(($#)) && shift
case $preset in
  windows | ci-windows)
    scripts/setup.sh --windows
    scripts/windows-deps.sh
    ;;
  *) scripts/setup.sh ;;
esac
cmake --preset "$preset" >/dev/null
if (($#)); then
  cmake --build "build/$preset" --target "$@"
else
  cmake --build "build/$preset"
fi
