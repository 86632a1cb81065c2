#!/usr/bin/env bash
# The window's scan against the command line's, and the window's memory, on
# a virtual X display of its own.
#
# Usage: window_scan_bench.sh DRIVEMEND DRIVEMEND_CLI DRIVEMEND_SCAN_BENCH [RUNS [DRIVEMEND_CLI_PACED]]
#
# Each run builds the 100 x 100 drive afresh (drivemend_scan_bench --make),
# starts the window on it, waits a second, presses Scan and waits for the
# completion message; the window's CPU time from the press to the message
# is its scan. Then the virus list editor is opened with its access code.
# Just before each window run, the command line's scan of a drive like it
# is measured once, by drivemend_scan_bench itself (--cli): without and
# with its journal (the window always keeps one), and with
# DRIVEMEND_CLI_PACED (drivemend-cli-paced, built beside the scan
# benchmark) once more at the window's pace, its timer's ticks 10 ms apart
# in real time as the window's are. A process that sleeps between ticks
# finds less of its work in the processor's caches than a scan in one go;
# against that scan, what differs is the window's own work. Printed: the
# medians of the CPU times and their ratios, and the peak resident sizes
# (the window idle after its start, after its scan, after the editor
# opened; the command line's journaled scan).
set -uo pipefail

if (($# < 3)); then
  echo "usage: $0 DRIVEMEND DRIVEMEND_CLI DRIVEMEND_SCAN_BENCH [RUNS [DRIVEMEND_CLI_PACED]]" >&2
  exit 2
fi
# The window starts in a folder of its own (which holds the maintainer
# marker): every program is named by its full path.
app=$(realpath -- "$1") || exit 2
cli=$(realpath -- "$2") || exit 2
maker=$(realpath -- "$3") || exit 2
runs=${4:-5}
paced=
if (($# >= 5)); then paced=$(realpath -- "$5") || exit 2; fi

readonly screen_w=1024 screen_h=768
# The window's size in twips at its normal and at its editor width; pixels
# follow from the width the window really has.
readonly window_tw=9150 window_th=7245 wide_tw=12105
readonly main_title="گهرانهوهى فايلكانى ميمورى له كاتى توشبوونى شوّرتكهت"
readonly done_title="تهواو"
readonly code=123

work=
xvfb_pid=
pid=

running() {
  local stat
  [ -n "$1" ] || return 1
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != [ZX] ]]
}

stop_app() {
  if running "$pid"; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=
}

cleanup() {
  stop_app
  if running "$xvfb_pid"; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

die() {
  echo "window_scan_bench: $*" >&2
  if [ -s "$work/app.err" ]; then
    echo "--- drivemend's standard error ---" >&2
    cat "$work/app.err" >&2
  fi
  exit 1
}

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }

wait_until() {
  local limit=$1 what=$2
  shift 2
  local end=$(($(now_us) + limit * 1000000))
  until "$@"; do
    if [ -n "$pid" ] && ! running "$pid"; then die "drivemend ended while waiting for $what"; fi
    (($(now_us) < end)) || die "no $what within ${limit}s"
    sleep 0.05
  done
}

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

# The window's CPU time so far (user + system), in nanoseconds: the time
# on the processor of each of its threads. The clock ticks of its status
# count in hundredths of a second, as coarse as the gains measured here.
cpu_ns() {
  local task sum=0 fields
  for task in /proc/"$pid"/task/*/schedstat; do
    read -ra fields <"$task" 2>/dev/null || continue
    sum=$((sum + fields[0]))
  done
  ((sum > 0)) || die "drivemend is gone"
  echo "$sum"
}

# The window's peak resident size so far, in KiB.
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$pid/status"; }

main=
win_w=0 win_h=0 win_x=0 win_y=0
geometry_is() {
  unset WIDTH HEIGHT X Y
  eval "$(xdotool getwindowgeometry --shell "$main" 2>/dev/null)"
  win_w=${WIDTH:-0} win_h=${HEIGHT:-0} win_x=${X:-0} win_y=${Y:-0}
  ((win_w == $1 / 15))
}

click_control() {
  local left=$1 top=$2 width=$3 height=$4
  local x=$(((2 * left + width) * win_w / (2 * window_tw)))
  local y=$(((2 * top + height) * win_h / (2 * window_th)))
  xdotool mousemove --sync $((win_x + x)) $((win_y + y)) click 1 >/dev/null || die "xdotool could not click"
}

median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

for program in "$app" "$cli" "$maker" ${paced:+"$paced"}; do
  [ -x "$program" ] || die "$program is not a built program"
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/drivemend-window-bench.XXXXXX") || die "no temporary folder"
mkdir -m 700 "$work/runtime" "$work/run" || die "cannot make $work/runtime"
# The maintainer marker, so that the editor's button shows.
: >"$work/run/frmMain.log"
unset DRIVEMEND_DRIVES DRIVEMEND_HOME DRIVEMEND_CODEPAGE

exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 "${screen_w}x${screen_h}x24" -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-
display=
display_ready() {
  local line
  read -r line <"$work/display" 2>/dev/null && [[ $line =~ ^[0-9]+$ ]] && display=$line
}
wait_until 15 "display from Xvfb" display_ready
export DISPLAY=":$display"

# The command line's scans of the same drive, by the scan benchmark itself,
# once in every run just before the window's, so that all are taken at the
# same moment of a machine whose speed wanders. Its line reads
# "scan 100x100 journaled vs not  0.345 s  0.252 s  1.369x  peak 6.5 MiB":
# the journaled scan, then the one without; the peak is the journaled one's.
cli_scan() {
  local row fields
  row=$("$maker" --cli "$1" --runs 1 --only "scan 100x100 journaled vs not" | tail -1) ||
    die "the scan benchmark failed"
  read -r -a fields <<<"$row"
  journaled=${fields[5]} plain=${fields[7]} peak_mib=${fields[-2]}
}

cli_cpu=() cli_journaled=() cli_paced=() cli_peak=()
window_cpu=() idle_peak=() scan_peak=() editor_peak=()
for ((run = 1; run <= runs; run++)); do
  cli_scan "$cli"
  cli_cpu+=("$plain") cli_journaled+=("$journaled") cli_peak+=("$peak_mib")
  if [ -n "$paced" ]; then
    cli_scan "$paced"
    cli_paced+=("$journaled")
  fi
  "$maker" --make "$work/win" || die "could not build the drive"
  printf '%s\n' "$code" | "$cli" --home "$work/win/home" set-access-code >/dev/null 2>&1 ||
    die "could not set the access code"
  (
    cd "$work/run" &&
      exec env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI \
        -u QT_ENABLE_HIGHDPI_SCALING -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" \
        "$app" --drives "E=$work/win/drive,removable" --home "$work/win/home"
  ) >"$work/app.out" 2>"$work/app.err" &
  pid=$!
  wait_until 30 "main window" window_titled "$main_title"
  main=$found
  wait_until 10 "main window at its normal width" geometry_is "$window_tw"
  sleep 1
  idle_peak+=("$(peak_kib)")

  before=$(cpu_ns)
  click_control 7800 1200 1215 315  # Scan (Command1)
  wait_until 120 "completion message" window_titled "$done_title"
  after=$(cpu_ns)
  scan_peak+=("$(peak_kib)")
  window_cpu+=("$(awk -v t=$((after - before)) 'BEGIN {printf "%.3f", t / 1e9}')")
  xdotool windowfocus --sync "$found" key Return || die "could not close the completion message"
  wait_until 10 "completion message to close" eval '! window_titled "$done_title"'

  # The editor: its button, the access code, Enter; open once the window
  # has its editor width.
  geometry_is "$window_tw"
  click_control 3480 6885 1935 255  # Command3
  wait_until 10 "access prompt" window_titled "Password"
  xdotool windowfocus --sync "$found" type "$code" || die "could not type the access code"
  xdotool key Return || die "could not press Enter"
  wait_until 30 "editor" geometry_is "$wide_tw"
  sleep 0.5
  editor_peak+=("$(peak_kib)")
  stop_app
  rm -rf "$work/win"
  echo "run $run: window scan ${window_cpu[-1]} s, command line ${cli_cpu[-1]} s, journaled ${cli_journaled[-1]} s${paced:+, paced ${cli_paced[-1]} s}" >&2
done

w=$(median "${window_cpu[@]}")
c=$(median "${cli_cpu[@]}")
cj=$(median "${cli_journaled[@]}")
cjp=
if [ -n "$paced" ]; then cjp=$(median "${cli_paced[@]}"); fi
mib() { awk -v k="$(median "$@")" 'BEGIN {printf "%.1f MiB", k / 1024}'; }
printf '%-40s %s\n' "window scan of 100x100 (CPU, median)" "$w s"
printf '%-40s %s\n' "drivemend-cli scan of 100x100" "$c s"
printf '%-40s %s\n' "ratio" "$(awk -v w="$w" -v c="$c" 'BEGIN {printf "%.2fx", w / c}')"
printf '%-40s %s\n' "drivemend-cli scan, journaled" "$cj s"
printf '%-40s %s\n' "ratio to the journaled scan" "$(awk -v w="$w" -v c="$cj" 'BEGIN {printf "%.2fx", w / c}')"
if [ -n "$cjp" ]; then
  printf '%-40s %s\n' "drivemend-cli scan, journaled, paced" "$cjp s"
  printf '%-40s %s\n' "ratio to the paced journaled scan" "$(awk -v w="$w" -v c="$cjp" 'BEGIN {printf "%.2fx", w / c}')"
fi
printf '%-40s %s\n' "peak: command line scan, journaled" "$(median "${cli_peak[@]}") MiB"
printf '%-40s %s\n' "peak: window idle" "$(mib "${idle_peak[@]}")"
printf '%-40s %s\n' "peak: window after its scan" "$(mib "${scan_peak[@]}")"
printf '%-40s %s\n' "peak: window with the editor open" "$(mib "${editor_peak[@]}")"
