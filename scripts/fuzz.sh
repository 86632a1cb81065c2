#!/usr/bin/env bash
# Runs the fuzz targets of fuzz/ on their seed corpora, under ASan and UBSan.
#
#   scripts/fuzz.sh [--seconds N] [--preset P] [TARGET...] [-- LIBFUZZER-FLAGS...]
#
# Each target runs N seconds (default 20); with --seconds 0 it runs until it
# finds a fault or is stopped (Ctrl-C), so name one target then. No target
# named: all of them, one after the other. The inputs a run finds are kept
# in build/P/fuzz-runs/TARGET/corpus and carried into the next run; an input
# that breaks a target is saved in build/P/fuzz-runs/TARGET/crashes/ and the
# script fails. fuzz/README.md tells more.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }

seconds=20
preset=asan
targets=()
extra=()
while (($#)); do
  case "$1" in
    --seconds) seconds=${2:?--seconds needs a number}; shift 2 ;;
    --preset) preset=${2:?--preset needs a name}; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    --) shift; extra=("$@"); break ;;
    -*) echo "fuzz.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "fuzz.sh: --seconds wants a whole number, not '$seconds'" >&2
  exit 2
fi

known=()
for source in fuzz/*_fuzzer.cc; do
  name=${source#fuzz/}
  known+=("${name%_fuzzer.cc}")
done
((${#targets[@]})) || targets=("${known[@]}")
for t in "${targets[@]}"; do
  if [[ " ${known[*]} " != *" $t "* ]]; then
    echo "fuzz.sh: no fuzz target '$t' (there are: ${known[*]})" >&2
    exit 2
  fi
done

scripts/setup.sh
build="build/$preset"
[ -f "$build/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzzer}"

failed=()
for t in "${targets[@]}"; do
  work="$build/fuzz-runs/$t"
  mkdir -p "$work/corpus" "$work/crashes"
  flags=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/crashes/")
  [ -f "fuzz/$t.dict" ] && flags+=(-dict="fuzz/$t.dict")
  flags+=("${extra[@]}")
  # New inputs go to the first folder; the seeds in the repository stay
  # as they are.
  run=("$build/fuzz/${t}_fuzzer" "${flags[@]}" "$work/corpus" "fuzz/corpus/$t")
  log="$work/last-run.log"
  if ((seconds == 0)); then
    echo "== $t: until a fault is found or Ctrl-C (log: $log)"
    status=0
    "${run[@]}" 2>&1 | tee "$log" || status=$?
  else
    echo "== $t: ${seconds} s"
    status=0
    "${run[@]}" >"$log" 2>&1 || status=$?
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
  fi
  if ((status != 0)); then
    tail -n 80 "$log" >&2
    echo "== $t FAILED (exit $status); the input that broke it is in $work/crashes/," \
         "replay it with: $build/fuzz/${t}_fuzzer FILE" >&2
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz.sh: faults found by ${failed[*]}" >&2
  exit 1
fi
