#!/usr/bin/env bash
# Tries drivemend-cli's bash completion as bash runs it: bash-completion's
# helpers loaded, the completion file sourced, and for each command line of
# the table below the completion function called with the words bash would
# give it; what it offers is compared with what the program's help says
# (commands, options, sub-commands) or with what the program lists (the
# drive letters of a drive table, the runs of a program folder).
#
#   packaging/tests/completion-test.sh DRIVEMEND-CLI COMPLETION-FILE
set -euo pipefail
cli=$(realpath "$1")
completion=$(realpath "$2")
helpers=/usr/share/bash-completion/bash_completion
if [ ! -f "$helpers" ]; then
  echo "completion-test: $helpers is missing (scripts/setup.sh installs bash-completion)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program by the name the completion is bound to, first in PATH.
mkdir -p "$work/bin"
ln -s "$cli" "$work/bin/drivemend-cli"
export PATH=$work/bin:$PATH
mkdir -m 700 "$work/home"
export DRIVEMEND_HOME=$work/home
unset DRIVEMEND_DRIVES

# A program folder with one run in it, and two drives.
drivemend-cli demo "$work/stick" >/dev/null
mkdir "$work/other"
drivemend-cli --drives "E=$work/stick" scan E: >/dev/null
run=$(drivemend-cli history | cut -f1)
mkdir "$work/dirs" "$work/dirs/alpha" "$work/dirs/beta"
touch "$work/dirs/afile"

# What the help texts say, read here on their own terms.
commands=$(drivemend-cli --help | awk '/^Commands:/ { on = 1; next } on && /^$/ { exit } on { print $1 }' | sort)
options_of() {
  { printf '%s\n' --drives --home --help --version
    drivemend-cli "$1" --help | grep -o '^  --[a-z-]*' | tr -d ' '; } | sort -u
}

# complete LINE: what the completion offers at the end of LINE, one a line,
# sorted. LINE is split into words as bash splits a command line.
complete_line() {
  bash -c '
    source "$1"
    source "$2"
    line=$3
    COMP_LINE=$line
    COMP_POINT=${#line}
    eval "COMP_WORDS=($line)"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _drivemend_cli drivemend-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' bash "$helpers" "$completion" "$1" | sed '/^$/d' | sort
}

passed=0
failed=0
# expect LINE EXPECTED: EXPECTED holds the offers one a line.
expect() {
  local actual
  actual=$(complete_line "$1")
  if [ "$actual" = "$(printf '%s\n' "$2" | sed '/^$/d' | sort)" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: completing '$1'" >&2
    diff -u <(printf '%s\n' "$2" | sed '/^$/d' | sort) <(printf '%s\n' "$actual") >&2 || true
  fi
}

[ -n "$commands" ] && [[ $commands == *scan* ]] || { echo "completion-test: no commands in the help" >&2; exit 1; }
expect "drivemend-cli " "$commands"
expect "drivemend-cli --home $work/home " "$commands"
expect "drivemend-cli sc" "scan"
expect "drivemend-cli --" "$(printf '%s\n' --drives --home --help --version)"
expect "drivemend-cli --drives " ""
for command in $commands; do
  expect "drivemend-cli $command --" "$(options_of "$command")"
done
expect "drivemend-cli scan --dr" "$(printf '%s\n' --drives --dry-run)"
expect "drivemend-cli scan E: --re" "$(printf '%s\n' --read-only --remove-payload --restore-container)"
# The drives of the table given on the line, in each of its spellings.
expect "drivemend-cli --drives 'E=$work/stick;F=$work/other,fixed,DATA' scan " "$(printf '%s\n' E: F:)"
expect "drivemend-cli --drives='E=$work/stick;F=$work/other,fixed,DATA' scan --json " "$(printf '%s\n' E: F:)"
expect "drivemend-cli --drives \"E=$work/stick\" scan E" "E:"
expect "drivemend-cli --drives 'E=$work/stick' scan E: " ""
expect "drivemend-cli virus-list " "$(drivemend-cli virus-list --help | sed -n 's/^Usage: .* virus-list //p' | tr -d '[]|' | tr ' ' '\n' | grep '^[a-z]')"
expect "drivemend-cli virus-list add " ""
expect "drivemend-cli undo " "$run"
expect "drivemend-cli --home $work/home undo --dry-run " "$run"
expect "drivemend-cli demo $work/dirs/" "$(printf '%s\n' "$work/dirs/alpha" "$work/dirs/beta")"
expect "drivemend-cli --home $work/dirs/a" "$work/dirs/alpha"
expect "drivemend-cli drives " ""

echo "bash completion: $passed passed, $failed failed"
[ "$failed" = 0 ]
