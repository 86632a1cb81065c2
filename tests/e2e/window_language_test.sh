#!/usr/bin/env bash
# The window's language end to end on a virtual X display of its own: a
# start with --lang speaks that language through a whole scan without
# keeping it, a start without it speaks the one kept in drivemend.conf, and
# --lang overrides that once.
#
# Usage: window_language_test.sh DRIVEMEND DRIVEMEND_CLI [ARTEFACT_DIR]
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
readonly window_tw=9150 window_th=7245
readonly kurdish_title="گهرانهوهى فايلكانى ميمورى له كاتى توشبوونى شوّرتكهت"

shot="$artefacts/window_language_test-failure.png"
saved_err="$artefacts/window_language_test-drivemend.err"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

need_commands "Xvfb:xvfb" "xdotool:xdotool" "import:imagemagick"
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

unset DRIVEMEND_DRIVES DRIVEMEND_HOME DRIVEMEND_CODEPAGE
start_display

# start ARGS...: drivemend on the demo drive, until its window titled
# $main_title stands at its normal size.
start() {
  table=$("$cli" --home "$home" demo "$drive" 2>&1) || fail "drivemend-cli demo: $table"
  (
    cd "$work" &&
      exec env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI \
        -u QT_ENABLE_HIGHDPI_SCALING -u WAYLAND_DISPLAY \
        QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
        "$app" --drives "E=$drive,removable" --home "$home" "$@"
  ) >"$work/drivemend.out" 2>"$app_err" &
  pid=$!
  app_started=1
  wait_until 30 "main window \"$main_title\"" window_titled "$main_title"
  main=$found
  wait_until 10 "main window at its normal size" geometry_settled "$main"
}

# A scan whose completion and renamed-folders window carry these titles,
# then the end through "X".
scan_and_close() {
  local done_title=$1 renamed_title=$2
  click_control 7800 1200 1215 315
  wait_until 30 "completion message \"$done_title\"" window_titled "$done_title"
  dismiss "$done_title" Return 10
  wait_until 10 "renamed-folders window \"$renamed_title\"" window_titled "$renamed_title"
  dismiss "$renamed_title" Escape 10
  close_window
}

close_window() {
  click_control 8880 30 225 195
  wait_for_exit 15
  ((status == 0)) || fail "drivemend ended with exit status $status"
  rm -rf "$drive"
}

# English for one start, and nothing kept.
main_title="Get your files back from a memory stick hit by the shortcut virus"
start --lang en
scan_and_close "Done" "Errors"
grep -q '^language=' "$home/drivemend.conf" 2>/dev/null && fail "--lang was kept: $(cat "$home/drivemend.conf")"

# The language the menu keeps, at the next start.
echo "language=ar" >>"$home/drivemend.conf"
chmod 600 "$home/drivemend.conf"
main_title="استعادة ملفات الفلاشة بعد إصابتها بفيروس الاختصارات"
start
scan_and_close "تم" "الأخطاء"

# --lang over the kept one, once.
main_title=$kurdish_title
start --lang ckb
close_window
grep -qx 'language=ar' "$home/drivemend.conf" || fail "the kept language changed: $(cat "$home/drivemend.conf")"

echo "window language end to end: passed"
