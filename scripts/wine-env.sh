#!/usr/bin/env bash
# The Wine that runs drivemend's Windows build: a prefix of the project's
# own (never ~/.wine), quiet, and with the ANSI code page 1256 that the
# program's users have. Wine takes its code page from the Unix locale, so
# every Windows program and test runs with LANG=ar_SA.UTF-8 (C.UTF-8 would
# give 1252); scripts/setup.sh --windows generates that locale. The prefix
# also gets what the window needs on a display without a window manager:
# faces for its Kurdish and English texts, and windows Wine manages itself
# (see below).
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

# The window's texts under Wine: Wine has none of the faces the window
# names (Microsoft Sans Serif, Tahoma, the system's own), and left alone it
# takes a wide face for them. The named faces stand for DejaVu Sans
# Condensed: narrow enough for captions fitted to the old faces, and with
# both the Latin and the Arabic letters in one face, which Wine needs (its
# Uniscribe shapes Arabic with the face it is given and never falls back to
# a linked one, so Noto Sans with Noto Sans Arabic linked shows boxes; see
# tests/windows/wine_differences.md). The Noto Arabic faces the Linux window
# uses write the please-wait notice.
font_files=(/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf /usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf /usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf)
window_settings="dejavu-2 ${font_files[*]}"
ensure_window_settings() {
  local stamp=$WINEPREFIX/drivemend-window.stamp
  [ "$(cat "$stamp" 2>/dev/null)" = "$window_settings" ] && return 0
  (
    flock 9
    [ "$(cat "$stamp" 2>/dev/null)" = "$window_settings" ] && exit 0
    local fonts=$WINEPREFIX/drive_c/windows/Fonts f
    mkdir -p "$fonts"
    for f in "${font_files[@]}"; do
      if [ ! -f "$f" ]; then
        echo "wine-env.sh: $f is missing (scripts/setup.sh --windows installs it)" >&2
        exit 1
      fi
      ln -sf "$f" "$fonts/$(basename "$f")"
    done
    local reg=$WINEPREFIX/drivemend-window.reg
    {
      printf 'REGEDIT4\n\n'
      printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\n'
      for face in "Microsoft Sans Serif" "MS Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma"; do
        printf '"%s"="DejaVu Sans Condensed"\n' "$face"
      done
      # No window manager runs on the tests' display. Wine then manages its
      # windows itself: it waits for no manager to answer (about two
      # seconds for each window shown or hidden otherwise), and draws the
      # title bars and frames, so dialogs show their titles.
      printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n"Decorated"="N"\n'
    } >"$reg"
    wine regedit /S "$reg" >/dev/null 2>&1
    printf '%s\n' "$window_settings" >"$stamp"
  ) 9>"$WINEPREFIX.window.lock"
}

case "${1:-}" in
  "")
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
    ;;
  --start)
    ensure_prefix
    # Fails when this prefix's server already runs, which is as good. It
    # comes before the window's settings, whose registry write would
    # otherwise start a server of its own that outlives the request for a
    # lasting one.
    wineserver -p 2>/dev/null || true
    ensure_window_settings
    # The first program of a session still loads and checks the prefix;
    # done here once, not by the first of several tests at a time.
    wine cmd /c exit >/dev/null 2>&1
    ;;
  --stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    ensure_prefix
    ensure_window_settings
    exec "$@"
    ;;
esac
