#!/usr/bin/env bash
# Installs what is missing, builds drivemend and starts it on a fresh demo
# drive (an infected sample drive in a temporary folder, mapped as E:).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build build/default --target drivemend drivemend-cli
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting drivemend on a virtual one (xvfb-run)." >&2
  exec xvfb-run -a build/default/src/app/drivemend --demo "$@"
fi
exec build/default/src/app/drivemend --demo "$@"
