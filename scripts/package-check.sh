#!/usr/bin/env bash
# Tries out the packages that scripts/package.sh made in build/packages, as
# someone who gets them would:
#   - the .deb: its fields and Depends, its files (programs, menu entry,
#     icons, copyright) and nothing outside /usr; unpacked with dpkg-deb -x,
#     the menu entry valid and pointing at what the package holds, the icons
#     of the sizes they claim, the programs stripped, every library they
#     need found, and the programs run: versions and help, and a real scan
#     of a demo drive by the unpacked drivemend-cli;
#   - the zip: exactly its files, the licence texts, executables that are
#     stripped and import only Windows' own DLLs, and, under Wine,
#     drivemend-cli.exe's version and a real scan of a demo drive on a drive
#     letter made by the Windows build's wine_drive_tool.exe.
# Every failure is named; the exit status is 1 when there was any.
#
#   scripts/package-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
windows_preset=windows
[ "${CI:-}" = "true" ] && windows_preset=ci-windows
version=$(sed -n 's/^project(drivemend VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$root/build/packages/drivemend_${version}_$(dpkg --print-architecture).deb
zip=$root/build/packages/drivemend-$version-windows-x64.zip
drive_tool=$root/build/$windows_preset/tests/windows/wine_drive_tool.exe
for needed in "$deb" "$zip"; do
  if [ ! -f "$needed" ]; then
    echo "package-check.sh: $needed is missing (scripts/package.sh makes it)" >&2
    exit 1
  fi
done
# The one piece of the Windows build the check borrows: it makes drive
# letters under Wine.
[ -f "$drive_tool" ] || cmake --build "build/$windows_preset" --target wine_drive_tool

work=$(mktemp -d "${TMPDIR:-/tmp}/drivemend-package-check-XXXXXX")
letter=S
wine() { "$root/scripts/wine-env.sh" wine "$@"; }
cleanup() {
  wine "$drive_tool" remove "$letter" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
  echo "package check: $1" >&2
  failed=1
}
# expect WHAT EXPECTED ACTUAL
expect() {
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

# --- The Debian package ---------------------------------------------------

expect "the .deb's Package" drivemend "$(dpkg-deb -f "$deb" Package)"
expect "the .deb's Version" "$version" "$(dpkg-deb -f "$deb" Version)"
expect "the .deb's Architecture" "$(dpkg --print-architecture)" "$(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line, without versions or alternatives.
tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' >"$work/depends"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libsodium23; do
  grep -qxF "$package" "$work/depends" || fail "the .deb does not depend on $package: Depends: $depends"
done

icon_sizes=(16 22 24 32 48 64 128 256)
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|/$||' >"$work/deb-files"
expected_files=(./usr/bin/drivemend ./usr/bin/drivemend-cli ./usr/share/applications/drivemend.desktop
  ./usr/share/doc/drivemend/copyright ./usr/share/doc/drivemend/README.md)
for size in "${icon_sizes[@]}"; do
  expected_files+=("./usr/share/icons/hicolor/${size}x$size/apps/drivemend.png")
done
for file in "${expected_files[@]}"; do
  grep -qxF -- "$file" "$work/deb-files" || fail "the .deb lacks $file"
done
outside=$(grep -Ev '^\./usr(/|$)|^\.$' "$work/deb-files" || true)
[ -z "$outside" ] || fail "the .deb holds files outside /usr: $outside"

unpacked=$work/deb
dpkg-deb -x "$deb" "$unpacked"
cli=$unpacked/usr/bin/drivemend-cli
window=$unpacked/usr/bin/drivemend
desktop=$unpacked/usr/share/applications/drivemend.desktop

icon_name=drivemend
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" >"$work/validate.out" 2>&1 || fail "desktop-file-validate: $(cat "$work/validate.out")"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -n "$exec_program" ] && [ -x "$unpacked/usr/bin/$exec_program" ] ||
    fail "the menu entry starts '$exec_program', which the .deb has not in /usr/bin"
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
fi
for size in "${icon_sizes[@]}"; do
  png=$unpacked/usr/share/icons/hicolor/${size}x$size/apps/$icon_name.png
  if [ ! -f "$png" ]; then
    fail "the menu entry's icon '$icon_name' has no ${size}x$size picture"
    continue
  fi
  expect "the ${size}x$size icon's size" "$size $size" "$(identify -format '%w %h' "$png")"
  # The folder and glass on a clear ground: some of it drawn, the corners
  # not.
  coverage=$(convert "$png" -alpha extract -format '%[fx:mean]' info:)
  awk -v c="$coverage" 'BEGIN { exit !(c > 0.2 && c < 0.95) }' ||
    fail "the ${size}x$size icon is not a picture on a clear ground (opaque share $coverage)"
done

for program in "$cli" "$window"; do
  if readelf -S --wide "$program" | grep -Eq ' \.(symtab|debug_info) '; then
    fail "$(basename "$program") in the .deb is not stripped"
  fi
  missing=$(ldd "$program" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$(basename "$program") in the .deb needs libraries not found: $missing"
done

expect "the .deb's drivemend-cli --version" "drivemend-cli $version" "$("$cli" --version 2>&1 || true)"
expect "the .deb's drivemend --version" "drivemend $version" \
  "$(QT_QPA_PLATFORM=offscreen "$window" --version 2>&1 || true)"
QT_QPA_PLATFORM=offscreen "$window" --help >"$work/window-help" 2>&1 || fail "the .deb's drivemend --help failed"
grep -q '^Usage: drivemend ' "$work/window-help" || fail "the .deb's drivemend --help printed no usage"

# A real scan by the unpacked program: a demo drive, then the drive as the
# scan leaves it.
mkdir -m 700 "$work/home-linux"
"$cli" --home "$work/home-linux" demo "$work/stick-linux" >/dev/null || fail "the .deb's drivemend-cli made no demo drive"
set +e
"$cli" --home "$work/home-linux" --drives "E=$work/stick-linux,removable" scan E: >"$work/scan-linux.out" 2>"$work/scan-linux.err"
status=$?
set -e
expect "the .deb's scan exit status (stderr: $(cat "$work/scan-linux.err"))" 0 "$status"
grep -q '^changed: [1-9]' "$work/scan-linux.out" || fail "the .deb's scan changed nothing: $(cat "$work/scan-linux.out")"
grep -q '^viruses: [1-9]' "$work/scan-linux.out" || fail "the .deb's scan removed nothing: $(cat "$work/scan-linux.out")"
[ -d "$work/stick-linux/AutoRun.Inf" ] || fail "the .deb's scan planted no AutoRun.Inf folder"

# --- The Windows zip ------------------------------------------------------

top=drivemend-$version
expected_entries="$top/
$top/README.txt
$top/drivemend-cli.exe
$top/drivemend.exe
$top/licenses/
$top/licenses/GPL-3.txt
$top/licenses/README.txt
$top/licenses/gcc-runtime.txt
$top/licenses/libsodium.txt
$top/licenses/mingw-w64.txt"
diff -u <(echo "$expected_entries") <(unzip -Z1 "$zip" | LC_ALL=C sort) >&2 || fail "the zip's files are not the expected ones"

unzip -q "$zip" -d "$work/zip"
folder=$work/zip/$top
grep -q 'ISC License' "$folder/licenses/libsodium.txt" || fail "licenses/libsodium.txt is not libsodium's licence"
grep -q 'winpthreads' "$folder/licenses/mingw-w64.txt" || fail "licenses/mingw-w64.txt does not cover winpthreads"
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$folder/licenses/gcc-runtime.txt" ||
  fail "licenses/gcc-runtime.txt lacks the GCC Runtime Library Exception"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$folder/licenses/GPL-3.txt" || fail "licenses/GPL-3.txt is not the GPL"
grep -q '^# drivemend' "$folder/README.txt" || fail "README.txt is not drivemend's README"

# Only Windows' own DLLs: anything else (libstdc++-6.dll, libwinpthread-1.dll,
# libsodium's) would have to lie beside the executables.
windows_dlls=(advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll imm32.dll
  kernel32.dll msimg32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll shell32.dll shlwapi.dll user32.dll
  usp10.dll uxtheme.dll version.dll winmm.dll ws2_32.dll)
check_exe() {
  local exe=$1 subsystem=$2 dll
  x86_64-w64-mingw32-objdump -p "$folder/$exe" >"$work/$exe.headers"
  grep -q "^Subsystem.*($subsystem)" "$work/$exe.headers" || fail "$exe is not a $subsystem program"
  while read -r dll; do
    [[ " ${windows_dlls[*]} " == *" ${dll,,} "* ]] || fail "$exe needs $dll, which is not Windows' own"
  done < <(sed -n 's/^\s*DLL Name: //p' "$work/$exe.headers")
  grep -q 'DLL Name: KERNEL32.dll' "$work/$exe.headers" || fail "$exe lists no DLLs at all: the check saw nothing"
  x86_64-w64-mingw32-objdump -t "$folder/$exe" | grep -qx 'no symbols' || fail "$exe is not stripped"
}
check_exe drivemend.exe "Windows GUI"
check_exe drivemend-cli.exe "Windows CUI"

windows_cli=$folder/drivemend-cli.exe
expect "the zip's drivemend-cli.exe --version" "drivemend-cli $version" \
  "$(wine "$windows_cli" --version 2>/dev/null | tr -d '\r' || true)"

# A real scan under Wine: a demo drive (made by the .deb's drivemend-cli,
# as scripts/cross-system-check.sh makes its drives) on a removable drive
# letter, the demo's virus list in the program folder.
mkdir -m 700 "$work/home-windows" "$work/home-windows/VS"
"$cli" --home "$work/home-linux" demo "$work/stick-windows" >/dev/null
cp "$work/home-linux/VS/VS.exe" "$work/home-windows/VS/VS.exe"
wine "$drive_tool" define "$letter" "$work/stick-windows" removable >/dev/null
set +e
wine "$windows_cli" --home "Z:${work//\//\\}\\home-windows" scan "$letter:" >"$work/scan-windows.out" 2>"$work/scan-windows.err"
status=$?
set -e
tr -d '\r' <"$work/scan-windows.out" >"$work/scan-windows.txt"
expect "the zip's scan exit status (stderr: $(cat "$work/scan-windows.err"))" 0 "$status"
grep -q '^changed: [1-9]' "$work/scan-windows.txt" || fail "the zip's scan changed nothing: $(cat "$work/scan-windows.txt")"
grep -q '^viruses: [1-9]' "$work/scan-windows.txt" || fail "the zip's scan removed nothing: $(cat "$work/scan-windows.txt")"
[ -d "$work/stick-windows/AutoRun.Inf" ] || fail "the zip's scan planted no AutoRun.Inf folder"

if [ "$failed" = 0 ]; then
  echo "package check: $(basename "$deb") and $(basename "$zip") install, hold what they should and scan a demo drive"
fi
exit "$failed"
