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
work=
xvfb_pid=
display=
pid=
app_started=0
app_err=/dev/null

# Whether a child of ours still runs; a child that has ended stays a zombie
# until it is waited for, and kill -0 would still answer for it.
running() {
  local stat
  [ -n "$1" ] || return 1
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != [ZX] ]]
}

cleanup() {
  if running "$pid"; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  if running "$xvfb_pid"; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$display" ] && running "$xvfb_pid"; then
    if import -display ":$display" -window root "$shot" 2>/dev/null; then
      echo "The screen at the failure: $shot" >&2
    fi
  fi
  if [ -s "$app_err" ]; then
    cp "$app_err" "$saved_err" 2>/dev/null
    echo "--- drivemend's standard error (kept in $saved_err) ---" >&2
    cat "$app_err" >&2
    echo "--- end ---" >&2
  elif ((app_started)); then
    echo "drivemend wrote nothing on its standard error" >&2
  fi
  exit 1
}

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second
# until it succeeds; fails the test after SECONDS, or at once when drivemend
# has ended on the way.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$(($(now_us) + limit * 1000000))
  while :; do
    "$@" && return 0
    if [ -n "$pid" ] && ! running "$pid"; then
      wait "$pid" 2>/dev/null
      fail "drivemend ended (exit status $?) while waiting for $what"
    fi
    (($(now_us) < end)) || fail "no $what within ${limit}s"
    sleep 0.1
  done
}

# The visible window of drivemend titled exactly $1, into $found.
found=
window_titled() {
  local id
  found=
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
      found=$id
      return 0
    fi
  done
  return 1
}
no_window_titled() { ! window_titled "$1"; }

# Clicks the middle of a control given in twips from the window's top left.
click_control() {
  local left=$1 top=$2 width=$3 height=$4
  local x=$(((2 * left + width) * win_w / (2 * window_tw)))
  local y=$(((2 * top + height) * win_h / (2 * window_th)))
  xdotool mousemove --sync $((win_x + x)) $((win_y + y)) click 1 || fail "xdotool could not click at $x,$y"
}

press_key() {
  local window=$1 key=$2
  xdotool windowfocus --sync "$window" key "$key" || fail "xdotool could not press $key"
}

# The Windows attributes of a drive entry, as the program keeps them.
attributes() {
  local value
  value=$(getfattr --absolute-names --only-values -n user.DOSATTRIB -- "$1" 2>/dev/null | tr -d '\0')
  echo "${value:-none}"
}

expect_attributes() {
  local path=$1 want=$2 got
  got=$(attributes "$drive/$path")
  if [[ $got != 0x* ]] || ((got != want)); then
    fail "attributes of $path: want $(printf '0x%x' "$want"), got $got"
  fi
}

# --- What the test needs -------------------------------------------------

for need in "Xvfb:xvfb" "xdotool:xdotool" "import:imagemagick" "getfattr:attr"; do
  command -v "${need%%:*}" >/dev/null ||
    fail "${need%%:*} is not installed (Debian package ${need#*:}; scripts/setup.sh installs it)"
done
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

user_files=(Photos/beach.jpg Photos/family.jpg Documents/notes.txt Documents/letter.doc readme.txt)
(cd "$drive" && sha256sum -- "${user_files[@]}") >"$work/user.sum" || fail "the demo drive lacks the user's files"
moved_sum=$(cd "$drive/照片" && sha256sum IMG_0001.jpg) || fail "the demo drive lacks its unshowable folder"

# --- A display of its own -------------------------------------------------

exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 "${screen_w}x${screen_h}x24" -dpi 96 -nolisten tcp \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
# Xvfb writes its display number once it takes connections.
display_ready() {
  local line
  read -r line <"$work/display" 2>/dev/null && [[ $line =~ ^[0-9]+$ ]] && display=$line
}
xvfb_alive() {
  running "$xvfb_pid" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}
deadline=$(($(now_us) + 15000000))
until display_ready; do
  xvfb_alive
  (($(now_us) < deadline)) || fail "Xvfb gave no display number within 15s"
  sleep 0.1
done
export DISPLAY=":$display"

