#!/usr/bin/env bash
# Builds drivemend, starts it on a virtual display with a sample drive and
# writes the screen to docs/screenshot.png. The demo drive is used when the
# program offers one; otherwise a small drive is made in a temporary folder
# and mapped as E: through DRIVEMEND_DRIVES.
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

# A drive as the shortcut malware leaves it: the user's folders beside the
# shortcuts that stand in for them, an autorun file and some documents.
drive="$work/drive"
mkdir -p "$drive/Photos" "$drive/Documents" "$drive/Music" "$drive/RECYCLER"
printf 'x%.0s' {1..3000} >"$drive/Photos/holiday.jpg"
printf 'shortcut' >"$drive/Photos.lnk"
printf 'shortcut' >"$drive/Documents.lnk"
printf '[autorun]\nopen=x.exe\n' >"$drive/autorun.inf"
printf 'y%.0s' {1..40000} >"$drive/report.docx"
printf 'notes' >"$drive/notes.txt"

# What runs on the virtual display: the program, then the shot.
cat >"$work/on_display.sh" <<'INNER'
#!/usr/bin/env bash
set -u
app=$1 shot=$2 drive=$3
# The demo drive first; a build without one refuses --demo at once.
"$app" --demo >/dev/null 2>&1 &
pid=$!
sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
  echo "No demo drive in this build: using a sample drive mapped as E:" >&2
  DRIVEMEND_DRIVES="E=$drive,removable" "$app" &
  pid=$!
fi
sleep 3
import -window root "$shot"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
INNER
chmod +x "$work/on_display.sh"

# A screen a little larger than the window, which opens centred on it.
xvfb-run -a -s "-screen 0 700x540x24 -dpi 96" "$work/on_display.sh" "$PWD/$build/src/app/drivemend" "$out" "$drive"
echo "Wrote $out"
