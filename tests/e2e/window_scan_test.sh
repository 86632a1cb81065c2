#!/usr/bin/env bash
# The window end to end on a virtual X display of its own: an infected demo
# drive is scanned through real clicks and keys, the program is closed
# through its own "X", and then the drive and the program folder must show
# what the window did to them.
#
# Usage: window_scan_test.sh DRIVEMEND DRIVEMEND_CLI [ARTEFACT_DIR]
#
# On a failure the screen as it was and drivemend's error output are left
# in ARTEFACT_DIR (default: the current folder), and their paths printed.
set -uo pipefail

if (($# < 2)); then
  echo "usage: $0 DRIVEMEND DRIVEMEND_CLI [ARTEFACT_DIR]" >&2
  exit 2
fi
app=$1
cli=$2
artefacts=${3:-$PWD}

readonly screen_w=1024 screen_h=768
# The window's size in twips at its normal width; pixels follow from the
# width the window really has, so that a click lands where the control is.
readonly window_tw=9150 window_th=7245
readonly main_title="گهرانهوهى فايلكانى ميمورى له كاتى توشبوونى شوّرتكهت"
readonly done_title="تهواو"
readonly renamed_title="ههلّهكان"

shot="$artefacts/window_scan_test-failure.png"
saved_err="$artefacts/window_scan_test-drivemend.err"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

expect_attributes() {
  local path=$1 want=$2 got
  got=$(attributes "$drive/$path")
  if [[ $got != 0x* ]] || ((got != want)); then
    fail "attributes of $path: want $(printf '0x%x' "$want"), got $got"
  fi
}

# --- What the test needs -------------------------------------------------

need_commands "Xvfb:xvfb" "xdotool:xdotool" "import:imagemagick" "getfattr:attr"
for program in "$app" "$cli"; do
  [ -x "$program" ] || fail "$program is not a built program"
done
mkdir -p "$artefacts" || fail "cannot make $artefacts"
rm -f "$shot" "$saved_err"

work=$(mktemp -d "${TMPDIR:-/tmp}/drivemend-e2e.XXXXXX") || fail "cannot make a temporary folder"
drive=$work/stick
home=$work/home
app_err=$work/drivemend.err
mkdir -p "$home" || fail "cannot make $home"
mkdir -m 700 "$work/runtime" || fail "cannot make $work/runtime"

# --- The fixture: an infected drive and a program folder ------------------

# The code page and any drive table or home of the caller's stay out: the
# test is about this drive and this program folder only.
unset DRIVEMEND_DRIVES DRIVEMEND_HOME DRIVEMEND_CODEPAGE
table=$("$cli" --home "$home" demo "$drive" 2>&1) || fail "drivemend-cli demo: $table"
[ "$table" = "E=$drive,removable" ] || fail "drivemend-cli demo printed: $table"
[ -f "$home/VS/VS.exe" ] || fail "drivemend-cli demo wrote no virus list"

expect_attributes Photos $((0x16))
expect_attributes Documents $((0x16))
expect_attributes readme.txt $((0x02))
demo_record_sums

# --- A display of its own, and start-up -----------------------------------

start_display
(
  cd "$work" &&
    exec env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI \
      -u QT_ENABLE_HIGHDPI_SCALING -u WAYLAND_DISPLAY \
      QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
      "$app" --drives "E=$drive,removable" --home "$home"
) >"$work/drivemend.out" 2>"$app_err" &
pid=$!
app_started=1

wait_until 30 "main window" window_titled "$main_title"
main=$found
# Laid out and placed once it is shown: at its normal width, centred.
wait_until 10 "main window of $((window_tw / 15))x$((window_th / 15)) pixels centred on the screen" \
  geometry_settled "$main"
echo "main window $main: ${win_w}x${win_h} at $win_x,$win_y"

# --- The scan -------------------------------------------------------------

# Scan (Command1).
click_control 7800 1200 1215 315
wait_until 30 "completion message \"$done_title\"" window_titled "$done_title"
dismiss "$done_title" Return 10

# The demo drive holds a folder whose name the code page cannot show: it is
# moved, and the renamed-folders window lists it.
wait_until 10 "renamed-folders window \"$renamed_title\"" window_titled "$renamed_title"
dismiss "$renamed_title" Escape 10

# --- Closing through "X" --------------------------------------------------

# The list was read at start-up; whatever stands at its place now must come
# from the close label's save, the folder included.
rm -rf "$home/VS"
# Label2, at the normal width.
click_control 8880 30 225 195
wait_for_exit 15
((status == 0)) || fail "drivemend ended with exit status $status"

# --- The drive and the program folder afterwards --------------------------

demo_check_scanned
# Archive only, the default; the planted folder read-only, hidden, system.
expect_attributes Photos $((0x30))
expect_attributes Documents $((0x30))
expect_attributes readme.txt $((0x20))
expect_attributes AutoRun.Inf $((0x17))
demo_check_program_folder "$home"

echo "window scan end to end: passed"