# --- Start-up -------------------------------------------------------------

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
geometry_settled() {
  unset WIDTH HEIGHT X Y
  eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null)"
  win_w=${WIDTH:-0} win_h=${HEIGHT:-0} win_x=${X:-0} win_y=${Y:-0}
  ((win_w == window_tw / 15 && win_h == window_th / 15)) || return 1
  local cx=$(((screen_w - win_w) / 2)) cy=$(((screen_h - win_h) / 2))
  ((win_x >= cx - 1 && win_x <= cx + 1 && win_y >= cy - 1 && win_y <= cy + 1))
}
wait_until 10 "main window of $((window_tw / 15))x$((window_th / 15)) pixels centred on the screen" geometry_settled
echo "main window $main: ${win_w}x${win_h} at $win_x,$win_y"

# --- The scan -------------------------------------------------------------

# Scan (Command1).
click_control 7800 1200 1215 315
wait_until 30 "completion message \"$done_title\"" window_titled "$done_title"
message=$found
press_key "$message" Return
wait_until 10 "completion message to close" no_window_titled "$done_title"

# The demo drive holds a folder whose name the code page cannot show: it is
# moved, and the renamed-folders window lists it.
wait_until 10 "renamed-folders window \"$renamed_title\"" window_titled "$renamed_title"
press_key "$found" Escape
wait_until 10 "renamed-folders window to close" no_window_titled "$renamed_title"

# --- Closing through "X" --------------------------------------------------

# The list was read at start-up; whatever stands at its place now must come
# from the close label's save, the folder included.
rm -rf "$home/VS"
# Label2, at the normal width.
click_control 8880 30 225 195
deadline=$(($(now_us) + 15000000))
while running "$pid"; do
  (($(now_us) < deadline)) || fail "drivemend still runs 15s after its close label was clicked"
  sleep 0.1
done
wait "$pid"
status=$?
pid=
((status == 0)) || fail "drivemend ended with exit status $status"

# --- The drive afterwards -------------------------------------------------

for gone in Photos.lnk Documents.lnk autorun.inf "~tmp1234.tmp" Thumbs.db setup.pif \
  "photo                    .exe" bad.exe RECYCLER "照片"; do
  [ -e "$drive/$gone" ] && fail "\"$gone\" is still on the drive"
done
[ -d "$drive/AutoRun.Inf" ] || fail "no \"AutoRun.Inf\" folder on the drive"
autoruns=$(find "$drive" -mindepth 1 -maxdepth 1 -iname autorun.inf | wc -l)
((autoruns == 1)) || fail "$autoruns entries named autorun.inf in the drive's root"
[ -z "$(ls -A "$drive/AutoRun.Inf")" ] || fail "the new \"AutoRun.Inf\" folder is not empty"

(cd "$drive" && sha256sum --quiet -c "$work/user.sum") >&2 || fail "the user's files changed"
moved=("$drive/__ Dador "*)
if ((${#moved[@]} != 1)) || [ ! -d "${moved[0]}" ]; then
  fail "no single \"__ Dador\" folder on the drive: ${moved[*]}"
fi
[ "$(cd "${moved[0]}" && sha256sum IMG_0001.jpg 2>/dev/null)" = "$moved_sum" ] ||
  fail "the moved folder ${moved[0]} lacks the user's IMG_0001.jpg"

# Archive only, the default; the planted folder read-only, hidden, system.
expect_attributes Photos $((0x30))
expect_attributes Documents $((0x30))
expect_attributes readme.txt $((0x20))
expect_attributes AutoRun.Inf $((0x17))

# --- The program folder afterwards ----------------------------------------

printf 'File Name: bad.exe\r\nFile Size: 2\r\n' >"$work/want_list"
[ -f "$home/VS/VS.exe" ] || fail "the close label saved no $home/VS/VS.exe"
cmp -s "$work/want_list" "$home/VS/VS.exe" ||
  fail "VS/VS.exe holds: $(od -c "$home/VS/VS.exe" | head -5)"
grep -qx $'File Name: readme.txt\r' "$home/File.txt" 2>/dev/null ||
  fail "the scan report $home/File.txt has no record of readme.txt"

echo "window scan end to end: passed"
