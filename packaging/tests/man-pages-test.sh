#!/usr/bin/env bash
# Keeps the manual pages and the help texts from drifting apart. Each page
# is rendered by man as a reader sees it (man -l, with groff's warnings
# counted as failures) and compared with what the programs print:
#   drivemend-cli(1): the synopsis with "drivemend-cli --help"'s usage line;
#     the GLOBAL OPTIONS with the help's global options; under COMMANDS one
#     heading per command of the help, each the same as the usage line of
#     "drivemend-cli COMMAND --help" after the command's name, and under
#     each heading the same options as that command's help lists;
#   drivemend(1): the synopsis with "drivemend --help"'s usage line, the
#     OPTIONS with the options it lists;
#   both: the version in the footer with --version.
# Each way: what the help has and the page lacks, and what the page has
# and the help lacks, are both failures.
#
#   packaging/tests/man-pages-test.sh DRIVEMEND-CLI DRIVEMEND CLI-PAGE WINDOW-PAGE
set -euo pipefail
cli=$1
window=$2
cli_page=$3
window_page=$4
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $1" >&2
    diff -u --label help --label page <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2 || true
  fi
}

# The page as man shows it, wide enough that no line of a definition
# wraps, without hyphenation, its hyphens plain.
render() {
  MANWIDTH=400 man --warnings --no-hyphenation --no-justification -l "$1" 2>"$work/warnings" |
    col -bx | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g' >"$2"
  if [ -s "$work/warnings" ]; then
    failed=$((failed + 1))
    echo "FAIL: man warns about $1: $(cat "$work/warnings")" >&2
  fi
}
# section FILE NAME: the lines of a top-level section.
section() {
  awk -v name="$2" '/^[A-Z]/ { on = ($0 == name); next } on' "$1"
}
# The options a block of the page defines: every --option on a line that
# starts with one, at the first indent of the block.
defined_options() {
  grep -E '^ {7}--' | grep -oE -- '--[a-z][a-z-]*' | sort -u || true
}
# The options a help text lists: lines of two blanks and an option.
listed_options() {
  grep -oE '^  --[a-z][a-z-]*' | tr -d ' ' | sort -u || true
}
squeeze() { tr -s ' ' | sed 's/^ //; s/ $//'; }

# --- drivemend-cli(1) --------------------------------------------------------

render "$cli_page" "$work/cli.txt"
"$cli" --help >"$work/cli-help"
usage=$(sed -n 's/^Usage: //p' "$work/cli-help" | head -n 1)
check "drivemend-cli's synopsis" "$usage" "$(section "$work/cli.txt" SYNOPSIS | squeeze | sed -n 1p)"
check "drivemend-cli's global options" \
  "$(sed -n '/^Global options:/,/^$/p' "$work/cli-help" | listed_options)" \
  "$(section "$work/cli.txt" 'GLOBAL OPTIONS' | defined_options)"

commands=$(awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on { print $1 }' "$work/cli-help")
section "$work/cli.txt" COMMANDS >"$work/commands.txt"
# A heading: three blanks and the command with its operands.
check "drivemend-cli's commands" "$(sort <<<"$commands")" \
  "$(grep -E '^ {3}[^ ]' "$work/commands.txt" | awk '{ print $1 }' | sort)"
for command in $commands; do
  "$cli" "$command" --help >"$work/help-$command"
  synopsis=$(sed -n "s/^Usage: .* $command\( \|\$\)/$command\1/p" "$work/help-$command" | head -n 1 | squeeze)
  awk -v c="$command" '/^   [^ ]/ { split($0, w, " "); on = (w[1] == c); if (on) print; next } on' \
    "$work/commands.txt" >"$work/page-$command"
  check "the heading of $command" "$synopsis" "$(head -n 1 "$work/page-$command" | squeeze)"
  check "the options of $command" "$(listed_options <"$work/help-$command")" \
    "$(tail -n +2 "$work/page-$command" | defined_options)"
done

version=$("$cli" --version | awk '{ print $NF }')
check "drivemend-cli(1)'s version" "drivemend $version" "$(tail -n 2 "$work/cli.txt" | sed -n 's/^\(drivemend [^ ]*\) .*/\1/p')"

# --- drivemend(1) ------------------------------------------------------------

render "$window_page" "$work/window.txt"
"$window" --help >"$work/window-help"
check "drivemend's synopsis" "$(sed -n 's/^Usage: //p' "$work/window-help" | head -n 1)" \
  "$(section "$work/window.txt" SYNOPSIS | squeeze | sed -n 1p)"
check "drivemend's options" "$(listed_options <"$work/window-help")" \
  "$(section "$work/window.txt" OPTIONS | defined_options)"
version=$("$window" --version | awk '{ print $NF }')
check "drivemend(1)'s version" "drivemend $version" "$(tail -n 2 "$work/window.txt" | sed -n 's/^\(drivemend [^ ]*\) .*/\1/p')"

echo "manual pages against --help: $passed passed, $failed failed"
[ "$failed" = 0 ]
