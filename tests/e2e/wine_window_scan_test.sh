#!/usr/bin/env bash
# drivemend.exe end to end under Wine, on a virtual X display of its own:
# E: is a removable drive of Wine's holding an infected demo drive; the
# drive is chosen and scanned through real clicks and keys, the program is
# closed through its own "X", and then the drive and the program folder are
# looked at from Linux. What Wine keeps otherwise than Windows is in
# tests/windows/wine_differences.md: it keeps no trace of plain attributes
# and drops read-only on folders, so hidden and system are what is checked.
#
# Usage: wine_window_scan_test.sh DRIVEMEND.EXE DRIVEMEND-CLI.EXE WINE-DRIVE-TOOL.EXE [ARTEFACT_DIR]
#
# On a failure the screen as it was and the program's error output are left
# in ARTEFACT_DIR (default: the current folder), and their paths printed.
set -uo pipefail

if (($# < 3)); then
  echo "usage: $0 DRIVEMEND.EXE DRIVEMEND-CLI.EXE WINE-DRIVE-TOOL.EXE [ARTEFACT_DIR]" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
app=$(realpath "$1")
cli=$(realpath "$2")
drive_tool=$(realpath "$3")
artefacts=${4:-$PWD}

readonly screen_w=1024 screen_h=768
readonly window_tw=9150 window_th=7245
readonly main_title="گهرانهوهى فايلكانى ميمورى له كاتى توشبوونى شوّرتكهت"
readonly done_title="تهواو"
readonly renamed_title="ههلّهكان"
readonly letter=E

shot="$artefacts/wine_window_scan_test-failure.png"
saved_err="$artefacts/wine_window_scan_test-drivemend.err"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

wine() { "$root/scripts/wine-env.sh" wine "$@"; }
# A Linux path as Wine's Z: drive shows it.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

drive_defined=0
e2e_before_cleanup() {
  ((drive_defined)) && wine "$drive_tool" remove "$letter" >/dev/null 2>&1
}

# Hidden and system, the attributes Wine keeps as Windows does.
hidden_system() {
  local value
  value=$(attributes "$drive/$1")
  [[ $value == 0x* ]] || value=0
  echo $((value & 6))
}
expect_hidden_system() {
  local path=$1 want=$2 got
  got=$(hidden_system "$path")
  ((got == want)) || fail "hidden and system bits of $path: want $want, got $got ($(attributes "$drive/$path"))"
}

# Whether the pixel at a screen point is the list's selection (the system's
# highlight, blue) rather than its light background.
selected_at() {
  local colour r g b
  import -window root -crop "1x1+$1+$2" "$work/pixel.txt" 2>/dev/null || return 1
  colour=$(grep -o 'srgb([0-9,]*)' "$work/pixel.txt" | head -n1)
  [[ $colour =~ srgb\(([0-9]+),([0-9]+),([0-9]+)\) ]] || return 1
  r=${BASH_REMATCH[1]} g=${BASH_REMATCH[2]} b=${BASH_REMATCH[3]}
  ((b > 180 && r < 120 && g < 200))
}

# --- What the test needs -------------------------------------------------

need_commands "Xvfb:xvfb" "xdotool:xdotool" "import:imagemagick" "getfattr:attr" "wine:wine"
for program in "$app" "$cli" "$drive_tool"; do
  [ -f "$program" ] || fail "$program is not a built program"
done
mkdir -p "$artefacts" || fail "cannot make $artefacts"
rm -f "$shot" "$saved_err"

work=$(mktemp -d "${TMPDIR:-/tmp}/drivemend-wine-e2e.XXXXXX") || fail "cannot make a temporary folder"
drive=$work/stick
home=$work/home
app_err=$work/drivemend.err
mkdir -m 700 "$home" || fail "cannot make $home"

# --- The fixture: an infected drive behind E: and a program folder --------

# The Windows command line builds the demo drive, so that its attributes are
# set the way Wine keeps them.
made=$(wine "$cli" --home "$(windows_path "$home")" demo "$(windows_path "$drive")" 2>"$work/demo.err" | tr -d '\r') ||
  fail "drivemend-cli.exe demo: $(cat "$work/demo.err")"
[ "$made" = "$(windows_path "$drive")" ] || fail "drivemend-cli.exe demo printed: $made"
[ -f "$home/VS/VS.exe" ] || fail "drivemend-cli.exe demo wrote no virus list"
expect_hidden_system Photos 6
expect_hidden_system Documents 6
expect_hidden_system readme.txt 2
demo_record_sums

wine "$drive_tool" define "$letter" "$drive" removable || fail "cannot make $letter: a removable drive of Wine"
drive_defined=1

# --- A display of its own, and start-up -----------------------------------

# Wine puts every process's windows on the display of its own environment,
# whichever display the shared wineserver was started with.
start_display
(cd "$work" && exec "$root/scripts/wine-env.sh" wine "$app" --home "$(windows_path "$home")") \
  >"$work/drivemend.out" 2>"$app_err" &
pid=$!
app_started=1

wait_until 60 "main window" window_titled "$main_title"
main=$found
# Wine centres the window on the screen of the display its shared
# wineserver started with, which need not be this one: the window must be
# at its normal size and wholly on this screen, wherever it stands.
geometry_on_screen() {
  unset WIDTH HEIGHT X Y
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  win_w=${WIDTH:-0} win_h=${HEIGHT:-0} win_x=${X:--1} win_y=${Y:--1}
  ((win_w == window_tw / 15 && win_h == window_th / 15)) || return 1
  ((win_x >= 0 && win_y >= 0 && win_x + win_w <= screen_w && win_y + win_h <= screen_h))
}
wait_until 10 "main window of $((window_tw / 15))x$((window_th / 15)) pixels wholly on the screen" \
  geometry_on_screen "$main"
echo "main window $main: ${win_w}x${win_h} at $win_x,$win_y"

# --- Choosing E: ----------------------------------------------------------

# Windows lists every drive of the machine, in letter order, and the first
# is chosen at start-up: E: is below the letters Wine has before it. The
# drive list (List2) starts 1800 twips down, 120 in, rows of 195 twips.
row=0
for device in "$("$root/scripts/wine-env.sh" sh -c 'echo "$WINEPREFIX"')"/dosdevices/?:; do
  name=$(basename "$device")
  [[ ${name:0:1} < ${letter,,} ]] && row=$((row + 1))
done
row_y=$((1800 + 195 * row + 97))
# A scan of any other drive would change the machine the test runs on: the
# row must show as chosen, and the first row no longer, before Scan. A
# click Wine has not taken yet is made again.
point_at 2040 "$row_y"
row_chosen() {
  selected_at "$point_x" "$point_y" && return 0
  local x=$point_x y=$point_y
  click_control 120 $((1800 + 195 * row)) 2055 195
  point_x=$x point_y=$y
  sleep 0.3
  selected_at "$point_x" "$point_y"
}
wait_until 10 "row $row of the drive list ($letter:) chosen" row_chosen
if ((row > 0)); then
  point_at 2040 $((1800 + 97))
  selected_at "$point_x" "$point_y" && fail "the first drive is still chosen after $letter: was clicked"
fi

# --- The scan -------------------------------------------------------------

click_control 7800 1200 1215 315
wait_until 60 "completion message \"$done_title\"" window_titled "$done_title"
dismiss "$done_title" Return 10

wait_until 10 "renamed-folders window \"$renamed_title\"" window_titled "$renamed_title"
dismiss "$renamed_title" Escape 10

# --- Closing through "X" --------------------------------------------------

rm -rf "$home/VS"
click_control 8880 30 225 195
wait_for_exit 30
((status == 0)) || fail "drivemend.exe ended with exit status $status"

# --- The drive and the program folder afterwards, seen from Linux ---------

demo_check_scanned
expect_hidden_system Photos 0
expect_hidden_system Documents 0
expect_hidden_system readme.txt 0
expect_hidden_system AutoRun.Inf 6
demo_check_program_folder "$home"

echo "drivemend.exe end to end under Wine: passed"
