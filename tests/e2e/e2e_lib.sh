# What the window's end-to-end tests share: waiting on a program and its
# windows on a virtual X display of the test's own, clicks and keys through
# xdotool, and a failure that leaves the screen and the program's error
# output behind. Sourced by window_scan_test.sh (the Qt window on Linux) and
# wine_window_scan_test.sh (drivemend.exe under Wine).
#
# The sourcing script sets: artefacts (a folder for what a failure leaves),
# shot and saved_err (file names in it), and after start-up pid (the
# program), app_err (its error output) and app_started=1; window_tw and
# window_th (the window's size in twips) before click_control.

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

# Extra clean-up of the sourcing script, run first.
e2e_before_cleanup() { :; }

e2e_cleanup() {
  e2e_before_cleanup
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
trap e2e_cleanup EXIT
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
    echo "--- the program's standard error (kept in $saved_err) ---" >&2
    cat "$app_err" >&2
    echo "--- end ---" >&2
  elif ((app_started)); then
    echo "the program wrote nothing on its standard error" >&2
  fi
  exit 1
}

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every tenth of a second
# until it succeeds; fails the test after SECONDS, or at once when the
# program has ended on the way.
wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$(($(now_us) + limit * 1000000))
  while :; do
    "$@" && return 0
    if [ -n "$pid" ] && ! running "$pid"; then
      wait "$pid" 2>/dev/null
      fail "the program ended (exit status $?) while waiting for $what"
    fi
    (($(now_us) < end)) || fail "no $what within ${limit}s"
    sleep 0.1
  done
}

# Waits for the program to end by itself within SECONDS; its exit status
# into $status.
status=
wait_for_exit() {
  local limit=$1 deadline
  deadline=$(($(now_us) + limit * 1000000))
  while running "$pid"; do
    (($(now_us) < deadline)) || fail "the program still runs ${limit}s after it was told to end"
    sleep 0.1
  done
  wait "$pid"
  status=$?
  pid=
}

# The visible window of the program titled exactly $1, into $found.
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

# The main window's place and size into win_x, win_y, win_w, win_h; true
# once it is at its normal size (window_tw x window_th twips at 96 dpi) and
# centred on a screen of screen_w x screen_h.
geometry_settled() {
  unset WIDTH HEIGHT X Y
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  win_w=${WIDTH:-0} win_h=${HEIGHT:-0} win_x=${X:-0} win_y=${Y:-0}
  ((win_w == window_tw / 15 && win_h == window_th / 15)) || return 1
  local cx=$(((screen_w - win_w) / 2)) cy=$(((screen_h - win_h) / 2))
  ((win_x >= cx - 1 && win_x <= cx + 1 && win_y >= cy - 1 && win_y <= cy + 1))
}

# A point given in twips from the window's top left, in screen pixels, into
# point_x and point_y; the window's real size scales it, so that a click
# lands where the control is.
point_at() {
  point_x=$((win_x + $1 * win_w / window_tw))
  point_y=$((win_y + $2 * win_h / window_th))
}

# Clicks the middle of a control given in twips from the window's top left.
click_control() {
  local left=$1 top=$2 width=$3 height=$4
  point_at $(((2 * left + width) / 2)) $(((2 * top + height) / 2))
  xdotool mousemove --sync "$point_x" "$point_y" click 1 || fail "xdotool could not click at $point_x,$point_y"
}

# dismiss TITLE KEY SECONDS: presses KEY on the window titled TITLE until it
# is gone. A box found by its title may not take keys yet (under Wine it is
# shown a moment before it is active), so an unanswered key is pressed
# again rather than taken as a failure.
dismiss() {
  local title=$1 key=$2 limit=$3 end
  end=$(($(now_us) + limit * 1000000))
  while window_titled "$title"; do
    (($(now_us) < end)) || fail "\"$title\" still open ${limit}s after $key"
    xdotool windowfocus --sync "$found" key "$key" 2>/dev/null
    for _ in 1 2 3 4 5; do
      window_titled "$title" || return 0
      sleep 0.1
    done
  done
}

# The Windows attributes of an entry as they are kept on a Linux disk.
attributes() {
  local value
  value=$(getfattr --absolute-names --only-values -n user.DOSATTRIB -- "$1" 2>/dev/null | tr -d '\0')
  echo "${value:-none}"
}

# Starts Xvfb on a display of its own (screen_w x screen_h, 96 dpi) and
# exports DISPLAY; needs $work.
start_display() {
  local display_fd deadline
  exec {display_fd}>"$work/display"
  Xvfb -displayfd "$display_fd" -screen 0 "${screen_w}x${screen_h}x24" -dpi 96 -nolisten tcp \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec {display_fd}>&-
  deadline=$(($(now_us) + 15000000))
  # Xvfb writes its display number when it is about to take connections.
  until read -r display <"$work/display" 2>/dev/null && [[ $display =~ ^[0-9]+$ ]]; do
    display=
    running "$xvfb_pid" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    (($(now_us) < deadline)) || fail "Xvfb gave no display number within 15s"
    sleep 0.1
  done
  # The number can come before a client gets through: a window started at
  # once then found no display (while two tests start their servers side
  # by side).
  until DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1; do
    running "$xvfb_pid" || fail "Xvfb ended: $(cat "$work/xvfb.log")"
    (($(now_us) < deadline)) || fail "Xvfb on :$display took no client within 15s"
    sleep 0.1
  done
  export DISPLAY=":$display"
}

# Fails unless each COMMAND:PACKAGE pair's command is installed.
need_commands() {
  local need
  for need in "$@"; do
    command -v "${need%%:*}" >/dev/null ||
      fail "${need%%:*} is not installed (Debian package ${need#*:}; scripts/setup.sh installs it)"
  done
}

# The user's files of the demo drive, whose contents must come through.
demo_user_files=(Photos/beach.jpg Photos/family.jpg Documents/notes.txt Documents/letter.doc readme.txt)

# What a scan of the demo drive must leave, whatever the system: the
# malware's leftovers gone, one empty "AutoRun.Inf" folder, the user's files
# unchanged and the unshowable folder moved whole. Needs $drive and the
# sums written by demo_record_sums.
demo_record_sums() {
  (cd "$drive" && sha256sum -- "${demo_user_files[@]}") >"$work/user.sum" || fail "the demo drive lacks the user's files"
  moved_sum=$(cd "$drive/照片" && sha256sum IMG_0001.jpg) || fail "the demo drive lacks its unshowable folder"
}
demo_check_scanned() {
  local gone autoruns moved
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
}

# The program folder after the close label: the demo's list saved back,
# whole, and the scan's report.
demo_check_program_folder() {
  local home=$1
  printf 'File Name: bad.exe\r\nFile Size: 2\r\n' >"$work/want_list"
  [ -f "$home/VS/VS.exe" ] || fail "the close label saved no $home/VS/VS.exe"
  cmp -s "$work/want_list" "$home/VS/VS.exe" ||
    fail "VS/VS.exe holds: $(od -c "$home/VS/VS.exe" | head -5)"
  grep -qx $'File Name: readme.txt\r' "$home/File.txt" 2>/dev/null ||
    fail "the scan report $home/File.txt has no record of readme.txt"
}
