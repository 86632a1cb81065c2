#!/usr/bin/env bash
# Checks scripts/apt-deb-src.sh on a table of sample apt source files:
# each case writes its files into a folder of its own, runs the script on
# them (or, for the cases that say so, on the folder as apt's own
# configuration, through APT_CONFIG) and compares what it prints with the
# expected text, byte for byte. The addresses are reserved example names.
#
#   scripts/tests/apt-deb-src-test.sh
set -euo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/apt-deb-src.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# case NAME MODE, then pairs of FILE CONTENT, then "--" and the expected
# output. MODE: "files" passes the files as arguments, in their order;
# "apt" lets the script find them as apt would, in etc/ of the case;
# "skip" passes --skip and the first file, then all the files.
run_case() {
  local name=$1 mode=$2
  shift 2
  local dir=$work/$name files=() expected
  mkdir -p "$dir/etc/sources.list.d" "$dir/etc/apt.conf.d"
  while [ "$1" != "--" ]; do
    mkdir -p "$(dirname "$dir/$1")"
    printf '%s' "$2" >"$dir/$1"
    files+=("$dir/$1")
    shift 2
  done
  expected=$2
  local actual status=0
  case $mode in
    files) actual=$("$script" "${files[@]}" 2>&1) || status=$? ;;
    skip) actual=$("$script" --skip "${files[0]}" "${files[@]}" 2>&1) || status=$? ;;
    apt)
      printf 'Dir::Etc "%s/etc";\n' "$dir" >"$dir/apt.conf"
      actual=$(APT_CONFIG=$dir/apt.conf "$script" 2>&1) || status=$?
      ;;
  esac
  # Paths of the case's folder read as "DIR" in the expected texts.
  actual=${actual//$dir/DIR}
  if [ "$status" = 0 ] && [ "$actual" = "$expected" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name (exit status $status)" >&2
    diff -u <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") >&2 || true
  fi
}

run_case one-line-with-options files \
  sources.list '# the install media, then the archive
deb cdrom:[Example 12 - Official amd64 DVD]/ bookworm main
deb [arch=amd64,i386 signed-by=/usr/share/keyrings/a.gpg] http://archive.example.org/debian bookworm main contrib  # a comment
deb http://archive.example.org/debian bookworm-updates main
#deb http://commented.example.org/debian bookworm main
' -- \
  '# From the binary entry in DIR/sources.list
Types: deb-src
URIs: http://archive.example.org/debian
Suites: bookworm
Components: main contrib
Signed-By: /usr/share/keyrings/a.gpg

# From the binary entry in DIR/sources.list
Types: deb-src
URIs: http://archive.example.org/debian
Suites: bookworm-updates
Components: main'

run_case source-entry-already-there files \
  sources.list 'deb http://archive.example.org/debian bookworm main
deb-src http://archive.example.org/debian/ bookworm main
deb http://archive.example.org/debian bookworm-updates main
' -- \
  '# From the binary entry in DIR/sources.list
Types: deb-src
URIs: http://archive.example.org/debian
Suites: bookworm-updates
Components: main'

run_case deb822-both-types-and-disabled files \
  a.sources 'Types: deb deb-src
URIs: http://archive.example.org/debian
Suites: bookworm
Components: main

# an entry switched off
Types: deb
URIs: http://off.example.org/debian
Suites: bookworm
Components: main
Enabled: no
' -- ''

run_case deb822-two-uris-and-a-key files \
  b.sources '# with an embedded key and two mirrors
Types: deb
URIs: http://one.example.org/debian https://two.example.org/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Architectures: amd64
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEYCQjIxYJKwYBBAHaRw8BAQdAD
 -----END PGP PUBLIC KEY BLOCK-----
Check-Valid-Until: no' -- \
  '# From the binary entry in DIR/b.sources
Types: deb-src
URIs: http://one.example.org/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEYCQjIxYJKwYBBAHaRw8BAQdAD
 -----END PGP PUBLIC KEY BLOCK-----
Check-Valid-Until: no

# From the binary entry in DIR/b.sources
Types: deb-src
URIs: https://two.example.org/debian
Suites: bookworm bookworm-updates
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEYCQjIxYJKwYBBAHaRw8BAQdAD
 -----END PGP PUBLIC KEY BLOCK-----
Check-Valid-Until: no'

run_case flat-repository-and-trusted files \
  local.list 'deb [trusted=yes] file:/srv/repo ./
' -- \
  '# From the binary entry in DIR/local.list
Types: deb-src
URIs: file:/srv/repo
Suites: ./
Trusted: yes'

run_case source-in-another-file files \
  etc/sources.list 'deb http://archive.example.org/debian bookworm main
' \
  etc/sources.list.d/src.sources 'Types: deb-src
URIs: http://archive.example.org/debian
Suites: bookworm
Components: main
' -- ''

run_case own-earlier-output-skipped skip \
  etc/sources.list.d/drivemend-deb-src.sources 'Types: deb-src
URIs: http://old.example.org/debian
Suites: bookworm
Components: main
' \
  etc/sources.list.d/debian.sources 'Types: deb
URIs: http://archive.example.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/a.gpg
' -- \
  '# From the binary entry in DIR/etc/sources.list.d/debian.sources
Types: deb-src
URIs: http://archive.example.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/a.gpg'

# As apt finds them: sources.list and sources.list.d's *.list and
# *.sources, in name order; a file apt ignores by its name gives nothing.
run_case found-as-apt-finds-them apt \
  etc/sources.list 'deb http://archive.example.org/debian bookworm main
' \
  etc/sources.list.d/b-security.sources 'Types: deb
URIs: http://security.example.org/debian-security
Suites: bookworm-security
Components: main
' \
  etc/sources.list.d/a-other.list 'deb http://other.example.org/debian bookworm main
' \
  etc/sources.list.d/off.list.disabled 'deb http://off.example.org/debian bookworm main
' \
  etc/sources.list.d/old.sources.save 'Types: deb
URIs: http://save.example.org/debian
Suites: bookworm
Components: main
' -- \
  '# From the binary entry in DIR/etc/sources.list
Types: deb-src
URIs: http://archive.example.org/debian
Suites: bookworm
Components: main

# From the binary entry in DIR/etc/sources.list.d/a-other.list
Types: deb-src
URIs: http://other.example.org/debian
Suites: bookworm
Components: main

# From the binary entry in DIR/etc/sources.list.d/b-security.sources
Types: deb-src
URIs: http://security.example.org/debian-security
Suites: bookworm-security
Components: main'

run_case nothing-to-read apt -- ''

echo "apt-deb-src: $passed passed, $failed failed"
[ "$failed" = 0 ]
