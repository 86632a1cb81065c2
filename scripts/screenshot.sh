#!/usr/bin/env bash
# Builds drivemend, starts it on a virtual display on a fresh demo drive and
# writes the screen to docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${DRIVEMEND_BUILD_DIR:-build/default}
out=${1:-docs/screenshot.png}
case $out in /*) ;; *) out="$PWD/$out" ;; esac

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target drivemend -j2
mkdir -p "$(dirname "$out")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DRIVEMEND_HOME="$work/home"
mkdir -p "$DRIVEMEND_HOME"

# The demo drive (made under TMPDIR, so it goes with the rest of $work).
export TMPDIR="$work"
cat >"$work/on_display.sh" <<'INNER'
#!/usr/bin/env bash
set -u
app=$1 shot=$2
"$app" --demo >/dev/null 2>&1 &
pid=$!
sleep 3
import -window root "$shot"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
INNER
chmod +x "$work/on_display.sh"

# A screen a little larger than the window, which opens centred on it.
xvfb-run -a -s "-screen 0 700x540x24 -dpi 96" "$work/on_display.sh" "$PWD/$build/src/app/drivemend" "$out"
echo "Wrote $out"
