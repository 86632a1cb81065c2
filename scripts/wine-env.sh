#!/usr/bin/env bash
# The Wine that runs drivemend's Windows build: a prefix of the project's
# own (never ~/.wine), quiet, and with the ANSI code page 1256 that the
# program's users have. Wine takes its code page from the Unix locale, so
# every Windows program and test runs with LANG=ar_SA.UTF-8 (C.UTF-8 would
# give 1252); scripts/setup.sh --windows generates that locale.
#
#   scripts/wine-env.sh COMMAND [ARG...]  runs COMMAND in that environment,
#                                         making the prefix first if needed
#                                         (the Windows build's emulator is
#                                         "scripts/wine-env.sh wine")
#   scripts/wine-env.sh --start           makes the prefix and starts one
#                                         wineserver that stays, so tests
#                                         can start Wine side by side
#   scripts/wine-env.sh --stop            ends that wineserver
#
# The prefix is build/wine-prefix, or DRIVEMEND_WINEPREFIX.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${DRIVEMEND_WINEPREFIX:-$root/build/wine-prefix}
export WINEARCH=win64
export WINEDEBUG=-all
# No .NET or Gecko to offer to download, and no menu entries or file
# associations written into the user's desktop by the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ar_SA.UTF-8
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE

if ! locale -a 2>/dev/null | grep -qix 'ar_SA.utf8'; then
  echo "wine-env.sh: the ar_SA.UTF-8 locale is missing (scripts/setup.sh --windows makes it)" >&2
  exit 1
fi

# A new prefix takes Wine half a minute or more to fill; programs started
# side by side would each try. One makes it, under a lock, the rest wait.
ensure_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "wine-env.sh: making the Wine prefix $WINEPREFIX" >&2
      wine cmd /c exit >/dev/null 2>&1
      wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
}

case "${1:-}" in
  "")
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
    ;;
  --start)
    ensure_prefix
    # Fails when this prefix's server already runs, which is as good.
    wineserver -p 2>/dev/null || true
    # The first program of a session still loads and checks the prefix;
    # done here once, not by the first of several tests at a time.
    wine cmd /c exit >/dev/null 2>&1
    ;;
  --stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    ensure_prefix
    exec "$@"
    ;;
esac
